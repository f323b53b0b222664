#include "files/RangeCopy.h"

#include "files/DataWalk.h"
#include "files/FileHoles.h"
#include "files/FileInfo.h"
#include "files/FileRead.h"
#include "files/FileWrite.h"
#include "files/KernelCopy.h"

#include <cerrno>

#include <algorithm>
#include <memory>
#include <new>

namespace tarvel {

namespace {

// The kernel's ways of saying that it cannot copy between these two files (another file system
// on an older kernel, a file system without the call, a kernel without it); reads and writes can.
bool kernelCannotCopy(int error) {
    switch (error) {
        case EXDEV:
        case EINVAL:
        case ENOSYS:
        case EOPNOTSUPP:
        case EBADF:
        case ETXTBSY:
            return true;
        default:
            return false;
    }
}

SaveResult readFailure(int error) {
    return {SaveFailure::ReadFailed, error};
}

// Whether the kernel's copy beats a buffer: it can share blocks, or copies without the cache.
bool kernelCopyPays(int target, std::int64_t sourceOffset, std::int64_t targetOffset) {
    const std::int64_t block = fileio::blockSizeOf(target);
    return !fileio::copiesThroughPageCache(target) && block > 0 &&
           (sourceOffset - targetOffset) % block == 0;
}

bool copiesInKernel(int target, std::int64_t sourceOffset, std::int64_t targetOffset,
                    const CopyControl* control) {
    switch (control != nullptr ? control->way : CopyWay::Fastest) {
        case CopyWay::InKernel:
            return true;
        case CopyWay::ThroughBuffer:
            return false;
        case CopyWay::Fastest:
            break;
    }
    return kernelCopyPays(target, sourceOffset, targetOffset);
}

// Moves blocks of bytes between the two files, in the kernel until it says it cannot, then
// through a buffer, made only then.
class BlockMover {
public:
    BlockMover(int source, int target, bool inKernel)
        : m_source(source), m_target(target), m_inKernel(inKernel) {}

    SaveResult move(std::int64_t from, std::int64_t to, std::int64_t count) {
        while (count > 0) {
            const std::int64_t moved =
                m_inKernel ? moveInKernel(from, to, count) : moveThroughBuffer(from, to, count);
            if (moved < 0) {
                return m_failure;
            }
            from += moved;
            to += moved;
            count -= moved;
        }
        return {};
    }

private:
    std::int64_t moveInKernel(std::int64_t from, std::int64_t to, std::int64_t count) {
        const std::int64_t copied = fileio::copyInKernel(m_source, from, m_target, to, count);
        // Nothing copied before the range's end: the source ended, or its file system copies
        // nothing this way (as some special ones do); a read tells which.
        if (copied == 0 || (copied < 0 && kernelCannotCopy(errno))) {
            m_inKernel = false;
            return 0;
        }
        if (copied < 0) {
            m_failure = {SaveFailure::SystemError, errno};
        }
        return copied;
    }

    std::int64_t moveThroughBuffer(std::int64_t from, std::int64_t to, std::int64_t count) {
        if (!m_buffer) {
            m_buffer.reset(new (std::nothrow) char[CopyBufferBytes]);
            if (!m_buffer) {
                m_failure = {SaveFailure::SystemError, ENOMEM};
                return -1;
            }
        }
        const std::int64_t got =
            fileio::readAt(m_source, from, m_buffer.get(), std::min(count, CopyBufferBytes));
        if (got <= 0) {
            m_failure = readFailure(got < 0 ? errno : ENODATA);
            return -1;
        }
        if (!fileio::writeAllAt(m_target, to, m_buffer.get(), got)) {
            m_failure = {SaveFailure::SystemError, errno};
            return -1;
        }
        return got;
    }

    int m_source;
    int m_target;
    bool m_inKernel;
    std::unique_ptr<char[]> m_buffer;
    SaveResult m_failure;
};

}  // namespace

SaveResult copyRange(int source, std::int64_t sourceOffset, int target, std::int64_t targetOffset,
                     std::int64_t count, TargetArea area, CopyControl* control) {
    const bool fresh = area == TargetArea::Fresh;
    BlockMover mover(source, target, copiesInKernel(target, sourceOffset, targetOffset, control));
    FileHoles holes(source);
    DataWalk stretches(holes, sourceOffset + count);
    std::int64_t done = 0;
    while (done < count) {
        // Old bytes once overwritten cannot be had back, so there a cancel only counts before
        // the first block.
        if ((fresh || done == 0) && control &&
            control->cancelRequested.load(std::memory_order_relaxed)) {
            return {SaveFailure::Cancelled, 0};
        }
        std::int64_t end = count;
        if (fresh) {
            const DataSpan data = stretches.from(sourceOffset + done);
            if (data.start > sourceOffset + done) {
                if (control) {
                    control->copied.fetch_add(data.start - sourceOffset - done,
                                              std::memory_order_relaxed);
                }
                done = data.start - sourceOffset;
                continue;
            }
            end = data.end - sourceOffset;
        }
        const std::int64_t block = std::min(end - done, CopyBlockBytes);
        if (const SaveResult moved = mover.move(sourceOffset + done, targetOffset + done, block);
            !moved) {
            return moved;
        }
        done += block;
        if (control) {
            control->copied.fetch_add(block, std::memory_order_relaxed);
        }
    }
    // A hole at the range's end was left out: the length makes it.
    if (fresh && count > 0) {
        const auto info = fileio::infoOf(target);
        if (!info) {
            return {SaveFailure::SystemError, errno};
        }
        if (info->size < targetOffset + count && !fileio::setLength(target, targetOffset + count)) {
            return {SaveFailure::SystemError, errno};
        }
    }
    return {};
}

}  // namespace tarvel
