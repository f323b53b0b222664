/*
 * Reads the bytes of both regions once, so that textOf can hand out views into m_text without
 * touching the file again; the views last as long as the object.
 */
#include "AlternatingRegion.h"

#include "engine/BufferToText.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace tarvel::bench {

AlternatingRegion::AlternatingRegion(const std::string& path, std::int64_t offset,
                                     std::int64_t size)
    : m_offset(offset), m_size(size) {
    if (offset < 0 || size <= 0) {
        throw std::runtime_error("OFFSET must be 0 or more and SIZE more than 0");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + path);
    }
    // The extra byte is for the region one further on: with OFFSET 100 and SIZE 4, bytes 100 to
    // 104 are read, run 0 shows 101 to 104 and run 1 shows 100 to 103.
    m_text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t done = 0;
    while (done < m_text.size()) {
        const ssize_t got = ::pread(fd, m_text.data() + done, m_text.size() - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done < m_text.size()) {
        throw std::runtime_error(path + " must hold OFFSET + SIZE + 1 bytes");
    }
    zerosToBlanks(m_text.data(), m_text.size());
    // Compared after the blanking, so a region of only zeros and blanks is refused too.
    if (textOf(0) == textOf(1)) {
        throw std::runtime_error("the region reads the same at OFFSET and OFFSET + 1");
    }
}

std::string_view AlternatingRegion::textOf(int run) const {
    return std::string_view(m_text).substr(static_cast<std::size_t>(offsetOf(run) - m_offset),
                                           static_cast<std::size_t>(m_size));
}

}  // namespace tarvel::bench
