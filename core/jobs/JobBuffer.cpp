/*
 * Makes a job's buffer, either owned and aligned to 64 bytes, or lent, where m_owned stays null so
 * that destruction frees nothing.
 */
#include "JobBuffer.h"

#include <new>
#include <stdexcept>

namespace tarvel {

JobBuffer JobBuffer::allocated(std::int64_t size) {
    if (size < 0) {
        throw std::invalid_argument("a job's buffer has no negative size");
    }
    JobBuffer buffer;
    // Size 0 allocates nothing and leaves data() null.
    if (size > 0) {
        buffer.m_owned.reset(static_cast<char*>(
            ::operator new (static_cast<std::size_t>(size), std::align_val_t{Alignment})));
    }
    buffer.m_data = buffer.m_owned.get();
    buffer.m_size = size;
    return buffer;
}

JobBuffer JobBuffer::lent(char* data, std::int64_t size) {
    JobBuffer buffer;
    buffer.m_data = data;
    buffer.m_size = size;
    return buffer;
}

// Memory from the aligned operator new must be freed with the same alignment.
void JobBuffer::AlignedDelete::operator()(char* data) const {
    ::operator delete (data, std::align_val_t{Alignment});
}

}  // namespace tarvel
