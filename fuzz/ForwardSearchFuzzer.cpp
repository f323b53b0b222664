// The forward search with any text, any file and small passes, against a plain search of the whole
// rest of the file. Input: a line "from bufferSize patternLength [readLimit [holeStart holeLength]
// ...]", then patternLength bytes of the pattern, then the file's bytes. Passes of 1 to 1024 bytes
// put occurrences across pass boundaries, and the longer ones reach the block-wise scan of 32 and
// 64 positions at a time. The file is searched twice: as a real file, and through a source that
// lays out up to eight holes of any size (their bytes become zeros) and returns reads of at most
// readLimit bytes (0: no limit), so that hole skipping meets occurrences at every edge of a hole.
// The scanner alone then searches the rest of the file at once with every set of kernels this
// processor can run, so that the portable and SSE2 kernels are fuzzed where AVX2 is taken too.
#include "FuzzInput.h"
#include "FuzzResults.h"
#include "LaidOutSource.h"
#include "search/ForwardSearch.h"
#include "search/PatternScanner.h"
#include "search/ScanKernels.h"
#include "search/SearchSource.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// `how` is where the search looked, or the scanner's kernel set, whose one pass is the whole rest.
void expectEqual(const char* how, std::int64_t found, std::int64_t expected, std::int64_t from,
                 std::int64_t bufferSize) {
    if (found != expected) {
        std::fprintf(stderr, "search %s from %lld in passes of %lld found %lld, expected %lld\n",
                     how, static_cast<long long>(from), static_cast<long long>(bufferSize),
                     static_cast<long long>(found), static_cast<long long>(expected));
        std::abort();
    }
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
    constexpr std::size_t MaxHoles = 8;
    std::int64_t header[4 + 2 * MaxHoles];
    fuzz::readNumbers(input.line(), header, std::size(header), 0);
    const std::int64_t from = header[0];
    const std::int64_t bufferSize = header[1] >= 1 && header[1] <= 1024 ? header[1] : 8;
    const std::string_view pattern =
        input.take(static_cast<std::size_t>(std::clamp<std::int64_t>(header[2], 0, 64)));
    const std::int64_t readLimit = std::clamp<std::int64_t>(header[3], 0, 1024);
    std::string file(input.rest());
    const auto fileSize = static_cast<std::int64_t>(file.size());
    std::vector<std::pair<std::int64_t, std::int64_t>> holes =
        fuzz::layOutHoles(file, header + 4, MaxHoles);

    if (::ftruncate(g_file, 0) != 0 ||
        ::pwrite(g_file, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) {
        std::perror("cannot write the file in memory");
        std::abort();
    }
    // A pattern longer than one pass cannot be held and is refused; the window's passes are
    // 10,000,000 bytes, far longer than any text the search field takes.
    const std::int64_t expected = static_cast<std::int64_t>(pattern.size()) > bufferSize
                                      ? -1
                                      : plainSearch(file, from, pattern);
    // Exactly bufferSize bytes, so that a pass writing past its buffer is caught.
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(bufferSize));
    tarvel::test::LaidOutSource source(file, std::move(holes));
    source.readLimit = readLimit;
    source.knowsSize = false;
    const std::pair<const char*, tarvel::SearchResult> searches[] = {
        {"in the file", tarvel::findForward(g_file, from, pattern, buffer.get(), bufferSize)},
        {"past holes", tarvel::findForward(source, from, pattern, buffer.get(), bufferSize)},
    };
    for (const auto& [where, result] : searches) {
        const tarvel::SearchHit hit = fuzz::hitOrNone(result, where);
        expectEqual(where, hit.offset, expected, from, bufferSize);
        // Every hit of a pattern is as long as the pattern.
        if (hit.offset >= 0) {
            expectEqual(where, hit.length, std::ssize(pattern), from, bufferSize);
        }
    }

    // Exactly the bytes from `from`, so that a kernel reading past them is caught.
    const std::int64_t start = std::clamp<std::int64_t>(from, 0, fileSize);
    const std::int64_t rest = fileSize - start;
    const auto searched = std::make_unique<char[]>(static_cast<std::size_t>(rest));
    std::memcpy(searched.get(), file.data() + start, static_cast<std::size_t>(rest));
    const std::int64_t inTheRest = plainSearch(file, from, pattern);
    static const std::vector<const tarvel::ScanKernels*> kernelSets =
        tarvel::availableScanKernels();
    for (const tarvel::ScanKernels* kernels : kernelSets) {
        const std::int64_t hit =
            tarvel::PatternScanner(pattern, *kernels).find(searched.get(), rest);
        expectEqual(kernels->name, hit < 0 ? -1 : start + hit, inTheRest, from, rest);
    }
    return 0;
}
