#include "UmaskCalls.h"

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> calls{0};

}  // namespace

// Found by the linker before the C library's: every call made in this program comes here.
extern "C" mode_t umask(mode_t mask) noexcept {
    ++calls;
    return static_cast<mode_t>(::syscall(SYS_umask, mask));
}

namespace tarvel::test {

int umaskCalls() {
    return calls.load();
}

}  // namespace tarvel::test
