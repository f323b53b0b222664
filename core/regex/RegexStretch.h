#pragma once

#include "regex/RegexCompiled.h"
#include "search/SearchSource.h"
#include "search/StretchPasses.h"

#include <cstdint>

namespace tarvel {

// Tells `visit` every match that starts in [start, end), in order of its start, each start once
// with the length of the match PCRE2 finds there, until it says stop; `end` may lie past the
// source's end. The prefilter's stream reads the bytes from the expression's context before `start`
// to its longest match past `end`, in passes through `buffer`, skipping holes unless a match may
// hold a zero byte; PCRE2 decides the starts that could end where the prefilter says a match may
// end, in the bytes of the file as they are. Progress goes into the signals up to `end`. Ends as
// searchStretch does, or GaveUp.
SearchStatus searchRegexStretch(SearchSource& source, std::int64_t start, std::int64_t end,
                                const RegexPattern::Compiled& compiled, char* buffer,
                                std::int64_t bufferSize, const StretchSignals& signals,
                                const OccurrenceVisitor& visit);

}  // namespace tarvel
