/*
 * Wraps the system calls for copying inside the kernel and for judging, from a handle, whether
 * that pays.
 */
#include "files/KernelCopy.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <cerrno>

namespace tarvel::fileio {

std::int64_t copyInKernel(int source, std::int64_t sourceOffset, int target,
                          std::int64_t targetOffset, std::int64_t count) {
    // The call advances these local offsets, not the files' own positions, so the caller must add
    // the returned count itself before copying on.
    loff_t from = sourceOffset;
    loff_t to = targetOffset;
    ssize_t copied = 0;
    do {
        copied = ::copy_file_range(source, &from, target, &to, static_cast<std::size_t>(count), 0);
    } while (copied < 0 && errno == EINTR);
    return copied;
}

bool copiesThroughPageCache(int handle) {
    struct statfs fs {};
    if (::fstatfs(handle, &fs) != 0) {
        return false;
    }
    // ext2 and ext3 have the same magic number as ext4, so one test covers all three.
    return fs.f_type == EXT4_SUPER_MAGIC || fs.f_type == TMPFS_MAGIC;
}

std::int64_t blockSizeOf(int handle) {
    struct stat st {};
    return ::fstat(handle, &st) == 0 ? st.st_blksize : 0;
}

}  // namespace tarvel::fileio
