#pragma once

#include <cstdint>
#include <memory>

namespace tarvel {

// The bytes a job works in: allocated for it, of the size the job asks for, or a caller's buffer
// lent to it (as the window lends its one work buffer to a search it waits for). Either way the
// job alone uses it until it has ended, so two jobs never share a buffer by accident.
class JobBuffer {
public:
    // No buffer: the job reads into nothing of its own.
    JobBuffer() = default;
    // `size` bytes allocated here, on the owner's thread, so that running out of memory is the
    // owner's to hear of before the job starts.
    static JobBuffer allocated(std::int64_t size);
    // `size` bytes at `data`, which stay the caller's and outlive the job.
    static JobBuffer lent(char* data, std::int64_t size);

    char* data() const { return m_data; }
    std::int64_t size() const { return m_size; }

private:
    // Kept on the job's own alignment, as wide as any vector load of the scanners.
    static constexpr std::size_t Alignment = 64;
    struct AlignedDelete {
        void operator()(char* data) const;
    };

    std::unique_ptr<char, AlignedDelete> m_owned;
    char* m_data = nullptr;
    std::int64_t m_size = 0;
};

}  // namespace tarvel
