#pragma once

#include <array>
#include <cstdint>

namespace tarvel {

// How common each byte value is in the files people look into, from 0 (rarest) to 255 (most
// common). The search tests the rarest bytes of its text first, as they rule out the most places.
// Counted once over an equal mix of English prose, C and C++ sources, executables and shared
// libraries, compressed files, and Russian messages in Windows-1251; the blank and the zero byte
// are the most common of all. Only the order matters, and any file's own mix differs from it a
// little: a poor guess costs speed, never a result.
// One row for each 16 byte values, 0x00 to 0xFF.
// clang-format off
inline constexpr std::array<std::uint8_t, 256> ByteRanks = {
    254, 188, 151, 132, 146, 145, 107, 111, 169, 178, 245,  98,  91,  92, 152, 192,
    156, 102,  90,  54,  81,  87,  58,  57, 133,  37,  42,  44,  71,  49,  39, 126,
    255,  72, 200, 149, 212, 187, 118, 176, 197, 189, 180,  97, 219, 220, 223, 232,
    190, 183, 171, 139, 138, 134, 127,  93, 144, 150, 194, 170, 208, 179, 207,  56,
    142, 214, 166, 186, 199, 206, 163, 167, 239, 211,  85, 110, 213, 175, 177, 173,
    181,  67, 182, 198, 204, 161, 140, 122, 148, 116,  69, 129, 114, 135,  61, 236,
    130, 249, 218, 237, 234, 253, 225, 215, 227, 250, 123, 162, 243, 228, 248, 246,
    235, 119, 247, 251, 252, 230, 202, 172, 185, 203, 121, 125, 131, 136,  52,  53,
    120,  51,  59, 154, 157, 164,  47,  26,  82, 221,  17, 209,  68, 184,  33,  24,
    109,  18,  13,  25,  63,  45,  16,  27,  60,   4,   3,  12,  30,  22,   6,   2,
     64,   0,  14,  21,  41,  19,   8,   7,  35,   5,  15, 113,  34,  20,   9,  10,
     77,   1,  11,  28,  50,  36,  80,  40, 105,  46,  84, 115,  89,  79,  78,  75,
    159, 108, 106, 137,  99,  88, 101, 147,  95,  73,  76,  62,  66, 104,  86, 100,
    117,  96,  94,  70,  38,  43,  31,  48,  83,  32,  29,  74,  23,  55,  65, 112,
    238, 174, 222, 158, 210, 241, 155, 191, 244, 195, 217, 224, 205, 233, 240, 216,
    229, 226, 231, 201, 143, 141, 153, 168, 160, 128, 103, 193, 196, 124, 165, 242,
};
// clang-format on

}  // namespace tarvel
