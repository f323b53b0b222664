#pragma once

#include <cstdint>
#include <stdexcept>

namespace tarvel {

// Raised when arithmetic on offsets or sizes leaves the 64-bit range. It abandons the handler
// that ran it; the window's error guard reports it, unless an enclosing handler catches it.
class OverflowError : public std::overflow_error {
public:
    OverflowError() : std::overflow_error("Integer overflow.") {}
};

inline std::int64_t checkedSub(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) {
        throw OverflowError();
    }
    return r;
}

}  // namespace tarvel
