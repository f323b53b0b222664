#pragma once

#include "regex/RegexCompiled.h"
#include "search/SearchSource.h"
#include "search/SearchStretch.h"

#include <cstdint>

namespace tarvel {

// Tells `visit` every offset in [start, end) where a match starts, in order, each once, until it
// says stop; `end` may lie past the source's end. The prefilter's stream reads the bytes from
// the expression's context before `start` to its longest match past `end`, in passes through
// `buffer`, skipping holes unless a match may hold a zero byte; PCRE2 decides the starts that
// could end where the prefilter says a match may end, in the bytes of the file as they are.
// Progress goes into the signals up to `end`. Gives 0 when it reached the end or `visit` said
// stop, StretchReadFailed, SearchCancelled when its signals stopped it, or RegexGaveUp.
std::int64_t searchRegexStretch(SearchSource& source, std::int64_t start, std::int64_t end,
                                const RegexPattern::Compiled& compiled, char* buffer,
                                std::int64_t bufferSize, const StretchSignals& signals,
                                const OccurrenceVisitor& visit);

}  // namespace tarvel
