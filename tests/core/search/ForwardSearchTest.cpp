// The forward search: the handler's effects on the region and the fields, and the scan's match
// rule across passes.
#include "EngineFixture.h"
#include "engine/UserMessages.h"
#include "files/FileIo.h"
#include "search/ForwardSearch.h"
#include "search/PatternScanner.h"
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

using test::patternBytes;
using test::TempDir;

const std::string& NotFound = messages::TextNotFound;
const std::string& EnterText = messages::EnterSearchText;

// `bytes` with `text` written over it at `at`.
std::string withText(std::string bytes, std::int64_t at, std::string_view text) {
    bytes.replace(static_cast<std::size_t>(at), text.size(), text);
    return bytes;
}

// A file of `size` zero bytes that takes no disk space, with `text` at `at`. Empty when the
// file system cannot hold such a file.
std::string sparseFile(const TempDir& dir, std::int64_t size, std::int64_t at,
                       std::string_view text) {
    const std::string path = dir.file("sparse");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return {};
    }
    const bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                    ::pwrite(fd, text.data(), text.size(), static_cast<off_t>(at)) ==
                        static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok ? path : std::string();
}

class SearchBtnClickTest : public test::EngineFixture {
protected:
    // Opens `path` and forgets what the open did, so each test sees only the search.
    void open(const std::string& path) {
        engine.fileName().userEdit(path);
        ASSERT_TRUE(state().FileOpened) << path;
        window.clearLog();
    }
    void search(std::string_view text) { engine.SearchBtnClick(std::string(text)); }
};

TEST_F(SearchBtnClickTest, BlankInTheTextMatchesAZeroByte) {
    open(dir.write("source", withText(patternBytes(100), 20, std::string_view("a\0b", 3))));
    search("a b");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 20);
    EXPECT_EQ(offsetEdit().text(), "20");
    EXPECT_EQ(window.viewText.substr(0, 3), "a b");
}

TEST_F(SearchBtnClickTest, OccurrenceOnlyBeforeTheOffsetIsNotFound) {
    open(dir.write("source", withText(patternBytes(5000), 100, "needle")));
    offsetEdit().setValue(2000);
    window.clearLog();
    search("needle");
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "idle", "message:" + NotFound}));
    EXPECT_EQ(state().RegionOffset, 2000);
    EXPECT_EQ(state().RegionSize, 1000);
    EXPECT_EQ(offsetEdit().text(), "2000");
    EXPECT_EQ(sizeEdit().text(), "1000");
}

TEST_F(SearchBtnClickTest, OccurrenceAtTheOffsetChangesNothingAndIsFoundAgain) {
    const std::string bytes = withText(patternBytes(5000), 2000, "needle");
    open(dir.write("source", bytes));
    offsetEdit().setValue(2000);
    for (int click = 1; click <= 2; ++click) {
        SCOPED_TRACE(click);
        window.clearLog();
        search("needle");
        // Only the search's own busy cursor: no message, no refresh of the view.
        EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "idle"}));
        EXPECT_EQ(state().RegionOffset, 2000);
        EXPECT_EQ(offsetEdit().text(), "2000");
        EXPECT_EQ(window.viewText, bytes.substr(2000, 1000));
    }
}

TEST_F(SearchBtnClickTest, HitNearTheEndShortensTheRegionToTheRestOfTheFile) {
    const std::string bytes = withText(patternBytes(5000), 4500, "needle");
    open(dir.write("source", bytes));
    search("needle");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, 4500);
    EXPECT_EQ(state().RegionSize, 500);
    EXPECT_EQ(offsetEdit().text(), "4500");
    EXPECT_EQ(sizeEdit().text(), "500");
    EXPECT_EQ(sizeEdit().maxValue(), 500);
    EXPECT_EQ(window.text(WindowPort::Text::OffsetLabel), "(Hex : 00001194)");
    EXPECT_EQ(window.text(WindowPort::Text::SizeLabel), "(Hex : 000001F4)");
    EXPECT_EQ(window.viewText, bytes.substr(4500));
}

// Occurrences past and across the work buffer's length from where the search starts: the file is
// read in pieces that fit the buffer, and nothing may be lost between two of them.
TEST_F(SearchBtnClickTest, FindsOccurrencesBeyondAndAcrossTheWorkBuffersLength) {
    struct Case {
        const char* what;
        std::int64_t at;
    };
    for (const Case c :
         {Case{"beyond it", WorkBufferSize + 700}, Case{"across it", WorkBufferSize - 3}}) {
        SCOPED_TRACE(c.what);
        const std::string path = sparseFile(dir, WorkBufferSize + 2000, c.at, "needle");
        ASSERT_FALSE(path.empty());
        engine.fileName().userEdit(dir.file("none"));
        open(path);
        offsetEdit().setValue(0);
        window.clearLog();
        search("needle");
        EXPECT_TRUE(window.messages.empty());
        EXPECT_EQ(state().RegionOffset, c.at);
        EXPECT_EQ(offsetEdit().text(), std::to_string(c.at));
        EXPECT_EQ(window.viewText.substr(0, 6), "needle");
    }
}

TEST_F(SearchBtnClickTest, FindsTheTrueOffsetBeyondFourGiB) {
    constexpr std::int64_t Size = 5LL << 30;
    constexpr std::int64_t At = Size - 100;
    const std::string path = sparseFile(dir, Size, At, "needle");
    if (path.empty()) {
        GTEST_SKIP() << "the temporary folder cannot hold a sparse file of 5 GiB";
    }
    open(path);
    // Start two passes before the end rather than read 5 GiB of zeros.
    offsetEdit().setValue(Size - 15'000'000);
    search("needle");
    EXPECT_TRUE(window.messages.empty());
    EXPECT_EQ(state().RegionOffset, At);
    EXPECT_EQ(state().RegionSize, 100);
    EXPECT_EQ(offsetEdit().text(), "5368709020");
    EXPECT_EQ(window.viewText, "needle" + std::string(94, ' '));
}

TEST_F(SearchBtnClickTest, NothingIsFoundInAnEmptyFile) {
    open(dir.write("empty", ""));
    search("a");
    EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
}

TEST_F(SearchBtnClickTest, LeftoversOfALongerFileAreNotSearched) {
    open(dir.write("long", withText(patternBytes(5000), 3000, "needle")));
    search("needle");
    ASSERT_EQ(state().RegionOffset, 3000);
    open(dir.write("short", patternBytes(1000)));
    search("needle");
    EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
}

TEST_F(SearchBtnClickTest, TextWithoutAByteInTheViewsCodePageIsNotFound) {
    open(dir.write("source", patternBytes(5000)));
    offsetEdit().setValue(2000);
    window.clearLog();
    engine.SearchBtnClick(std::nullopt);
    EXPECT_EQ(window.messages, std::vector<std::string>{NotFound});
    EXPECT_EQ(state().RegionOffset, 2000);
    EXPECT_EQ(window.viewReplacements, 0);
}

TEST_F(SearchBtnClickTest, EmptyTextAsksForATextWithOrWithoutAFile) {
    search("");
    EXPECT_EQ(window.log, std::vector<std::string>{"message:" + EnterText});
    open(dir.write("source", patternBytes(5000)));
    search("");
    EXPECT_EQ(window.log, std::vector<std::string>{"message:" + EnterText});
    EXPECT_EQ(state().RegionOffset, 0);
}

TEST_F(SearchBtnClickTest, WithoutAnOpenFileNothingHappensAtAll) {
    search("needle");
    EXPECT_TRUE(window.log.empty());
    open(dir.write("source", withText(patternBytes(5000), 100, "needle")));
    engine.fileName().userEdit(dir.file("missing"));
    ASSERT_FALSE(state().FileOpened);
    window.clearLog();
    search("needle");
    EXPECT_TRUE(window.log.empty());
    EXPECT_EQ(state().RegionOffset, 0);
}

// A window that cancels every search as soon as it starts, as the user's "Отмена" does.
class CancellingWindow : public test::RecordingWindow {
public:
    std::optional<std::int64_t> runSearch(const SearchScan& scan,
                                          std::int64_t restOfFile) override {
        log.push_back("search of " + std::to_string(restOfFile));
        SearchControl control;
        control.cancelRequested = true;
        return scan(control);
    }
};

TEST(SearchBtnClickCancel, ACancelledSearchChangesNothingAndSaysNothing) {
    TempDir dir;
    CancellingWindow window;
    RegionEngine engine(window);
    engine.adoptWorkBuffer(allocateWorkBuffer());
    engine.fileName().userEdit(dir.write("source", withText(patternBytes(5000), 4500, "needle")));
    engine.offsetEdit().setValue(1000);
    window.clearLog();
    engine.SearchBtnClick(std::string("needle"));
    EXPECT_EQ(window.log, (std::vector<std::string>{"busy", "search of 4000", "idle"}));
    EXPECT_EQ(engine.state().RegionOffset, 1000);
    EXPECT_EQ(engine.state().RegionSize, 1000);
    EXPECT_EQ(engine.offsetEdit().text(), "1000");
    EXPECT_FALSE(engine.searchRunning());
    engine.closeSource();
}

// An open file that the scan reads; closed at the end.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path) : m_handle(fileio::openReadOnly(path)) {}
    ~ReadOnlyFile() { fileio::close(m_handle); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    int handle() const { return m_handle; }

private:
    int m_handle;
};

std::int64_t findInFile(const std::string& path, std::int64_t from, std::string_view pattern,
                        std::int64_t bufferSize) {
    ReadOnlyFile file(path);
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    return findForward(file.handle(), from, pattern, buffer.data(), bufferSize);
}

// A row of the scan rule. In `markup`, "~" stands for a zero byte and "{" marks where the first
// occurrence at or after `from` begins ("}" only closes it for the reader); a row without "{"
// expects no occurrence.
struct ScanCase {
    std::string_view markup;
    std::string_view pattern;
    std::int64_t from = 0;
};

const ScanCase ScanCases[] = {
    {"xx{a~b}yy", "a b"},
    {"xx{a b}yy", "a b"},
    {"a\tb{a b}", "a b"},
    {"a~~b{a~b}", "a b"},
    {"x{~ ~}", "   "},
    {"ABC", "abc"},
    {"ABC{abc}", "abc"},
    {"\xC0\xC1\xC2{\xE0\xE1\xE2}", "\xE0\xE1\xE2"},
    {"a\rb{\r\n}", "\r\n"},
    {"{abc}abc", "abc"},
    {"ababa{abc}", "abc"},
    {"aaa{aab}", "aab"},
    {"xy{z}", "z"},
    {"ab", "abc"},
    {"", "a"},
    {"abc{abc}", "abc", 1},
    {"abc{abc}", "abc", 3},
    {"abcab", "abc", 1},
    {"abc", "abc", 10},
};

TEST(FindForwardTest, FollowsTheMatchRuleWhateverThePassLength) {
    TempDir dir;
    for (const ScanCase& c : ScanCases) {
        std::string bytes;
        std::int64_t expected = -1;
        for (const char m : c.markup) {
            if (m == '{') {
                expected = static_cast<std::int64_t>(bytes.size());
            } else if (m != '}') {
                bytes += m == '~' ? '\0' : m;
            }
        }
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
                EXPECT_EQ(findInFile(path, from, c.pattern, bufferSize), found)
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
        EXPECT_EQ(findInFile(path, 0, "abcde", 7), at);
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
                        findForward(source.handle(), from, text, buffer.data(), WorkBufferSize), at)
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
    EXPECT_EQ(findForward(file.handle(), 300, "needle", buffer.data(), 4096, &control), -1);
    EXPECT_EQ(control.searched.load(), 100'000 - 300);
    control.cancelRequested = true;
    EXPECT_EQ(findForward(file.handle(), 0, "xxx", buffer.data(), 4096, &control), SearchCancelled);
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
// found, one in the first stretch wins over one in the second, a failed read in the first finds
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
                EXPECT_EQ(find(from, text), at) << m << " bytes from " << from << " at " << at;
                place(at, text, '.');
            }
        }
        const std::string text = "needle";
        place(middle - 3000, text);
        place(middle + 10, text);
        EXPECT_EQ(find(from, text), middle - 3000) << "the first stretch's, found later";
        place(middle - 3000, text, '.');
        EXPECT_EQ(find(from, text), middle + 10) << "the second stretch's alone";
        place(middle + 10, text, '.');

        SearchControl control;
        EXPECT_EQ(find(from, text, &control), -1);
        EXPECT_EQ(control.searched.load(), size - from) << "the progress counts each byte once";
        control.cancelRequested = true;
        EXPECT_EQ(find(from, "..", &control), SearchCancelled);
    }

    place(size - 6, "needle");
    StringSource failing(bytes);
    failing.failFrom = 1000;
    failing.failTo = 1001;
    EXPECT_EQ(findForward(failing, 0, "needle", buffer.data(), WorkBufferSize), -1)
        << "a failed read before the hit, as in one stretch";
    place(100, "needle");
    failing.failFrom = size - 10;
    failing.failTo = size;
    EXPECT_EQ(findForward(failing, 0, "needle", buffer.data(), WorkBufferSize), 100)
        << "a hit before the failed read, as in one stretch";
}

TEST(FindForwardTest, AFailedReadFindsNothing) {
    char buffer[16];
    EXPECT_EQ(findForward(-1, 0, "abc", buffer, std::int64_t{16}), -1);
}

// The match rule applied to the whole rest of the file at once.
std::int64_t naiveFind(const std::string& bytes, std::int64_t from, std::string_view pattern) {
    const auto n = static_cast<std::int64_t>(bytes.size());
    const auto m = static_cast<std::int64_t>(pattern.size());
    for (std::int64_t p = from; p + m <= n; ++p) {
        bool match = true;
        for (std::int64_t i = 0; i < m && match; ++i) {
            const char b = bytes[static_cast<std::size_t>(p + i)];
            match = (b == '\0' ? ' ' : b) == pattern[static_cast<std::size_t>(i)];
        }
        if (match) {
            return p;
        }
    }
    return -1;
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
                EXPECT_EQ(findInFile(path, from, pattern, bufferSize), expected)
                    << "file " << file << ", pattern \"" << pattern << "\", from " << from
                    << ", passes of " << bufferSize;
            }
        }
    }
    // Both outcomes must have been exercised for the comparison to mean anything.
    EXPECT_GT(found, 100);
    EXPECT_GT(missed, 50);
}

// The scan tests the text's rarest byte alone first and both filter bytes only near it, for
// longer or shorter stretches as that byte proves common or rare. Whatever it skips, the first
// occurrence must be the one a byte-by-byte comparison finds, in long runs of bytes where the
// rarest byte is very rare, rare, common or nearly everywhere.
TEST(FindForwardTest, TheScanFindsTheFirstOccurrenceHoweverRareTheRarestByteIs) {
    std::mt19937 random(20261217);
    const std::string common = "etaoin s\n";
    std::uniform_int_distribution<std::size_t> pickCommon(0, common.size() - 1);
    int found = 0;
    int missed = 0;
    for (const double density : {0.0002, 0.005, 0.1, 0.9}) {
        std::bernoulli_distribution rare(density);
        std::string bytes(64 * 1024, '\0');
        for (char& b : bytes) {
            b = rare(random) ? 'Q' : common[pickCommon(random)];
        }
        const auto n = static_cast<std::int64_t>(bytes.size());
        std::uniform_int_distribution<std::int64_t> pickAt(0, n - 1);
        std::uniform_int_distribution<std::int64_t> pickLength(2, 24);
        for (int trial = 0; trial < 80; ++trial) {
            const std::int64_t length = pickLength(random);
            // Half cut from the bytes, so they occur; half made up, holding the rare byte.
            std::string pattern;
            if (trial % 2 == 0) {
                const std::int64_t at = std::min(pickAt(random), n - length);
                pattern =
                    bytes.substr(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
            } else {
                for (std::int64_t i = 0; i < length; ++i) {
                    pattern += common[pickCommon(random)];
                }
                pattern[static_cast<std::size_t>(pickAt(random) % length)] = 'Q';
            }
            const std::int64_t from = pickAt(random) / 4;
            const std::int64_t expected = naiveFind(bytes, from, pattern);
            ++(expected < 0 ? missed : found);
            const std::int64_t hit = PatternScanner(pattern).find(bytes.data() + from, n - from);
            EXPECT_EQ(hit < 0 ? -1 : from + hit, expected)
                << "density " << density << ", pattern \"" << pattern << "\", from " << from;
        }
    }
    EXPECT_GT(found, 150);
    EXPECT_GT(missed, 50);
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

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
                  naiveFind(bytes, c.from, c.pattern));
        if (fileHasHoles) {
            EXPECT_LE(source.bytesRead, 2 * 4096);
        }
    }
    if (!fileHasHoles) {
        std::cout << "the temporary folder keeps no holes: only the results were checked\n";
    }
    // A text of blanks only occurs in any hole and is looked for in every byte.
    EXPECT_EQ(findInFile(path, 100, "    ", 4096), 4096);
}

}  // namespace
}  // namespace tarvel
