// What the search tests of the handler, the passes and the scanner share: bytes with a text in
// them, the match rule byte by byte, and the rows of the rule.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tarvel::test {

// `bytes` with `text` written over it at `at`.
inline std::string withText(std::string bytes, std::int64_t at, std::string_view text) {
    bytes.replace(static_cast<std::size_t>(at), text.size(), text);
    return bytes;
}

// The first occurrence at or after `from` by the match rule, applied to every position in turn:
// each zero byte reads as a blank.
inline std::int64_t naiveFind(std::string_view bytes, std::int64_t from, std::string_view pattern) {
    const auto n = static_cast<std::int64_t>(bytes.size());
    const auto m = static_cast<std::int64_t>(pattern.size());
    for (std::int64_t p = from; p + m <= n; ++p) {
        bool match = true;
        for (std::int64_t i = 0; i < m && match; ++i) {
            const char b = bytes[static_cast<std::size_t>(p + i)];
            match = (b == '\0' ? ' ' : b) == pattern[static_cast<std::size_t>(i)];
        }
        if (match) {
            return p;
        }
    }
    return -1;
}

// A row of the match rule. In `markup`, "~" stands for a zero byte and "{" marks where the first
// occurrence at or after `from` begins ("}" only closes it for the reader); a row without "{"
// expects no occurrence.
struct ScanCase {
    std::string_view markup;
    std::string_view pattern;
    std::int64_t from = 0;

    // The markup's bytes, and where in them the occurrence begins, or -1.
    std::pair<std::string, std::int64_t> parse() const {
        std::string bytes;
        std::int64_t expected = -1;
        for (const char m : markup) {
            if (m == '{') {
                expected = static_cast<std::int64_t>(bytes.size());
            } else if (m != '}') {
                bytes += m == '~' ? '\0' : m;
            }
        }
        return {bytes, expected};
    }
};

inline constexpr ScanCase ScanCases[] = {
    {"xx{a~b}yy", "a b"},
    {"xx{a b}yy", "a b"},
    {"a\tb{a b}", "a b"},
    {"a~~b{a~b}", "a b"},
    {"x{~ ~}", "   "},
    {"ABC", "abc"},
    {"ABC{abc}", "abc"},
    {"\xC0\xC1\xC2{\xE0\xE1\xE2}", "\xE0\xE1\xE2"},
    {"a\rb{\r\n}", "\r\n"},
    {"{abc}abc", "abc"},
    {"ababa{abc}", "abc"},
    {"aaa{aab}", "aab"},
    {"xy{z}", "z"},
    {"ab", "abc"},
    {"", "a"},
    {"abc{abc}", "abc", 1},
    {"abc{abc}", "abc", 3},
    {"abcab", "abc", 1},
    {"abc", "abc", 10},
};

}  // namespace tarvel::test
