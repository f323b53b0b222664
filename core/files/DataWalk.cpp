/*
 * Turns the hole map's answers into bounded stretches of data and keeps the last one in m_known,
 * which answers later calls inside it.
 */
#include "files/DataWalk.h"

#include <algorithm>

namespace tarvel {

DataSpan DataWalk::from(std::int64_t at) {
    if (m_known.start <= at && at < m_known.end) {
        return {at, m_known.end};
    }
    // The clamp keeps start at or after the asked offset: at 100 with m_to 50 gives {100, 100}.
    const std::int64_t start = std::clamp(m_holes.dataFrom(at), at, std::max(at, m_to));
    if (start >= m_to) {
        return {start, start};
    }
    const std::int64_t hole = m_holes.holeFrom(start);
    m_known = {start, hole > start ? std::min(hole, m_to) : m_to};
    return m_known;
}

}  // namespace tarvel
