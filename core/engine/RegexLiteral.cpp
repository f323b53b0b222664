#include "engine/RegexLiteral.h"

namespace tarvel {

namespace {

bool meansSomething(char32_t c) {
    return std::u32string_view(U"\\^$.|?*+()[]{}").find(c) != std::u32string_view::npos;
}

bool isLatinLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

bool isRussianLetter(char32_t c) {
    return (c >= U'А' && c <= U'я') || c == U'Ё' || c == U'ё';
}

// The letters whose only other case is the one both searches give them.
bool hasOneOtherCaseInBoth(char32_t c) {
    if (isLatinLetter(c)) {
        return std::u32string_view(U"kKsS").find(c) == std::u32string_view::npos;
    }
    if (isRussianLetter(c)) {
        return std::u32string_view(U"вВдДоОсСтТъЪ").find(c) == std::u32string_view::npos;
    }
    return false;
}

// Characters that no case folding touches: ASCII that is no letter, and the blank.
bool hasNoCase(char32_t c) {
    return c < 0x80 && !isLatinLetter(c);
}

}  // namespace

bool searchesAsText(std::u32string_view expression, bool matchCase) {
    if (expression.empty()) {
        return false;
    }
    for (const char32_t c : expression) {
        if (meansSomething(c) || (!matchCase && !hasNoCase(c) && !hasOneOtherCaseInBoth(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace tarvel
