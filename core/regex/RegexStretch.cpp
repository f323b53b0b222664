#include "regex/RegexStretch.h"

#include "files/DataWalk.h"
#include "regex/RegexConfirmer.h"
#include "regex/RegexPassBuffer.h"
#include "regex/RegexPrefilterStream.h"
#include "regex/RegexSubject.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace tarvel {

namespace {

constexpr std::int64_t NoEnd = std::numeric_limits<std::int64_t>::max();
// Candidates close together are decided by one call of PCRE2 over the offsets they leave, up to
// this many of them: fewer calls where candidates are dense, a subject of bounded length.
constexpr std::int64_t WindowLimit = 1024 * 1024;
// A window further than this from the one open is decided by a call of its own: PCRE2 would
// spend more on the offsets between them (every one a start it tries) than a call costs.
constexpr std::int64_t WindowGap = 128;
// Starts told between two looks at the signals, for expressions that start a match everywhere.
constexpr std::int64_t StartsPerSignalLook = 4096;

std::int64_t saturatingSum(std::int64_t a, std::int64_t b) {
    return a > NoEnd - b ? NoEnd : a + b;
}

// The prefilter says where a match may end; PCRE2 decides, for the offsets that could start one
// ending there, whether one does. A match that ends at `e` starts at one of [e - maxWidth, e - 1]:
// one that started earlier would have ended earlier, where the prefilter reported its end, and
// the offsets before that end were decided then. So the offsets below `m_checkedUpTo` are
// decided, and each candidate leaves a window from there (or e - maxWidth) to e - 1; windows of
// nearby candidates are decided together.
class RegexStretch final : public CandidateEnds {
public:
    RegexStretch(SearchSource& source, std::int64_t start, std::int64_t end,
                 const RegexPattern::Compiled& compiled, char* buffer, std::int64_t bufferSize,
                 const StretchSignals& signals, const OccurrenceVisitor& visit)
        : m_source(source),
          m_start(start),
          m_end(end),
          m_compiled(compiled),
          m_signals(signals),
          m_visit(visit),
          m_passes(buffer, bufferSize),
          m_subject(source, source.size()),
          m_confirmer(compiled),
          m_checkedUpTo(start),
          m_lastTold(start - 1),
          m_reported(start) {
        if (compiled.database != nullptr) {
            m_stream = std::make_unique<PrefilterStream>(compiled.database);
            // Without its scratch space the stream is no use: every pass's end stands for a
            // candidate then, as for an expression that Vectorscan does not take.
            if (!m_stream->ready()) {
                m_stream.reset();
            }
        }
    }

    SearchStatus run();
    bool candidateEnd(std::int64_t end) override;

private:
    bool decideWindow();
    std::int64_t afterLineFeeds(std::int64_t end, std::int64_t first) const;
    bool endRun();
    bool tell(SearchHit hit);
    void report(std::int64_t reached);
    // The first byte that a window opened by a candidate after `at` may need.
    std::int64_t neededFrom(std::int64_t at) const {
        return std::max<std::int64_t>(
            0, std::max(m_checkedUpTo, at - m_compiled.maxWidth) - m_compiled.context);
    }

    SearchSource& m_source;
    const std::int64_t m_start;
    const std::int64_t m_end;
    const RegexPattern::Compiled& m_compiled;
    const StretchSignals& m_signals;
    const OccurrenceVisitor& m_visit;
    RegexPassBuffer m_passes;
    RegexSubject m_subject;
    RegexConfirmer m_confirmer;
    std::unique_ptr<PrefilterStream> m_stream;
    const OccurrenceVisitor m_tell = [this](SearchHit hit) { return tell(hit); };
    // Every offset below it is decided.
    std::int64_t m_checkedUpTo;
    // The offsets that the candidates since the last decision leave: [first, last].
    bool m_windowOpen = false;
    std::int64_t m_windowFirst = 0;
    std::int64_t m_windowLast = 0;
    std::int64_t m_lastTold;
    std::int64_t m_told = 0;
    bool m_cancelled = false;
    // How the stretch ended once it stopped before its end.
    SearchStatus m_result = SearchStatus::NotFound;
    std::int64_t m_reported;
};

SearchStatus RegexStretch::run() {
    if (!m_confirmer.ready()) {
        return SearchStatus::GaveUp;
    }
    if (m_start >= std::min(m_end, m_subject.fileEnd())) {
        return SearchStatus::NotFound;
    }
    // A match holds no byte of a hole unless it may hold a zero byte; PCRE2 reads the bytes as
    // they are in either case.
    const bool skipHoles = !m_compiled.mayMatchZeroByte;
    // Every match that starts before the end has ended by this; without a prefilter no byte after
    // the last start is a candidate's.
    const std::int64_t streamEnd =
        std::min(m_stream ? saturatingSum(m_end, m_compiled.maxWidth) : m_end, m_subject.fileEnd());
    std::int64_t at = std::max<std::int64_t>(0, m_start - m_compiled.context);
    // The end of the run of data that `at` lies in, as far as it is known.
    std::int64_t dataEnd = at;
    DataWalk dataWalk(m_source);
    while (at < streamEnd) {
        if (m_signals.stopRequested()) {
            return SearchStatus::Cancelled;
        }
        if (skipHoles && at >= dataEnd) {
            const auto [dataStart, runEnd] = dataWalk.from(at);
            if (dataStart > at) {
                // No match that starts before the hole reaches into it, and none starts in it.
                if (!endRun()) {
                    return m_result;
                }
                m_checkedUpTo = std::max(m_checkedUpTo, std::min(dataStart, m_end));
                at = dataStart;
                report(at);
                continue;
            }
            dataEnd = runEnd;
        }
        std::int64_t room = 0;
        char* const place = m_passes.placeFor(at, neededFrom(at), room);
        std::int64_t wanted = std::min(room, streamEnd - at);
        if (skipHoles) {
            wanted = std::min(wanted, dataEnd - at);
        }
        const std::int64_t got = m_source.read(at, place, wanted);
        if (got < 0) {
            return SearchStatus::ReadFailed;
        }
        if (got == 0) {
            m_subject.endFoundAt(at);
            break;
        }
        m_passes.filled(at, got);
        m_subject.holdPasses(m_passes.bytes(), m_passes.from(), m_passes.end());
        if (m_stream) {
            const PrefilterScan scan = m_stream->scan(at, place, got, *this);
            if (scan != PrefilterScan::Done) {
                return scan == PrefilterScan::Stopped ? m_result : SearchStatus::GaveUp;
            }
        } else if (!candidateEnd(at + got)) {
            return m_result;
        }
        // The next pass reads over these bytes, perhaps over the window's.
        if (!decideWindow()) {
            return m_result;
        }
        at += got;
        report(at);
    }
    if (!endRun()) {
        return m_result;
    }
    report(std::min(at, m_end));
    return SearchStatus::NotFound;
}

// The first offset from `first` on where a match may start that has consumed no byte at or after
// `end`: past the line feed lineFeedsAtMost + 1 back from `end`, where the passes still hold it.
std::int64_t RegexStretch::afterLineFeeds(std::int64_t end, std::int64_t first) const {
    const int most = m_compiled.lineFeedsAtMost;
    const std::int64_t held = m_passes.from();
    // Without a prefilter a candidate is a pass's end, which stands for every end before it.
    if (most < 0 || !m_stream || end > m_passes.end()) {
        return first;
    }
    const std::int64_t stop = std::max(first, held);
    int seen = 0;
    for (std::int64_t at = end; at > stop;) {
        const void* found =
            memrchr(m_passes.bytes() + (stop - held), '\n', static_cast<std::size_t>(at - stop));
        if (found == nullptr) {
            break;
        }
        const std::int64_t lineFeed = held + (static_cast<const char*>(found) - m_passes.bytes());
        if (++seen > most) {
            return lineFeed + 1;
        }
        at = lineFeed;
    }
    return first;
}

bool RegexStretch::candidateEnd(std::int64_t end) {
    const std::int64_t first =
        afterLineFeeds(end, std::max(m_checkedUpTo, end - m_compiled.maxWidth));
    const std::int64_t last = std::min(end, m_end) - 1;
    if (first > last) {
        return true;
    }
    if (!m_windowOpen) {
        m_windowOpen = true;
        m_windowFirst = first;
        m_windowLast = last;
        return true;
    }
    if (last - m_windowFirst > WindowLimit || first > m_windowLast + WindowGap) {
        return decideWindow() && candidateEnd(end);
    }
    m_windowFirst = std::min(m_windowFirst, first);
    m_windowLast = std::max(m_windowLast, last);
    return true;
}

bool RegexStretch::decideWindow() {
    if (!m_windowOpen) {
        return true;
    }
    m_windowOpen = false;
    const std::int64_t first = std::max(m_windowFirst, m_checkedUpTo);
    if (first <= m_windowLast) {
        switch (m_confirmer.confirm(first, m_windowLast, m_subject, m_tell)) {
            case Confirmation::Done:
                break;
            case Confirmation::Stopped:
                m_result = m_cancelled ? SearchStatus::Cancelled : SearchStatus::Found;
                return false;
            case Confirmation::ReadFailed:
                m_result = SearchStatus::ReadFailed;
                return false;
            case Confirmation::GaveUp:
                m_result = SearchStatus::GaveUp;
                return false;
        }
    }
    m_checkedUpTo = std::max(m_checkedUpTo, m_windowLast + 1);
    return true;
}

// The end of a run of data, or of the whole stream: the candidates that the end makes, then the
// window they leave.
bool RegexStretch::endRun() {
    if (m_stream) {
        const PrefilterScan scan = m_stream->finish(*this);
        if (scan != PrefilterScan::Done) {
            if (scan == PrefilterScan::Failed) {
                m_result = SearchStatus::GaveUp;
            }
            return false;
        }
    }
    return decideWindow();
}

bool RegexStretch::tell(SearchHit hit) {
    // A match after "\K" may be reported at an offset told before, or past the stretch.
    if (hit.offset <= m_lastTold || hit.offset >= m_end) {
        return true;
    }
    m_lastTold = hit.offset;
    if (++m_told % StartsPerSignalLook == 0 && m_signals.stopRequested()) {
        m_cancelled = true;
        return false;
    }
    return m_visit(hit);
}

void RegexStretch::report(std::int64_t reached) {
    reached = std::min({reached, m_end, m_signals.reportEnd});
    if (m_signals.searched != nullptr && reached > m_reported) {
        m_signals.searched->fetch_add(reached - m_reported, std::memory_order_relaxed);
        m_reported = reached;
    }
}

}  // namespace

SearchStatus searchRegexStretch(SearchSource& source, std::int64_t start, std::int64_t end,
                                const RegexPattern::Compiled& compiled, char* buffer,
                                std::int64_t bufferSize, const StretchSignals& signals,
                                const OccurrenceVisitor& visit) {
    RegexStretch stretch(source, start, end, compiled, buffer, bufferSize, signals, visit);
    return stretch.run();
}

}  // namespace tarvel
