// Compiling the search field's text: translated (RegexTranslation), then compiled by PCRE2, which
// decides matches, and by Vectorscan, which finds where they may end.
#include "regex/RegexPattern.h"

#include "regex/RegexCompiled.h"
#include "regex/translator/RegexCaseTables.h"
#include "regex/translator/RegexTranslation.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace tarvel {

RegexPattern::RegexPattern(std::unique_ptr<Compiled> compiled) : m_compiled(std::move(compiled)) {}
RegexPattern::~RegexPattern() = default;

RegexPattern::Compiled::~Compiled() {
    pcre2_code_free(code);
    hs_free_database(database);
}

namespace {

// PCRE2's error message and where it found the error, in the characters the user typed.
std::string pcre2Error(int error, PCRE2_SIZE offset, const RegexTranslation& translation) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(error, message, sizeof message);
    const std::size_t typed =
        translation
            .typedOffsets[std::min<std::size_t>(offset, translation.typedOffsets.size() - 1)];
    return reinterpret_cast<const char*>(message) + std::string(" at offset ") +
           std::to_string(typed);
}

pcre2_code* compileExact(const RegexTranslation& translation, TextEncoding encoding, bool caseless,
                         std::string& error) {
    const bool utf8 = encoding == TextEncoding::Utf8;
    // Lines end at line feeds alone, \R takes every Unicode line break, and the single-byte code
    // pages fold their own letters.
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    pcre2_set_character_tables(context, regexCaseTables(encoding));
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    pcre2_set_bsr(context, PCRE2_BSR_UNICODE);
    // PCRE2 would try an expression that begins with ".*" only at the offset it is started at and
    // after line feeds, which skips starts inside a line once that offset holds a byte that starts
    // no character; the search asks for every start.
    std::uint32_t options = PCRE2_MULTILINE | PCRE2_USE_OFFSET_LIMIT | PCRE2_NO_DOTSTAR_ANCHOR;
    options |=
        utf8 ? PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF : PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
    if (caseless) {
        options |= PCRE2_CASELESS;
    }
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translation.exact.data()),
                      translation.exact.size(), options, &code, &offset, context);
    pcre2_compile_context_free(context);
    if (compiled == nullptr) {
        error = pcre2Error(code, offset, translation);
        return nullptr;
    }
    // Without a JIT the interpreter runs the same expression.
    pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
    return compiled;
}

// Vectorscan's shortest and longest match of an expression (UINT_MAX: unbounded), if it takes it.
struct Widths {
    unsigned least = 0;
    unsigned most = UINT_MAX;
};

std::optional<Widths> widthsOf(const std::string& expression, unsigned flags) {
    hs_expr_info_t* info = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_expression_info(expression.c_str(), flags, &info, &error) != HS_SUCCESS) {
        hs_free_compile_error(error);
        return std::nullopt;
    }
    const Widths widths{info->min_width, info->max_width};
    std::free(info);
    return widths;
}

hs_database_t* compileStream(const std::string& expression, unsigned flags) {
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile(expression.c_str(), flags, HS_MODE_STREAM, nullptr, &database, &error) !=
        HS_SUCCESS) {
        hs_free_compile_error(error);
        return nullptr;
    }
    return database;
}

std::int64_t widthLimit(unsigned most) {
    return most == UINT_MAX ? RegexMatchLimit : std::min<std::int64_t>(most, RegexMatchLimit);
}

// The tail stands for the whole expression only where its matches are this short, or span a known
// number of lines: every end the tail reports opens a window of that many offsets (or lines) for
// PCRE2.
constexpr unsigned TailWindowLimit = 1024;

// The prefilter's database and how far before an end it reports a match may start; no database
// when Vectorscan refuses the expression (then every offset may end a match). Of the forms the
// translation wrote, the tail is scanned where the whole expression's matches are short or span
// few lines (a rare literal at the end of a timestamp's pattern finds the few places at memory
// speed), else the head (its trailing repeats cost Vectorscan an end at every repeated byte), else
// the whole.
void compilePrefilter(const RegexTranslation& translation, bool utf8, bool caseless,
                      RegexPattern::Compiled& compiled) {
    compiled.maxWidth = RegexMatchLimit;
    if (translation.prefilter.empty()) {
        return;
    }
    unsigned flags = prefilterFlags(utf8, caseless);
    const std::optional<Widths> whole = widthsOf(translation.prefilter, flags);
    if (!whole) {
        return;
    }
    // The whole prefilter matches everything PCRE2 does, so its longest match is at least as
    // long as PCRE2's; a match ends where its tail does.
    const bool windowsShort = whole->most <= TailWindowLimit || translation.lineFeedsAtMost >= 0;
    if (!translation.prefilterTail.empty() && windowsShort) {
        compiled.database = compileStream(translation.prefilterTail, flags);
        if (compiled.database != nullptr) {
            compiled.maxWidth = widthLimit(whole->most);
            return;
        }
    }
    if (!translation.prefilterHead.empty()) {
        const std::optional<Widths> head = widthsOf(translation.prefilterHead, flags);
        if (head && head->least > 0) {
            compiled.database = compileStream(translation.prefilterHead, flags);
            if (compiled.database != nullptr) {
                compiled.maxWidth = widthLimit(head->most);
                return;
            }
        }
    }
    compiled.maxWidth = widthLimit(whole->most);
    // An expression that may match empty needs leave to compile; its empty matches report every
    // offset.
    if (whole->least == 0) {
        flags |= HS_FLAG_ALLOWEMPTY;
    }
    compiled.database = compileStream(translation.prefilter, flags);
}

}  // namespace

unsigned prefilterFlags(bool utf8, bool caseless) {
    unsigned flags = HS_FLAG_PREFILTER | HS_FLAG_MULTILINE;
    if (utf8) {
        flags |= HS_FLAG_UTF8 | HS_FLAG_UCP;
    }
    if (caseless) {
        flags |= HS_FLAG_CASELESS;
    }
    return flags;
}

RegexCompileOutcome compileRegex(std::u32string_view text, TextEncoding encoding, bool matchCase) {
    RegexCompileOutcome result;
    const bool utf8 = encoding == TextEncoding::Utf8;
    const RegexTranslation translation = translateRegex(text, encoding, !matchCase);
    pcre2_code* code = compileExact(translation, encoding, !matchCase, result.error);
    if (code == nullptr) {
        return result;
    }
    // An expression that needs a character the encoding lacks, or that only matches empty, is
    // found nowhere; it is not an error.
    if (translation.nowhere || translation.onlyEmpty) {
        pcre2_code_free(code);
        return result;
    }
    auto compiled = std::make_unique<RegexPattern::Compiled>();
    compiled->code = code;
    compiled->utf8 = utf8;
    compiled->mayMatchZeroByte = translation.mayMatchZeroByte;
    compiled->lineFeedsAtMost = translation.lineFeedsAtMost;
    // Each nested lookbehind may step back by the longest one; "\b" and "^" look at one character
    // more. PCRE2 counts characters, which UTF-8 writes in up to four bytes.
    std::uint32_t lookbehind = 0;
    pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &lookbehind);
    const std::int64_t characters =
        static_cast<std::int64_t>(lookbehind) * std::max(translation.lookbehindNesting, 1) + 1;
    compiled->context = characters * (utf8 ? 4 : 1);
    compilePrefilter(translation, utf8, !matchCase, *compiled);
    result.pattern = std::make_shared<RegexPattern>(std::move(compiled));
    return result;
}

}  // namespace tarvel
