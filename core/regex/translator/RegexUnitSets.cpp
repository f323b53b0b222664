/*
 * Finds out by trial which units a class member takes and writes such sets back as class text.
 * unitsTakenBy gets its bits from PCRE2, and unitSetText turns them into ranges through
 * unitRangeText and unitText, so the text holds numeric escapes only.
 */
#include "regex/translator/RegexUnitSets.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>

namespace tarvel {

std::optional<UnitSet> unitsTakenBy(const std::string& member, bool utf8, bool caseless,
                                    const std::uint8_t* tables) {
    const std::string pattern = "[" + member + "]";
    std::uint32_t options = utf8 ? PCRE2_UTF | PCRE2_UCP : PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    if (caseless) {
        options |= PCRE2_CASELESS;
    }
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    // PCRE2 keeps this pointer in the compiled code instead of copying the tables, so they must
    // stay alive until the code is freed below.
    pcre2_set_character_tables(context, tables);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     options, &error, &errorOffset, context);
    pcre2_compile_context_free(context);
    if (code == nullptr) {
        return std::nullopt;
    }
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    UnitSet units;
    // In UTF-8 a byte from 0x80 up is no character by itself, so those bits stay clear.
    const unsigned count = utf8 ? 0x80 : 0x100;
    for (unsigned unit = 0; unit < count; ++unit) {
        const auto byte = static_cast<unsigned char>(unit);
        units[unit] = pcre2_match(code, &byte, 1, 0, PCRE2_ANCHORED, data, nullptr) >= 0;
    }
    pcre2_match_data_free(data);
    pcre2_code_free(code);
    return units;
}

std::string unitText(char32_t unit) {
    char text[16];
    // Even the largest value, "\x{FFFFFFFF}", needs 13 bytes with its terminator.
    std::snprintf(text, sizeof text, "\\x{%X}", static_cast<unsigned>(unit));
    return text;
}

std::string unitRangeText(char32_t first, char32_t last) {
    return first == last ? unitText(first) : unitText(first) + "-" + unitText(last);
}

// Bits 0x30 to 0x39 and 0x5F give "\x{30}-\x{39}\x{5F}"; an empty set gives an empty string.
std::string unitSetText(const UnitSet& units) {
    std::string body;
    for (std::size_t first = 0; first < units.size(); ++first) {
        if (!units[first]) {
            continue;
        }
        std::size_t last = first;
        while (last + 1 < units.size() && units[last + 1]) {
            ++last;
        }
        body += unitRangeText(static_cast<char32_t>(first), static_cast<char32_t>(last));
        first = last;
    }
    return body;
}

}  // namespace tarvel
