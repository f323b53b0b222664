// The forward search with any text, any file and small passes, against a plain search of the whole
// rest of the file. Input: a line "from bufferSize patternLength", then patternLength bytes of the
// pattern, then the file's bytes. Passes of 1 to 1024 bytes put occurrences across pass boundaries,
// and the longer ones reach the block-wise scan of 32 and 64 positions at a time.
#include "ForwardSearch.h"
#include "FuzzInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace {

namespace fuzz = tarvel::fuzz;

int g_file = -1;

// The search as it is meant: in the file's text (zero bytes shown as blanks), the first
// occurrence at or after `from`.
std::int64_t plainSearch(std::string_view file, std::int64_t from, std::string_view pattern) {
    std::string text(file);
    std::replace(text.begin(), text.end(), '\0', ' ');
    const auto start = static_cast<std::size_t>(std::max<std::int64_t>(from, 0));
    if (pattern.empty() || start >= text.size()) {
        return -1;
    }
    const std::size_t hit = text.find(pattern, start);
    return hit == std::string::npos ? -1 : static_cast<std::int64_t>(hit);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A file in memory: a real descriptor that pread reads, without touching the disk.
    g_file = ::memfd_create("tarvel-search", MFD_CLOEXEC);
    if (g_file < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    std::int64_t header[3];
    fuzz::readNumbers(input.line(), header, 3, 0);
    const std::int64_t from = header[0];
    const std::int64_t bufferSize = header[1] >= 1 && header[1] <= 1024 ? header[1] : 8;
    const std::string_view pattern =
        input.take(static_cast<std::size_t>(std::clamp<std::int64_t>(header[2], 0, 64)));
    const std::string_view file = input.rest();

    if (::ftruncate(g_file, 0) != 0 ||
        ::pwrite(g_file, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) {
        std::perror("cannot write the file in memory");
        std::abort();
    }
    // Exactly bufferSize bytes, so that a pass writing past its buffer is caught.
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(bufferSize));
    const std::int64_t found = tarvel::FindForward(g_file, from, pattern, buffer.get(), bufferSize);

    // A pattern longer than one pass cannot be held and is refused; the window's passes are
    // 10,000,000 bytes, far longer than any text the search field takes.
    const std::int64_t expected = static_cast<std::int64_t>(pattern.size()) > bufferSize
                                      ? -1
                                      : plainSearch(file, from, pattern);
    if (found != expected) {
        std::fprintf(stderr, "search from %lld in passes of %lld found %lld, expected %lld\n",
                     static_cast<long long>(from), static_cast<long long>(bufferSize),
                     static_cast<long long>(found), static_cast<long long>(expected));
        std::abort();
    }
    return 0;
}
