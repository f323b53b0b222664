// What the tests of the search modes share: a pattern of every kind, the naive definition of
// where a pattern occurs, bytes full of near and whole occurrences, and a source laid out with
// holes, short reads and failing reads (LaidOutSource.h).
#pragma once

#include "LaidOutSource.h"
#include "search/SearchPattern.h"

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

}  // namespace tarvel::test
