// The forward search's passes: occurrences at every place around the edges of passes, the search
// in two stretches, holes, cancelling, failed reads, and the result of one search over the whole
// rest of the file.
#include "SearchResults.h"
#include "SearchTestBytes.h"
#include "TempDir.h"
#include "files/FileHandle.h"
#include "files/OpenedSource.h"
#include "files/WorkBuffer.h"
#include "search/ForwardSearch.h"
#include "search/SearchSource.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tarvel {
namespace {

using test::naiveFind;
using test::patternHitAt;
using test::ScanCase;
using test::ScanCases;
using test::TempDir;
using test::withText;

// An open file that the scan reads; closed at the end.
class ReadOnlyFile : public fileio::FileHandle {
public:
    explicit ReadOnlyFile(const std::string& path) : FileHandle(fileio::openReadOnly(path)) {}
    int handle() const { return get(); }
};

SearchResult findInFile(const std::string& path, std::int64_t from, std::string_view pattern,
                        std::int64_t bufferSize) {
    ReadOnlyFile file(path);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    return findForward(file.handle(), from, pattern, buffer.data(), bufferSize);
}

TEST(FindForwardTest, FollowsTheMatchRuleWhateverThePassLength) {
    TempDir dir;
    for (const ScanCase& c : ScanCases) {
        const auto [bytes, expected] = c.parse();
        // Each row alone, and amid filler long enough for the scan's sixteen-byte steps.
        for (const std::int64_t filler : {0, 40}) {
            const std::string padding(static_cast<std::size_t>(filler), '.');
            const std::string path = dir.write("source", padding + bytes + padding);
            const std::int64_t from = c.from + filler;
            const std::int64_t found = expected < 0 ? -1 : expected + filler;
            const auto m = static_cast<std::int64_t>(c.pattern.size());
            for (const std::int64_t bufferSize : {m, m + 1, std::int64_t{7}, std::int64_t{4096}}) {
                if (bufferSize < m) {
                    continue;
                }
                EXPECT_EQ(findInFile(path, from, c.pattern, bufferSize),
                          patternHitAt(found, c.pattern.size()))
                    << "markup \"" << c.markup << "\", pattern \"" << c.pattern << "\", from "
                    << from << ", passes of " << bufferSize;
            }
        }
    }
}

TEST(FindForwardTest, FindsAnOccurrenceAtEveryPlaceAroundThePassBoundaries) {
    TempDir dir;
    for (std::int64_t at = 0; at <= 25; ++at) {
        const std::string path = dir.write("source", withText(std::string(30, 'x'), at, "abcde"));
        EXPECT_EQ(findInFile(path, 0, "abcde", 7), test::hitAt(at, 5));
    }
}

// With room in the buffer, the passes read whole pages of the file, so the first pass ends on a
// page boundary whatever the start, and each pass after it is SearchPassSize bytes long. An
// occurrence is found at every place around those edges, for a short text and for one longer
// than a page, whose carried tail reaches back over a page.
TEST(FindForwardTest, FindsAnOccurrenceAroundTheEdgesOfPassesOfWholePages) {
    TempDir dir;
    std::mt19937 random(20261217);
    std::string longText(SearchPageSize + 907, '\0');
    for (char& c : longText) {
        c = static_cast<char>('a' + random() % 26);
    }
    const std::int64_t fileSize = 3 * SearchPassSize;
    const std::string filler(static_cast<std::size_t>(fileSize), '.');
    std::vector<char> buffer(static_cast<std::size_t>(WorkBufferSize));
    for (const std::string& text : {std::string("abcde"), longText}) {
        const auto m = static_cast<std::int64_t>(text.size());
        for (const std::int64_t from : {std::int64_t{0}, std::int64_t{1}, SearchPageSize - 1,
                                        SearchPageSize + 7, std::int64_t{12345}}) {
            const std::int64_t firstEdge = from / SearchPageSize * SearchPageSize + SearchPassSize;
            for (const std::int64_t edge : {firstEdge, firstEdge + SearchPassSize}) {
                for (std::int64_t at = edge - m - 1; at <= edge + 1; at += m > 100 ? 301 : 1) {
                    std::string bytes = filler;
                    bytes.replace(static_cast<std::size_t>(at), text.size(), text);
                    const std::string file = dir.write("source", bytes);
                    ReadOnlyFile source(file);
                    EXPECT_EQ(
                        findForward(source.handle(), from, text, buffer.data(), WorkBufferSize),
                        test::hitAt(at, m))
                        << "text of " << m << " bytes from " << from << " at " << at;
                }
            }
        }
    }
}

TEST(FindForwardTest, StopsWhenAskedAndTellsHowFarItWent) {
    TempDir dir;
    const std::string path = dir.write("source", std::string(100'000, 'x'));
    ReadOnlyFile file(path);
    std::vector<char> buffer(4096);
    SearchControl control;
    EXPECT_EQ(findForward(file.handle(), 300, "needle", buffer.data(), 4096, &control),
              test::NothingFound);
    EXPECT_EQ(control.searched.load(), 100'000 - 300);
    control.cancelRequested = true;
    EXPECT_EQ(findForward(file.handle(), 0, "xxx", buffer.data(), 4096, &control),
              test::endedWith(SearchStatus::Cancelled));
}

// A string as a source that knows its size and may be read from two threads at once. Reads that
// reach into [failFrom, failTo) fail.
class StringSource : public SearchSource {
public:
    explicit StringSource(const std::string& bytes) : m_bytes(bytes) {}
    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override {
        if (offset < failTo && offset + count > failFrom) {
            return -1;
        }
        const std::int64_t n = std::clamp<std::int64_t>(size() - offset, 0, count);
        std::copy_n(m_bytes.data() + offset, n, buffer);
        return n;
    }
    std::int64_t dataFrom(std::int64_t offset) override { return offset; }
    std::int64_t holeFrom(std::int64_t) override { return size(); }
    std::int64_t size() override { return static_cast<std::int64_t>(m_bytes.size()); }

    std::int64_t failFrom = 0;
    std::int64_t failTo = 0;

private:
    const std::string& m_bytes;
};

// A long search goes in two stretches at once, split at a page near the middle of the rest of the
// file. Its result is the one search's over the whole rest: an occurrence across the split is
// found, one in the first stretch wins over one in the second, a failed read in the first says so
// nothing, and the progress adds up to the rest of the file once.
TEST(FindForwardTest, ASearchInTwoStretchesFindsWhatOneWouldFind) {
    if (std::thread::hardware_concurrency() < 2) {
        std::cout << "one core only: the search is not split, and this checks it in one stretch\n";
    }
    std::string bytes(static_cast<std::size_t>(SearchSplitSize + 5 * SearchPageSize + 123), '.');
    const auto size = static_cast<std::int64_t>(bytes.size());
    std::vector<char> buffer(static_cast<std::size_t>(WorkBufferSize));
    const auto place = [&](std::int64_t at, const std::string& text, char erase = 0) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            bytes[static_cast<std::size_t>(at) + i] = erase != 0 ? erase : text[i];
        }
    };
    const auto find = [&](std::int64_t from, const std::string& text,
                          SearchControl* control = nullptr) {
        StringSource source(bytes);
        return findForward(source, from, text, buffer.data(), WorkBufferSize, control);
    };
    std::string longText(SearchPageSize + 907, '\0');
    std::mt19937 random(20261217);
    for (char& c : longText) {
        c = static_cast<char>('a' + random() % 26);
    }
    for (const std::int64_t from : {std::int64_t{0}, std::int64_t{777}}) {
        const std::int64_t middle = (from + (size - from) / 2) / SearchPageSize * SearchPageSize;
        for (const std::string& text : {std::string("abcde"), longText}) {
            const auto m = static_cast<std::int64_t>(text.size());
            for (std::int64_t at = middle - m - 1; at <= middle + 1; at += m > 100 ? 301 : 1) {
                place(at, text);
                EXPECT_EQ(find(from, text), test::hitAt(at, m))
                    << m << " bytes from " << from << " at " << at;
                place(at, text, '.');
            }
        }
        const std::string text = "needle";
        place(middle - 3000, text);
        place(middle + 10, text);
        EXPECT_EQ(find(from, text), test::hitAt(middle - 3000, 6))
            << "the first stretch's, found later";
        place(middle - 3000, text, '.');
        EXPECT_EQ(find(from, text), test::hitAt(middle + 10, 6)) << "the second stretch's alone";
        place(middle + 10, text, '.');

        SearchControl control;
        EXPECT_EQ(find(from, text, &control), test::NothingFound);
        EXPECT_EQ(control.searched.load(), size - from) << "the progress counts each byte once";
        control.cancelRequested = true;
        EXPECT_EQ(find(from, "..", &control), test::endedWith(SearchStatus::Cancelled));
    }

    place(size - 6, "needle");
    StringSource failing(bytes);
    failing.failFrom = 1000;
    failing.failTo = 1001;
    EXPECT_EQ(findForward(failing, 0, "needle", buffer.data(), WorkBufferSize),
              test::endedWith(SearchStatus::ReadFailed))
        << "a failed read before the hit, as in one stretch";
    place(100, "needle");
    failing.failFrom = size - 10;
    failing.failTo = size;
    EXPECT_EQ(findForward(failing, 0, "needle", buffer.data(), WorkBufferSize), test::hitAt(100, 6))
        << "a hit before the failed read, as in one stretch";
}

TEST(FindForwardTest, AFailedReadIsNoMiss) {
    char buffer[16];
    EXPECT_EQ(findForward(-1, 0, "abc", buffer, std::int64_t{16}),
              test::endedWith(SearchStatus::ReadFailed));
}

TEST(FindForwardTest, EqualsASearchOfTheWholeRestOfTheFile) {
    TempDir dir;
    std::mt19937 random(20240601);
    // Few byte values, so that partial and whole occurrences are common and many straddle.
    const char alphabet[] = {'a', 'a', 'b', ' ', '\0'};
    std::uniform_int_distribution<int> pickByte(0, 4);
    int found = 0;
    int missed = 0;
    for (int file = 0; file < 6; ++file) {
        std::string bytes(std::uniform_int_distribution<std::size_t>(300, 2000)(random), '\0');
        for (char& b : bytes) {
            b = alphabet[pickByte(random)];
        }
        const std::string path = dir.write("source", bytes);
        const auto n = static_cast<std::int64_t>(bytes.size());
        // Short passes put many occurrences across boundaries; one long pass scans a whole file.
        for (const std::int64_t bufferSize : {7, 8, 13, 4096}) {
            for (int trial = 0; trial < 60; ++trial) {
                const auto longest = std::min<std::int64_t>(bufferSize, 16);
                const auto m = std::uniform_int_distribution<std::int64_t>(1, longest)(random);
                std::string pattern;
                for (std::int64_t i = 0; i < m; ++i) {
                    pattern += alphabet[pickByte(random) % 4];
                }
                const auto from = std::uniform_int_distribution<std::int64_t>(0, n)(random);
                const std::int64_t expected = naiveFind(bytes, from, pattern);
                ++(expected < 0 ? missed : found);
                EXPECT_EQ(findInFile(path, from, pattern, bufferSize),
                          patternHitAt(expected, pattern.size()))
                    << "file " << file << ", pattern \"" << pattern << "\", from " << from
                    << ", passes of " << bufferSize;
            }
        }
    }
    // Both outcomes must have been exercised for the comparison to mean anything.
    EXPECT_GT(found, 100);
    EXPECT_GT(missed, 50);
}

// A file source that counts the bytes it reads.
class CountingSource : public FileSearchSource {
public:
    using FileSearchSource::FileSearchSource;
    std::int64_t read(std::int64_t offset, char* buffer, std::int64_t count) override {
        const std::int64_t got = FileSearchSource::read(offset, buffer, count);
        bytesRead += std::max<std::int64_t>(got, 0);
        return got;
    }
    std::int64_t bytesRead = 0;
};

// Holes of a sparse file are skipped, yet an occurrence that reaches into a hole where the text
// has blanks at that end is found, as in a search that reads every zero byte.
TEST(FindForwardTest, SkipsHolesAndFindsOccurrencesAtTheirEdges) {
    constexpr std::int64_t MiB = 1 << 20;
    // Data at [0, 4 KiB), a hole to 2 MiB, data at [2 MiB, 2 MiB + 4 KiB), a hole to 4 MiB.
    std::string bytes(static_cast<std::size_t>(4 * MiB), '\0');
    const auto put = [&](std::int64_t at, std::string_view text) {
        bytes.replace(static_cast<std::size_t>(at), text.size(), text);
    };
    put(0, std::string(4096, '.'));
    put(2 * MiB, std::string(4096, '.'));
    put(4096 - 2, "ab");
    put(2 * MiB, "cd");
    put(2 * MiB + 4096 - 2, "ef");
    TempDir dir;
    const std::string path = dir.file("sparse");
    {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, 4 * MiB), 0);
        for (const std::int64_t at : {std::int64_t{0}, 2 * MiB}) {
            ASSERT_EQ(::pwrite(fd, bytes.data() + at, 4096, at), 4096);
        }
        ::close(fd);
    }
    struct Case {
        std::string_view pattern;
        std::int64_t from;
    };
    const Case cases[] = {
        {"ab", 0},        {"ab   ", 0},     {"b      ", 4000}, {"  cd", 100}, {"  cd..", 5000},
        {"ef    ", 4096}, {"ef ", 2 * MiB}, {"zz", 0},         {" c", 4096},  {"x", 0},
    };
    ReadOnlyFile file(path);
    const bool fileHasHoles = ::lseek(file.handle(), 0, SEEK_HOLE) < 4 * MiB;
    std::vector<char> buffer(static_cast<std::size_t>(WorkBufferSize));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern));
        CountingSource source(file.handle());
        EXPECT_EQ(findForward(source, c.from, c.pattern, buffer.data(), WorkBufferSize),
                  patternHitAt(naiveFind(bytes, c.from, c.pattern), c.pattern.size()));
        if (fileHasHoles) {
            EXPECT_LE(source.bytesRead, 2 * 4096);
        }
    }
    if (!fileHasHoles) {
        std::cout << "the temporary folder keeps no holes: only the results were checked\n";
    }
    // A text of blanks only occurs in any hole and is looked for in every byte.
    EXPECT_EQ(findInFile(path, 100, "    ", 4096), test::hitAt(4096, 4));
}

}  // namespace
}  // namespace tarvel
