#pragma once

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "search/RegexPattern.h"

namespace tarvel {

// What a compiled expression holds, seen only by the searches.
class RegexPattern::Compiled {
public:
    Compiled() = default;
    ~Compiled();
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;

    pcre2_code* code = nullptr;
};

}  // namespace tarvel
