/*
 * Makes files with holes, copies byte ranges through a dd child process and looks at what the disk
 * really holds. The probe for hole support builds its sample with the sparse writer itself, then
 * asks the kernel where data begins.
 */
#include "SparseFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tarvel::test {

bool writeSparseFile(const std::string& path, std::int64_t size,
                     const std::vector<DataStretch>& stretches) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    // Growing the empty file by truncation allocates no data, so the ranges no stretch covers stay
    // holes; a stretch ending past this size would lengthen the file.
    bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (const DataStretch& stretch : stretches) {
        std::string bytes(static_cast<std::size_t>(stretch.length), '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            // The remainder is at most 250, so the value stays within 1 to 251: i = 0 gives 4, i =
            // 1 gives 11.
            bytes[i] = static_cast<char>(1 + (i * 7 + 3) % 251);
        }
        // A short write counts as failure, and the first failure skips the later writes.
        ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(stretch.offset)) ==
                       static_cast<ssize_t>(bytes.size());
    }
    // Closing comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(fd) == 0 && ok;
}

bool copyWithDd(const std::string& source, std::int64_t offset, std::int64_t count,
                const std::string& target) {
    const std::string in = "if=" + source;
    const std::string out = "of=" + target;
    const std::string skip = "skip=" + std::to_string(offset);
    const std::string take = "count=" + std::to_string(count);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("dd", "dd", in.c_str(), out.c_str(), "iflag=skip_bytes,count_bytes", "bs=1M",
                 skip.c_str(), take.c_str(), "status=none", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::int64_t allocatedBytes(const std::string& path) {
    struct stat st {};
    // st_blocks counts units of 512 bytes, whatever the file system's block size.
    return ::stat(path.c_str(), &st) == 0 ? std::int64_t{st.st_blocks} * 512 : -1;
}

bool keepsHoles(const std::string& folder) {
    const std::string probe = folder + "/.holes";
    bool keeps = false;
    if (writeSparseFile(probe, 8 << 20, {{4 << 20, 4096}})) {
        const int fd = ::open(probe.c_str(), O_RDONLY | O_CLOEXEC);
        // Where holes are not kept, the whole file counts as data and the seek gives 0 instead of
        // 4 MiB.
        keeps = fd >= 0 && ::lseek(fd, 0, SEEK_DATA) == (4 << 20);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    ::unlink(probe.c_str());
    return keeps;
}

}  // namespace tarvel::test
