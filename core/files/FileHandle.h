#pragma once

namespace tarvel::fileio {

// Closes a handle that nothing owns (the source's, which the region state keeps as a number).
void close(int handle);
// Closes and reports whether the close succeeded: a late write error shows here.
bool closeChecked(int handle);

// One open file descriptor, closed when the handle goes, so that no way out of a function can
// leave it open. It moves but is never copied, so exactly one owner closes it, once.
class FileHandle {
public:
    FileHandle() = default;
    // Takes `handle` (an open descriptor, or -1 for none) to close.
    explicit FileHandle(int handle) : m_handle(handle) {}
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept : m_handle(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // The descriptor, or -1.
    int get() const { return m_handle; }
    bool isOpen() const { return m_handle >= 0; }
    // Gives the descriptor to the caller, who closes it from now on.
    int release() {
        const int handle = m_handle;
        m_handle = -1;
        return handle;
    }
    // Closes now and reports whether the close succeeded; the handle holds nothing afterwards.
    bool closeChecked();

private:
    int m_handle = -1;
};

}  // namespace tarvel::fileio
