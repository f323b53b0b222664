// What the tests of the search modes share: a pattern of every kind, the naive definition of
// where a pattern occurs, bytes full of near and whole occurrences, and a source laid out with
// holes, short reads and failing reads.
#pragma once

#include "search/SearchPattern.h"
#include "search/SearchSource.h"

#include <atomic>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvel::test {

struct PatternRow {
    std::string what;
    SearchPattern pattern;
};

// A pattern of every kind: text with blanks, either case in each of the five encodings (UTF-8
// pairs whose bytes differ in more than one place, code page pairs that differ in more than one
// bit), bytes in hexadecimal with "??", 00 and 20, and "??" alone.
std::vector<PatternRow> patternsOfEveryMode();

// Every start of an occurrence in `bytes`, by the pattern's own rule at each position.
std::vector<std::int64_t> naiveStarts(std::string_view bytes, const SearchPattern& pattern);
// The first start at or after `from`, the last before `before`, or -1.
std::int64_t naiveFirst(const std::vector<std::int64_t>& starts, std::int64_t from);
std::int64_t naiveLast(const std::vector<std::int64_t>& starts, std::int64_t before);

// One occurrence: each place one of its choices, "??" any byte, drawn at random.
std::string occurrenceOf(const SearchPattern& pattern, std::mt19937& random);
// `size` bytes of whole occurrences, cut ones, the pattern's bytes, runs of zero bytes and blanks,
// and filler, so that near misses, overlaps and hits are all common.
std::string bytesAround(const SearchPattern& pattern, std::size_t size, std::mt19937& random);

// Bytes in memory as a search source that may be read from two threads at once: holes where
// `holes` puts them (their bytes must be zero), answering as lseek's SEEK_DATA and SEEK_HOLE do;
// reads of at most `readLimit` bytes (0: no limit); reads that reach into [failFrom, failTo)
// fail; a size known or not.
class LaidOutSource : public SearchSource {
public:
    explicit LaidOutSource(std::string_view bytes,
                           std::vector<std::pair<std::int64_t, std::int64_t>> holes = {})
        : m_bytes(bytes), m_holes(std::move(holes)) {}

    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override;
    std::int64_t dataFrom(std::int64_t offset) override;
    std::int64_t holeFrom(std::int64_t offset) override;
    std::int64_t size() override;

    std::int64_t readLimit = 0;
    std::int64_t failFrom = 0;
    std::int64_t failTo = 0;
    bool knowsSize = true;
    std::atomic<std::int64_t> bytesRead{0};

private:
    std::string_view m_bytes;
    std::vector<std::pair<std::int64_t, std::int64_t>> m_holes;  // [start, end)
};

}  // namespace tarvel::test
