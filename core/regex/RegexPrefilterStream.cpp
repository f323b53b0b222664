/*
 * Feeds successive reads of the file to a Vectorscan stream and hands each reported end, turned
 * into a file offset, to the caller's CandidateEnds. The first scan after construction or finish
 * fixes where the run begins, and finish closes it. Both leave the receiver in m_ends for the
 * static callback to find through its context pointer. Once a receiver has said stop, m_stopped
 * stays set and later scans give Stopped too.
 */
#include "regex/RegexPrefilterStream.h"

namespace tarvel {

PrefilterStream::PrefilterStream(const hs_database_t* database) : m_database(database) {
    if (hs_alloc_scratch(m_database, &m_scratch) != HS_SUCCESS) {
        m_scratch = nullptr;
        return;
    }
    if (hs_open_stream(m_database, 0, &m_stream) != HS_SUCCESS) {
        m_stream = nullptr;
    }
}

PrefilterStream::~PrefilterStream() {
    if (m_stream != nullptr) {
        // Without a callback, the matches that only the end of the data makes are dropped here;
        // finish is what tells them.
        hs_close_stream(m_stream, m_scratch, nullptr, nullptr);
    }
    hs_free_scratch(m_scratch);
}

int PrefilterStream::onMatch(unsigned, unsigned long long, unsigned long long to, unsigned,
                             void* context) {
    auto* self = static_cast<PrefilterStream*>(context);
    // Vectorscan counts `to` from the start of the run, not of the pass: in a run begun at 4096, a
    // `to` of 10 is offset 4106.
    if (!self->m_ends->candidateEnd(self->m_runStart + static_cast<std::int64_t>(to))) {
        self->m_stopped = true;
        return 1;
    }
    return 0;
}

PrefilterScan PrefilterStream::outcome(hs_error_t error) const {
    // Tested before the error, because Vectorscan also returns a code other than HS_SUCCESS when
    // the callback ends a scan.
    if (m_stopped) {
        return PrefilterScan::Stopped;
    }
    return error == HS_SUCCESS ? PrefilterScan::Done : PrefilterScan::Failed;
}

PrefilterScan PrefilterStream::scan(std::int64_t at, const char* bytes, std::int64_t count,
                                    CandidateEnds& ends) {
    if (m_runStart < 0) {
        m_runStart = at;
    }
    m_ends = &ends;
    return outcome(
        hs_scan_stream(m_stream, bytes, static_cast<unsigned>(count), 0, m_scratch, onMatch, this));
}

PrefilterScan PrefilterStream::finish(CandidateEnds& ends) {
    if (m_runStart < 0) {
        return PrefilterScan::Done;
    }
    m_ends = &ends;
    const hs_error_t error = hs_reset_stream(m_stream, 0, m_scratch, onMatch, this);
    // Cleared only after the reset, whose callbacks still add m_runStart to the ends they report.
    m_runStart = -1;
    return outcome(error);
}

}  // namespace tarvel
