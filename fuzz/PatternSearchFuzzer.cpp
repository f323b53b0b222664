// The searches of the search modes, first, last and count, against the pattern's own rule applied
// at every position. Input: a line "mode encoding direction at bufferSize patternLength readLimit
// sizeKnown [holeStart holeLength] ...", then patternLength bytes of the pattern's text, then the
// file's bytes. mode 0 is the text as typed, 1 either case in the encoding (0 to 4, in the menu's
// order), 2 bytes in hexadecimal: each byte of the text is written as two hexadecimal digits, a
// '?' as "??", blanks between some of them. direction 0 finds the first occurrence from `at`, 1
// the last before it, 2 counts them all with `at` as the mark. Passes of 1 to 1024 bytes, up to
// eight holes of any size (their bytes become zeros), reads of at most readLimit bytes (0: no
// limit), a source that knows its size or not. The file is also searched as a real one, and the
// scanner alone searches it from `at` with every set of kernels this processor can run.
#include "FuzzInput.h"
#include "FuzzResults.h"
#include "LaidOutSource.h"
#include "search/PatternScanner.h"
#include "search/PatternSearch.h"
#include "search/ScanKernels.h"
#include "search/SearchPattern.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fuzz = tarvel::fuzz;
using tarvel::SearchPattern;

int g_file = -1;

// The text as hexadecimal digits, "??" for '?', in either case, some bytes apart.
std::string asHex(std::string_view text) {
    static const char Digits[] = "0123456789abcdef0123456789ABCDEF";
    std::string hex;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '?') {
            hex += "??";
        } else {
            const int upper = (i % 3 == 1) ? 16 : 0;
            hex += Digits[(byte >> 4) + upper];
            hex += Digits[(byte & 15) + upper];
        }
        if (i % 2 == 1) {
            hex += ' ';
        }
    }
    return hex;
}

SearchPattern patternOf(std::int64_t mode, std::int64_t encoding, std::string_view text) {
    switch (mode) {
        case 1:
            return SearchPattern::eitherCase(
                text, tarvel::AllTextEncodings[static_cast<std::size_t>(encoding)]);
        case 2: {
            const std::optional<SearchPattern> pattern = SearchPattern::fromHex(asHex(text));
            if (!pattern) {
                std::fprintf(stderr, "hex text of %zu bytes refused\n", text.size());
                std::abort();
            }
            return *pattern;
        }
        default:
            return SearchPattern::exactText(text);
    }
}

void expectEqual(const char* what, std::int64_t found, std::int64_t expected, std::int64_t at,
                 std::int64_t bufferSize) {
    if (found != expected) {
        std::fprintf(stderr, "%s at %lld in passes of %lld gave %lld, expected %lld\n", what,
                     static_cast<long long>(at), static_cast<long long>(bufferSize),
                     static_cast<long long>(found), static_cast<long long>(expected));
        std::abort();
    }
}

// The direction's search of `source`, against the starts of the naive definition.
void check(const char* where, tarvel::SearchSource& source, std::int64_t direction, std::int64_t at,
           const SearchPattern& pattern, char* buffer, std::int64_t bufferSize,
           const std::vector<std::int64_t>& starts) {
    const auto firstAfter = std::lower_bound(starts.begin(), starts.end(), at);
    if (direction < 2) {
        const tarvel::SearchHit hit = fuzz::hitOrNone(
            direction == 0 ? tarvel::findFirst(source, at, pattern, buffer, bufferSize)
                           : tarvel::findLast(source, at, pattern, buffer, bufferSize),
            where);
        std::int64_t expected = -1;
        if (direction == 0 && firstAfter != starts.end()) {
            expected = *firstAfter;
        } else if (direction == 1 && firstAfter != starts.begin()) {
            expected = *(firstAfter - 1);
        }
        expectEqual(where, hit.offset, expected, at, bufferSize);
        // Every hit of a pattern is as long as the pattern.
        if (hit.offset >= 0) {
            expectEqual(where, hit.length, static_cast<std::int64_t>(pattern.size()), at,
                        bufferSize);
        }
    } else {
        const tarvel::OccurrenceCount count =
            fuzz::countOf(tarvel::countOccurrences(source, at, pattern, buffer, bufferSize), where);
        const std::int64_t before =
            std::lower_bound(starts.begin(), starts.end(), at) - starts.begin();
        const bool atMark = std::binary_search(starts.begin(), starts.end(), at);
        expectEqual("count", count.total, static_cast<std::int64_t>(starts.size()), at, bufferSize);
        expectEqual("count before the mark", count.before, before, at, bufferSize);
        expectEqual("count at the mark", count.atMark, atMark, at, bufferSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A file in memory: a real descriptor that pread reads, without touching the disk.
    g_file = ::memfd_create("tarvel-pattern-search", MFD_CLOEXEC);
    if (g_file < 0) {
        std::perror("memfd_create");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    constexpr std::size_t MaxHoles = 8;
    std::int64_t header[8 + 2 * MaxHoles];
    fuzz::readNumbers(input.line(), header, std::size(header), 0);
    const std::int64_t mode = std::clamp<std::int64_t>(header[0], 0, 2);
    const std::int64_t encoding = std::clamp<std::int64_t>(header[1], 0, 4);
    const std::int64_t direction = std::clamp<std::int64_t>(header[2], 0, 2);
    const std::int64_t at = header[3];
    const std::int64_t bufferSize = header[4] >= 1 && header[4] <= 1024 ? header[4] : 8;
    const std::string_view text =
        input.take(static_cast<std::size_t>(std::clamp<std::int64_t>(header[5], 0, 64)));
    const std::int64_t readLimit = std::clamp<std::int64_t>(header[6], 0, 1024);
    const bool sizeKnown = header[7] != 0;
    std::string file(input.rest());
    std::vector<std::pair<std::int64_t, std::int64_t>> holes =
        fuzz::layOutHoles(file, header + 8, MaxHoles);

    const SearchPattern pattern = patternOf(mode, encoding, text);
    // Every start by the pattern's own rule; none for a pattern longer than a pass, which
    // cannot be held (the window's passes are far longer than any text the field takes).
    std::vector<std::int64_t> starts;
    const auto m = static_cast<std::int64_t>(pattern.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(file.data());
    for (std::int64_t p = 0; m > 0 && m <= bufferSize && p + m <= std::ssize(file); ++p) {
        if (pattern.matchesAt(bytes + p)) {
            starts.push_back(p);
        }
    }

    // Exactly bufferSize bytes, so that a pass writing past its buffer is caught.
    const auto buffer = std::make_unique<char[]>(static_cast<std::size_t>(bufferSize));
    tarvel::test::LaidOutSource source(file, std::move(holes));
    source.readLimit = readLimit;
    source.knowsSize = sizeKnown;
    check("past holes", source, direction, at, pattern, buffer.get(), bufferSize, starts);
    if (::ftruncate(g_file, 0) != 0 ||
        ::pwrite(g_file, file.data(), file.size(), 0) != static_cast<ssize_t>(file.size())) {
        std::perror("cannot write the file in memory");
        std::abort();
    }
    tarvel::FileSearchSource real(g_file);
    check("in the file", real, direction, at, pattern, buffer.get(), bufferSize, starts);

    // Exactly the bytes from `at`, so that a kernel reading past them is caught.
    const std::int64_t start = std::clamp<std::int64_t>(at, 0, std::ssize(file));
    const std::int64_t rest = std::ssize(file) - start;
    const auto searched = std::make_unique<char[]>(static_cast<std::size_t>(rest));
    std::copy_n(file.data() + start, rest, searched.get());
    std::int64_t expected = -1;
    for (std::int64_t p = start; m > 0 && p + m <= std::ssize(file); ++p) {
        if (pattern.matchesAt(bytes + p)) {
            expected = p;
            break;
        }
    }
    static const std::vector<const tarvel::ScanKernels*> kernelSets =
        tarvel::availableScanKernels();
    for (const tarvel::ScanKernels* kernels : kernelSets) {
        const std::int64_t hit =
            tarvel::PatternScanner(pattern, *kernels).find(searched.get(), rest);
        expectEqual(kernels->name, hit < 0 ? -1 : start + hit, expected, at, rest);
    }
    return 0;
}
