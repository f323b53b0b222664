#include "regex/translator/RegexCaseTables.h"

#include "text/CaseFolding.h"
#include "text/TextDecoder.h"

#include <locale.h>
#include <clocale>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <array>
#include <string>

namespace tarvel {
namespace {

// PCRE2 lays its tables out as the lower-case table, then the flip-case table, then the class
// bits and the character types.
constexpr std::size_t LowerCaseAt = 0;
constexpr std::size_t FlipCaseAt = 256;

const std::uint8_t* buildTables(TextEncoding encoding) {
    // pcre2_maketables reads the calling thread's locale, which the window sets from the
    // user's; the "C" locale gives PCRE2's own defaults.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const locale_t previous = uselocale(c);
    const std::uint8_t* made = pcre2_maketables(nullptr);
    uselocale(previous);
    freelocale(c);
    auto* tables = const_cast<std::uint8_t*>(made);
    const TextDecoder decoder(encoding);
    for (unsigned byte = 0x80; byte < 256; ++byte) {
        const char32_t code = decoder.byteChar(static_cast<unsigned char>(byte));
        const std::optional<char32_t> other = otherCase(code);
        if (!other) {
            continue;
        }
        const std::optional<std::string> otherByte =
            decoder.encode(std::u32string_view(&*other, 1));
        if (!otherByte || otherByte->size() != 1) {
            continue;
        }
        const auto partner = static_cast<std::uint8_t>((*otherByte)[0]);
        // Of the two, the one of the larger code point stands for both (it is the lower case in
        // every code page here); any fixed choice serves PCRE2's comparisons.
        tables[LowerCaseAt + byte] = code > *other ? static_cast<std::uint8_t>(byte) : partner;
        tables[FlipCaseAt + byte] = partner;
    }
    return tables;
}

}  // namespace

const std::uint8_t* regexCaseTables(TextEncoding encoding) {
    static const std::array<const std::uint8_t*, 5> tables = [] {
        std::array<const std::uint8_t*, 5> made{};
        for (const TextEncoding each : AllTextEncodings) {
            if (each != TextEncoding::Utf8) {
                made[static_cast<std::size_t>(each)] = buildTables(each);
            }
        }
        return made;
    }();
    return tables[static_cast<std::size_t>(encoding)];
}

}  // namespace tarvel
