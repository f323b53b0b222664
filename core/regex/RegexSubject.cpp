/*
 * Hands out file bytes either as a pointer into the current pass or from a private buffer that
 * keeps the last range read. Callers get a view, not a copy: a later read that the buffer cannot
 * serve overwrites or replaces what an earlier one returned.
 */
#include "regex/RegexSubject.h"

#include "regex/RegexPattern.h"
#include "search/ForwardSearch.h"

#include <algorithm>
#include <limits>

namespace tarvel {

RegexSubject::RegexSubject(SearchSource& source, std::int64_t size)
    : m_source(source), m_fileEnd(size >= 0 ? size : std::numeric_limits<std::int64_t>::max()) {}

void RegexSubject::endFoundAt(std::int64_t end) {
    // The known end only ever moves down, so a read that stops short of the reported size wins
    // over it.
    m_fileEnd = std::min(m_fileEnd, end);
}

SubjectBytes RegexSubject::fromPasses(std::int64_t from, std::int64_t past) const {
    if (m_passes.bytes == nullptr || from < m_passes.from || past > m_passes.end) {
        return {};
    }
    return {m_passes.bytes + (from - m_passes.from), from, m_passes.end};
}

SubjectBytes RegexSubject::read(std::int64_t from, std::int64_t end) {
    end = std::min(end, m_fileEnd);
    if (from >= m_readFrom && end <= m_readEnd && m_read) {
        return {m_read.get() + (from - m_readFrom), from, end};
    }
    const std::int64_t length = std::max<std::int64_t>(end - from, 0);
    // With a capacity of 1 MiB, a request for 1.5 MiB allocates at least 2 MiB. Old bytes are not
    // carried over; the whole range is read again.
    if (length > m_capacity || !m_read) {
        // Grown in steps, so that a subject that grows by doubling is not copied each time.
        m_capacity = std::max({length, std::min(2 * m_capacity, RegexMatchLimit), SearchPageSize});
        m_read = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(m_capacity));
    }
    m_readFrom = from;
    m_readEnd = from;
    while (m_readEnd < end) {
        const std::int64_t got =
            m_source.read(m_readEnd, m_read.get() + (m_readEnd - from), end - m_readEnd);
        if (got < 0) {
            // Emptying the range keeps a partial read from being taken for a kept one.
            m_readEnd = m_readFrom;
            return {};
        }
        if (got == 0) {
            endFoundAt(m_readEnd);
            break;
        }
        m_readEnd += got;
    }
    return {m_read.get(), from, m_readEnd};
}

}  // namespace tarvel
