#pragma once

// The pattern tests write their expressions in UTF-8 and compile them as the search field would
// hand over what the user typed.
#include "RegexTestMatches.h"
#include "regex/RegexPattern.h"
#include "text/TextEncoding.h"

#include <string_view>

namespace tarvel::test {

inline RegexCompileOutcome compileTyped(std::string_view utf8, TextEncoding encoding,
                                        bool matchCase = true) {
    return compileRegex(typedText(utf8), encoding, matchCase);
}

}  // namespace tarvel::test
