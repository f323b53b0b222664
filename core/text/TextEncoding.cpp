#include "text/TextEncoding.h"

namespace tarvel {

namespace {

// Every name an encoding goes by, in one place: the settings keep the registered names, while
// the menu keeps the ones its users have always seen there ("CP866" for "IBM866").
struct EncodingNames {
    TextEncoding encoding;
    const char* stored;
    const char* menu;
};

constexpr EncodingNames Names[] = {
    {TextEncoding::Windows1251, "windows-1251", "Windows-1251"},
    {TextEncoding::Utf8, "UTF-8", "UTF-8"},
    {TextEncoding::Koi8R, "KOI8-R", "KOI8-R"},
    {TextEncoding::Ibm866, "IBM866", "CP866"},
    {TextEncoding::Latin1, "ISO-8859-1", "ISO-8859-1"},
};
static_assert(std::size(Names) == AllTextEncodings.size(), "every encoding is named");

const EncodingNames& namesOf(TextEncoding encoding) {
    for (const EncodingNames& names : Names) {
        if (names.encoding == encoding) {
            return names;
        }
    }
    return Names[0];
}

}  // namespace

std::string_view encodingName(TextEncoding encoding) {
    return namesOf(encoding).stored;
}

const char* encodingMenuName(TextEncoding encoding) {
    return namesOf(encoding).menu;
}

std::optional<TextEncoding> encodingFromName(std::string_view name) {
    for (const EncodingNames& names : Names) {
        if (names.stored == name) {
            return names.encoding;
        }
    }
    return std::nullopt;
}

}  // namespace tarvel
