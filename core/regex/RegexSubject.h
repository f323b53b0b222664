#pragma once

#include "search/SearchSource.h"

#include <cstdint>
#include <memory>

namespace tarvel {

// Bytes of the file as PCRE2 is handed them: `bytes` holds the file's [from, end).
struct SubjectBytes {
    const char* bytes = nullptr;
    std::int64_t from = 0;
    std::int64_t end = 0;
};

// Where the bytes that PCRE2 decides matches in come from: the passes' bytes still in the buffer
// where they lie there (candidates are often dense, and copying would cost as much as the scan),
// others read from the source into a buffer of its own, which grows to the longest subject asked
// for, about RegexMatchLimit at most. It also keeps where the file ends, as far as it is known.
class RegexSubject {
public:
    // `size` is the source's size, or -1 when it is not known.
    RegexSubject(SearchSource& source, std::int64_t size);

    // The passes hold the file's [from, end) at `bytes`.
    void holdPasses(const char* bytes, std::int64_t from, std::int64_t end) {
        m_passes = {bytes, from, end};
    }

    // Where the file ends: its size, or where a read met the end; a value past any file while
    // neither is known.
    std::int64_t fileEnd() const { return m_fileEnd; }
    void endFoundAt(std::int64_t end);

    // The passes' bytes from `from` to the end of what they hold, when they hold [from, past);
    // none (null bytes) otherwise.
    SubjectBytes fromPasses(std::int64_t from, std::int64_t past) const;
    // The bytes [from, end), cut at the file's end; null bytes when a read failed.
    SubjectBytes read(std::int64_t from, std::int64_t end);

private:
    SearchSource& m_source;
    std::int64_t m_fileEnd;
    SubjectBytes m_passes;
    // The bytes read last: the file's [m_readFrom, m_readEnd).
    std::unique_ptr<char[]> m_read;
    std::int64_t m_capacity = 0;
    std::int64_t m_readFrom = 0;
    std::int64_t m_readEnd = 0;
};

}  // namespace tarvel
