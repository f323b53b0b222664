// tarvel-bench pread FILE OFFSET SIZE: the floor under a refresh, reading the region's bytes with
// pread and making one branchless pass over them, timed warm as the refresh is.
#include "AlternatingRegion.h"
#include "ProcessModes.h"
#include "WarmRuns.h"
#include "engine/BufferToText.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tarvel::bench {

int runPreadMode(const std::vector<std::string>& args) {
    const std::string& file = args[0];
    const AlternatingRegion region(file, std::stoll(args[1]), std::stoll(args[2]));
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + file);
    }
    const auto size = static_cast<std::size_t>(region.size());
    // Touched once here, so that the runs find it mapped, as the program's buffers are.
    std::vector<char> buffer(size);
    std::size_t got = 0;
    const WarmRunsResult result = timeWarmRuns(
        11,
        [&](int run) {
            got = 0;
            while (got < size) {
                const ssize_t n =
                    ::pread(fd, buffer.data() + got, size - got,
                            static_cast<off_t>(region.offsetOf(run)) + static_cast<off_t>(got));
                if (n <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(n);
            }
            zerosToBlanks(buffer.data(), got);
        },
        [&](int run) {
            if (std::string_view(buffer.data(), got) != region.textOf(run)) {
                throw std::runtime_error("the bytes read differ from the region");
            }
        });
    ::close(fd);
    std::cout << result.medianMs << '\n';
    return 0;
}

}  // namespace tarvel::bench
