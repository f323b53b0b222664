#pragma once

#include "regex/RegexCompiled.h"

#include <cstdint>

namespace tarvel {

// Told each offset where the prefilter says that a match may end (the offset after its last
// byte); gives whether the scan is to go on.
class CandidateEnds {
public:
    virtual bool candidateEnd(std::int64_t end) = 0;

protected:
    ~CandidateEnds() = default;
};

// How a call of the stream ended.
enum class PrefilterScan { Done, Stopped, Failed };

// Vectorscan's streaming scan of the prefilter over runs of bytes fed in passes: its state
// carries a match across the passes of a run, so that the passes need not overlap. Each thread
// has one of its own, with its own scratch space.
class PrefilterStream {
public:
    explicit PrefilterStream(const hs_database_t* database);
    ~PrefilterStream();
    PrefilterStream(const PrefilterStream&) = delete;
    PrefilterStream& operator=(const PrefilterStream&) = delete;

    // Whether the scratch space and the stream could be made.
    bool ready() const { return m_stream != nullptr; }

    // Feeds the next bytes, which lie at `at` in the file; the first after a finish begin a new
    // run there.
    PrefilterScan scan(std::int64_t at, const char* bytes, std::int64_t count, CandidateEnds& ends);
    // Ends the run: the ends that only the end of the bytes makes ("$", "\z") are told, and the
    // stream is ready for a new run.
    PrefilterScan finish(CandidateEnds& ends);

private:
    static int onMatch(unsigned id, unsigned long long from, unsigned long long to, unsigned flags,
                       void* context);
    PrefilterScan outcome(hs_error_t error) const;

    const hs_database_t* m_database;
    hs_scratch_t* m_scratch = nullptr;
    hs_stream_t* m_stream = nullptr;
    // Where the run being fed began in the file; -1 while none is.
    std::int64_t m_runStart = -1;
    CandidateEnds* m_ends = nullptr;
    bool m_stopped = false;
};

}  // namespace tarvel
