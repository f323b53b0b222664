#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvel {

// A count or offset of bytes as the command line and the range dialog take it, and as dd reads
// one: decimal digits, or "0x" and hexadecimal digits, then at most one binary suffix, K (or k)
// for 1024, M, G or T.
// Nothing when it is negative, too large for 64 bits with its suffix, or anything else.
std::optional<std::int64_t> parseByteCount(std::string_view text);

}  // namespace tarvel
