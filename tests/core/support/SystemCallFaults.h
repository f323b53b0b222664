#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvel::test {

// A system call that fails with `error`, as a full disk, a file system or a kernel without some
// feature makes it fail: every call of `number` (SYS_openat, ...), or only those whose argument
// `argument` (its low 32 bits) has one of `anyBits` set, or else is at least `atLeast`.
struct SystemCallFault {
    long number = 0;
    int error = 0;
    int argument = -1;
    std::uint32_t anyBits = 0;
    std::uint32_t atLeast = 0;
};

// The exit status `runWithFaults` reports when the faults could not be set up.
inline constexpr int FaultsUnavailable = -1;

// Runs `body` in a child process in which each fault holds (a seccomp filter, which any user may
// set for itself) and returns what `body` returned, as the child's exit status (0 to 124), or
// FaultsUnavailable, having said why, where the system allows no such filter. `body` runs in a
// copy of this process, so it reports through its result only.
int runWithFaults(const std::vector<SystemCallFault>& faults, const std::function<int()>& body);

}  // namespace tarvel::test
