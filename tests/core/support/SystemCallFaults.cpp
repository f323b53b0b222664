/*
 * Runs a function in a forked child where chosen system calls fail with a given error, and turns
 * the way the child ended into one number. Each fault becomes its own small filter program, built
 * and loaded by install before the body starts. A loaded filter cannot be taken off again, which
 * is why the work happens in a child: the calling process keeps its normal system calls.
 */
#include "SystemCallFaults.h"

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <vector>

namespace tarvel::test {

namespace {

// The child's status when a filter is refused; outside what a body returns.
constexpr int NoFilter = 125;

// Where the low 32 bits of a call's argument lie in what the filter is given.
std::uint32_t argumentOffset(int argument) {
    // Arguments are 64 bits wide but a filter loads 32-bit words. Argument 2 starts 16 bytes into
    // args; on a big-endian machine its low half lies 4 bytes further on.
    std::uint32_t offset = static_cast<std::uint32_t>(
        offsetof(seccomp_data, args) + sizeof(std::uint64_t) * static_cast<std::size_t>(argument));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    offset += sizeof(std::uint32_t);
#endif
    return offset;
}

sock_filter statement(unsigned code, std::uint32_t value) {
    return sock_filter{static_cast<std::uint16_t>(code), 0, 0, value};
}

// Both distances count from the next instruction, so 0 simply goes on and 1 skips one.
sock_filter jump(unsigned code, std::uint32_t value, std::uint8_t ifTrue, std::uint8_t ifFalse) {
    return sock_filter{static_cast<std::uint16_t>(code), ifTrue, ifFalse, value};
}

bool install(const SystemCallFault& fault) {
    std::vector<sock_filter> program;
    program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    // With an argument check the program has six instructions, and a skip of 3 from the second
    // lands on the last. Without it there are four, and a skip of 1 does. A new instruction in
    // between must change these distances.
    const bool checksArgument = fault.argument >= 0;
    // Calls of other numbers jump to the last instruction, which lets them through.
    program.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(fault.number), 0,
                           checksArgument ? 3 : 1));
    if (checksArgument) {
        program.push_back(statement(BPF_LD | BPF_W | BPF_ABS, argumentOffset(fault.argument)));
        // anyBits wins when both conditions are set. With both zero, "at least 0" holds for every
        // value, so the argument restricts nothing.
        program.push_back(fault.anyBits != 0
                              ? jump(BPF_JMP | BPF_JSET | BPF_K, fault.anyBits, 0, 1)
                              : jump(BPF_JMP | BPF_JGE | BPF_K, fault.atLeast, 0, 1));
    }
    program.push_back(statement(
        BPF_RET | BPF_K,
        SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(fault.error) & SECCOMP_RET_DATA)));
    program.push_back(statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

int runWithFaults(const std::vector<SystemCallFault>& faults, const std::function<int()>& body) {
    // Output still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) {
        std::printf("no child process: %s\n", std::strerror(errno));
        return FaultsUnavailable;
    }
    if (child == 0) {
        // Without privileges, the kernel accepts a filter only after this flag is set, so it has
        // to come first.
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) {
            ::_exit(NoFilter);
        }
        // Filters add up, and an error outranks an allow, so every fault holds at once. Earlier
        // filters already apply while later ones load: a fault on prctl would stop those after it.
        for (const SystemCallFault& fault : faults) {
            if (!install(fault)) {
                ::_exit(NoFilter);
            }
        }
        ::_exit(body());
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A body that returned 125 itself would be taken for a refused filter.
    if (WIFEXITED(status) && WEXITSTATUS(status) == NoFilter) {
        std::printf("not tried: this system sets no seccomp filter for a process\n");
        return FaultsUnavailable;
    }
    if (!WIFEXITED(status)) {
        std::printf("the child ended by signal %d\n", WTERMSIG(status));
        // Like 125, this lies outside the 0 to 124 a body may return.
        return 126;
    }
    return WEXITSTATUS(status);
}

}  // namespace tarvel::test
