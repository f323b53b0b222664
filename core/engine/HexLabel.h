#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

// "(Hex : 000003E8)" for 1000. Values in the 32-bit range show their 32-bit two's-complement
// pattern in eight digits; larger ones take as many digits as they need; smaller negative ones
// show all sixteen digits of their 64-bit pattern.
std::string hexLabelText(std::int64_t value);

}  // namespace tarvel
