/*
 * Closes descriptors for their owners; a descriptor that moves on is first taken out of its old
 * owner by release.
 */
#include "files/FileHandle.h"

#include <unistd.h>

namespace tarvel::fileio {

void close(int handle) {
    ::close(handle);
}

bool closeChecked(int handle) {
    return ::close(handle) == 0;
}

FileHandle::~FileHandle() {
    if (m_handle >= 0) {
        close(m_handle);
    }
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (m_handle >= 0) {
            close(m_handle);
        }
        m_handle = other.release();
    }
    return *this;
}

bool FileHandle::closeChecked() {
    // Released before the close, so that the destructor cannot close the same number again, even
    // when this close fails.
    return fileio::closeChecked(release());
}

}  // namespace tarvel::fileio
