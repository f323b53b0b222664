// A first, plain version: PCRE2 alone over the bytes as the encoding writes the text. The
// streaming engine replaces it.
#include "search/RegexPattern.h"

#include "search/RegexCompiled.h"
#include "text/TextDecoder.h"

namespace tarvel {

RegexPattern::RegexPattern(std::unique_ptr<Compiled> compiled) : m_compiled(std::move(compiled)) {}
// Defined here because destroying the unique_ptr needs the complete Compiled, which the public
// header only declares.
RegexPattern::~RegexPattern() = default;

RegexPattern::Compiled::~Compiled() {
    // Both calls accept null, so an object whose members were never filled in can be destroyed
    // too.
    pcre2_code_free(code);
    hs_free_database(database);
}

CompiledRegex compileRegex(std::u32string_view text, TextEncoding encoding, bool matchCase) {
    CompiledRegex result;
    const std::optional<std::string> bytes = TextDecoder(encoding).encode(text);
    if (!bytes) {
        // Text the encoding cannot write leaves both `pattern` and `error` empty, which tells
        // "matches nothing" apart from a refused expression.
        return result;
    }
    std::uint32_t options = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT;
    if (encoding == TextEncoding::Utf8) {
        // File bytes need not be valid UTF-8; PCRE2_MATCH_INVALID_UTF lets matching carry on
        // around broken sequences.
        options |= PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    }
    if (!matchCase) {
        options |= PCRE2_CASELESS;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(bytes->data()), bytes->size(),
                                     options, &error, &errorOffset, nullptr);
    if (code == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof message);
        result.error = reinterpret_cast<const char*>(message);
        return result;
    }
    auto compiled = std::make_unique<RegexPattern::Compiled>();
    // `database` stays null, so every offset counts as a possible match end, and the width and
    // context keep their defaults.
    compiled->code = code;
    compiled->utf8 = encoding == TextEncoding::Utf8;
    result.pattern = std::make_shared<RegexPattern>(std::move(compiled));
    return result;
}

}  // namespace tarvel
