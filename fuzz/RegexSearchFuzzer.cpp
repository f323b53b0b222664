// The regular-expression searches, first, last and count, against std::regex run at every offset
// of the file in memory. Input: a line "direction at bufferSize readLimit sizeKnown
// withoutPrefilter [holeStart holeLength] ...", then a line whose bytes draw the expression from
// the grammar of tests/core/support/RegexReference.h (letters, the Cyrillic "д", ".", classes,
// line breaks, blanks, zero bytes, alternation, groups, repeats, "^", "$"), then bytes that each
// draw one symbol of the file from the grammar's alphabet (up to 4096). direction 0 finds the
// first match from `at`, 1 the last before it, 2 counts them all with `at` as the mark, 3 does all
// three. Passes of 1 to 1024 bytes, up to eight holes of any size (their bytes become zeros, and
// may cut a letter in two), reads of at most readLimit bytes (0: no limit), a source that knows
// its size or not, and with withoutPrefilter an expression Vectorscan is not given.
#include "FuzzInput.h"
#include "FuzzResults.h"
#include "LaidOutSource.h"
#include "RegexReference.h"
#include "regex/RegexPattern.h"
#include "regex/RegexSearch.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fuzz = tarvel::fuzz;
namespace test = tarvel::test;

[[noreturn]] void mismatch(const test::TwoSyntaxes& expression, const char* what, std::int64_t at,
                           std::int64_t found, std::int64_t expected) {
    std::fprintf(stderr, "%s (%s; reference %s) at %lld gave %lld, expected %lld\n", what,
                 expression.ours.c_str(), expression.reference.c_str(), static_cast<long long>(at),
                 static_cast<long long>(found), static_cast<long long>(expected));
    std::abort();
}

// Draws from the bytes of `text` in turn, 0 once they are used up.
test::Draw drawFrom(std::string_view text, std::size_t& next) {
    return [text, &next](unsigned n) {
        return next < text.size() ? static_cast<unsigned char>(text[next++]) % n : 0u;
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    constexpr std::size_t MaxHoles = 8;
    std::int64_t header[6 + 2 * MaxHoles];
    fuzz::readNumbers(input.line(), header, std::size(header), 0);
    const std::int64_t direction = std::clamp<std::int64_t>(header[0], 0, 3);
    const std::int64_t at = header[1];
    const std::int64_t bufferSize = header[2] >= 1 && header[2] <= 1024 ? header[2] : 8;
    const std::int64_t readLimit = std::clamp<std::int64_t>(header[3], 0, 1024);
    const bool sizeKnown = header[4] != 0;
    const bool withoutPrefilter = header[5] != 0;

    std::size_t nextChoice = 0;
    const test::TwoSyntaxes expression =
        test::drawExpression(drawFrom(input.line(), nextChoice), withoutPrefilter);
    const std::string_view symbols = input.take(4096);
    std::size_t nextSymbol = 0;
    std::string file = test::drawBytes(drawFrom(symbols, nextSymbol), symbols.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> holes =
        fuzz::layOutHoles(file, header + 6, MaxHoles);

    const std::optional<std::u32string> typed = tarvel::decodeUtf8(expression.ours);
    const tarvel::RegexCompileOutcome compiled =
        tarvel::compileRegex(typed.value_or(U""), tarvel::TextEncoding::Utf8, true);
    if (!typed || !compiled.error.empty()) {
        std::fprintf(stderr, "%s refused: %s\n", expression.ours.c_str(), compiled.error.c_str());
        std::abort();
    }
    const std::vector<tarvel::SearchHit> hits =
        test::referenceHits(file, test::referenceRegex(expression.reference));
    std::vector<std::int64_t> starts;
    for (const tarvel::SearchHit& hit : hits) {
        starts.push_back(hit.offset);
    }
    if (!compiled.pattern) {
        // Found nowhere: it can only match empty.
        if (!starts.empty()) {
            mismatch(expression, "compiled to nothing", 0, -1, starts.front());
        }
        return 0;
    }
    const tarvel::RegexPattern& pattern = *compiled.pattern;

    // Exactly bufferSize bytes, so that a pass writing past its buffer is caught.
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(bufferSize));
    test::LaidOutSource source(file, std::move(holes));
    source.readLimit = readLimit;
    source.knowsSize = sizeKnown;
    const auto firstAfter = std::lower_bound(starts.begin(), starts.end(), at);
    // A hit is the reference's match at the same start, as long.
    const auto expectHit = [&](const char* what, const tarvel::SearchResult& result,
                               std::optional<std::size_t> index) {
        const tarvel::SearchHit found = fuzz::hitOrNone(result, what);
        const tarvel::SearchHit expected = index ? hits[*index] : tarvel::SearchHit{-1, 0};
        if (found.offset != expected.offset) {
            mismatch(expression, what, at, found.offset, expected.offset);
        }
        if (found.length != expected.length) {
            mismatch(expression, what, found.offset, found.length, expected.length);
        }
    };
    const auto indexOf = [&](std::vector<std::int64_t>::const_iterator it) {
        return static_cast<std::size_t>(it - starts.begin());
    };
    if (direction == 0 || direction == 3) {
        expectHit("first", tarvel::findFirstMatch(source, at, pattern, buffer.get(), bufferSize),
                  firstAfter == starts.end() ? std::nullopt
                                             : std::optional<std::size_t>(indexOf(firstAfter)));
    }
    if (direction == 1 || direction == 3) {
        expectHit("last", tarvel::findLastMatch(source, at, pattern, buffer.get(), bufferSize),
                  firstAfter == starts.begin()
                      ? std::nullopt
                      : std::optional<std::size_t>(indexOf(firstAfter) - 1));
    }
    if (direction == 2 || direction == 3) {
        const tarvel::OccurrenceCount count = fuzz::countOf(
            tarvel::countMatches(source, at, pattern, buffer.get(), bufferSize), "count");
        const std::int64_t before = firstAfter - starts.begin();
        const bool atMark = firstAfter != starts.end() && *firstAfter == at;
        if (count.total != std::ssize(starts) || count.before != before || count.atMark != atMark) {
            std::fprintf(stderr, "count %lld before %lld at the mark %d\n",
                         static_cast<long long>(count.total), static_cast<long long>(count.before),
                         count.atMark ? 1 : 0);
            mismatch(expression, "count", at, count.total, std::ssize(starts));
        }
    }
    return 0;
}
