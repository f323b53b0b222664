#pragma once

#include "search/SearchControl.h"
#include "search/SearchResult.h"
#include "search/SearchSource.h"

#include <cstdint>
#include <string_view>

namespace tarvel {

// A pass reads at most this much, so that the bytes just read are still in the processor's cache
// when they are scanned. Shorter passes cover the same bytes, since each carries the tail of the
// one before it. Where the buffer has room, passes end on a multiple of SearchPageSize in the file.
constexpr std::int64_t SearchPassSize = 256 * 1024;
constexpr std::int64_t SearchPageSize = 4096;
// A search of at least this many bytes, of a source that knows its size, is split in two halves
// searched at once where the processor has a second core: reading from the page cache is most of
// the work, and two cores read it nearly twice as fast as one.
constexpr std::int64_t SearchSplitSize = 16 * 1024 * 1024;

// Finds the first occurrence of `pattern` (raw bytes) in the file behind `handle` that starts at
// or after `from`, reading passes of up to `bufferSize` bytes into `buffer`. A blank in the
// pattern matches a blank or a zero byte; every other byte only itself. The last bytes of each
// pass are carried into the next, so an occurrence across a pass boundary is found: the result is
// that of one search over the whole rest of the file. Holes of a sparse file are skipped unless
// the pattern is blanks only; an occurrence reaching into a hole as far as the pattern's blanks
// at that end go is still found. Gives the occurrence (as long as the pattern), NotFound,
// ReadFailed, or Cancelled when `control` asked it to stop. Progress goes into `control`.
// Memory use does not grow with the file. A long search of a source that knows its size reads
// from two threads at once, each with half of the buffer (see SearchSplitSize).
SearchResult findForward(int handle, std::int64_t from, std::string_view pattern, char* buffer,
                         std::int64_t bufferSize, SearchControl* control = nullptr);

// The same over any source of bytes and holes.
SearchResult findForward(SearchSource& source, std::int64_t from, std::string_view pattern,
                         char* buffer, std::int64_t bufferSize, SearchControl* control = nullptr);

}  // namespace tarvel
