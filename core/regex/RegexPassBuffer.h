#pragma once

#include <cstdint>

namespace tarvel {

// Where the passes of a regular-expression stretch read to. Each pass's bytes follow those of the
// pass before, so that PCRE2 finds the bytes around a candidate in the buffer rather than reading
// them again; when the buffer is full, the last bytes that may still be needed are moved to its
// front, at most a quarter of it (and 1 MiB), so that moving costs little against reading. Passes
// read whole pages where the buffer has room for that, as the other searches' passes do.
class RegexPassBuffer {
public:
    RegexPassBuffer(char* buffer, std::int64_t size);

    // Where the bytes from file offset `at` are to be read, and in `room` how many at most: after
    // the bytes held when they end at `at`, keeping those from `keepFrom` on if it must make room.
    char* placeFor(std::int64_t at, std::int64_t keepFrom, std::int64_t& room);
    // `count` bytes were read to the place for `at`.
    void filled(std::int64_t at, std::int64_t count) { m_end = at + count; }

    // The bytes held: the file's [from(), end()) at bytes().
    const char* bytes() const { return m_buffer + (m_from - m_origin); }
    std::int64_t from() const { return m_from; }
    std::int64_t end() const { return m_end; }

private:
    char* m_buffer;
    std::int64_t m_size;
    bool m_aligned;
    std::int64_t m_history;
    std::int64_t m_minRoom;
    // The file offset that m_buffer[0] stands for.
    std::int64_t m_origin = 0;
    std::int64_t m_from = 0;
    std::int64_t m_end = -1;
};

}  // namespace tarvel
