// The walk over a sparse file's data: the stretches it gives for every place a range may start
// and end (in data, in a hole, at the file's edges), with the size unknown, and where the system
// cannot tell where holes are.
#include "SparseFiles.h"
#include "SystemCallFaults.h"
#include "TempDir.h"
#include "files/DataWalk.h"
#include "files/FileHandle.h"
#include "files/FileHoles.h"
#include "files/OpenedSource.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>
#include <cerrno>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace tarvel {
namespace {

using Spans = std::vector<std::pair<std::int64_t, std::int64_t>>;

// Larger than any file system's block, so that every hole of the layouts is kept as one.
constexpr std::int64_t U = 64 * 1024;
constexpr std::int64_t FileSize = 8 * U;
constexpr std::int64_t NoEnd = DataWalk::NoEnd;

// Every stretch of data that a reader of [from, to) is sent to, in order, as a reader uses the
// walk: each read goes on where the last stretch ended, and a read at the file's end finds
// nothing more.
Spans walk(HoleMap& holes, std::int64_t from, std::int64_t to) {
    DataWalk stretches(holes, to);
    Spans spans;
    for (std::int64_t at = from; at < std::min(to, FileSize);) {
        const DataSpan span = stretches.from(at);
        if (span.start >= std::min(to, FileSize)) {
            break;
        }
        if (span.start < at || span.end <= span.start || span.end > to) {
            ADD_FAILURE() << "the stretch [" << span.start << ", " << span.end << ") lies outside ["
                          << at << ", " << to << ")";
            break;
        }
        spans.emplace_back(span.start, span.end);
        at = span.end;
    }
    return spans;
}

struct WalkCase {
    const char* name;
    std::vector<test::DataStretch> data;
    std::int64_t from;
    std::int64_t to;
    Spans expected;
};

// Data at both edges of the file, and holes at both edges.
const std::vector<test::DataStretch> Edges = {{0, U}, {7 * U, U}};
const std::vector<test::DataStretch> Inside = {{2 * U, U}, {5 * U, 2 * U}};

const WalkCase WalkCases[] = {
    {"data at both edges", Edges, 0, FileSize, {{0, U}, {7 * U, 8 * U}}},
    {"holes at both edges", Inside, 0, FileSize, {{2 * U, 3 * U}, {5 * U, 7 * U}}},
    {"starts in the hole at the start", Inside, U, FileSize, {{2 * U, 3 * U}, {5 * U, 7 * U}}},
    {"starts in a hole between", Inside, 3 * U + 100, FileSize, {{5 * U, 7 * U}}},
    {"starts in data", Inside, 2 * U + 100, FileSize, {{2 * U + 100, 3 * U}, {5 * U, 7 * U}}},
    {"starts where a hole starts", Inside, 3 * U, FileSize, {{5 * U, 7 * U}}},
    {"ends in a hole", Inside, 0, 4 * U, {{2 * U, 3 * U}}},
    {"ends in data", Inside, 0, 6 * U, {{2 * U, 3 * U}, {5 * U, 6 * U}}},
    {"ends where data starts", Inside, 0, 5 * U, {{2 * U, 3 * U}}},
    {"inside one hole", Inside, 3 * U, 5 * U, {}},
    {"in the hole at the end", Inside, 7 * U, FileSize, {}},
    {"a file of holes", {}, 0, FileSize, {}},
    {"a file of data", {{0, FileSize}}, 100, FileSize - 100, {{100, FileSize - 100}}},
    {"the size unknown, data at the end", Edges, 0, NoEnd, {{0, U}, {7 * U, 8 * U}}},
    {"the size unknown, a hole at the end", Inside, U, NoEnd, {{2 * U, 3 * U}, {5 * U, 7 * U}}},
};

class DataWalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::keepsHoles(dir.path())) {
            GTEST_SKIP()
                << "the temporary folder's file system keeps no holes that SEEK_DATA finds";
        }
    }
    fileio::FileHandle sparseFile(const std::vector<test::DataStretch>& data) {
        const std::string path = dir.file("sparse");
        ::unlink(path.c_str());
        EXPECT_TRUE(test::writeSparseFile(path, FileSize, data));
        return fileio::FileHandle(fileio::openReadOnly(path));
    }

    test::TempDir dir;
};

TEST_F(DataWalkTest, GivesEachStretchOfDataInTheRangeAndSkipsEveryHole) {
    for (const WalkCase& row : WalkCases) {
        SCOPED_TRACE(row.name);
        const fileio::FileHandle file = sparseFile(row.data);
        ASSERT_TRUE(file.isOpen());
        FileHoles holes(file.get());
        EXPECT_EQ(walk(holes, row.from, row.to), row.expected);
    }
}

// Where lseek knows no SEEK_DATA or SEEK_HOLE (an older kernel, a file system without them), the
// whole range is data: every byte is read, none is lost.
TEST_F(DataWalkTest, WhereTheSystemCannotTellWhereHolesAreTheWholeRangeIsData) {
    const fileio::FileHandle file = sparseFile(Inside);
    ASSERT_TRUE(file.isOpen());
    const struct {
        std::int64_t from;
        std::int64_t to;
        Spans expected;
    } rows[] = {
        {0, FileSize, {{0, FileSize}}},
        {U + 5, 4 * U, {{U + 5, 4 * U}}},
        {3 * U, NoEnd, {{3 * U, NoEnd}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        // SEEK_DATA and SEEK_HOLE, the two whences from SEEK_DATA on, refused as such a kernel
        // does.
        const int status = test::runWithFaults({{SYS_lseek, EINVAL, 2, 0, SEEK_DATA}}, [&] {
            FileHoles holes(file.get());
            return walk(holes, row.from, row.to) == row.expected ? 0 : 1;
        });
        if (status == test::FaultsUnavailable) {
            GTEST_SKIP() << "the system calls cannot be made to fail here";
        }
        EXPECT_EQ(status, 0) << "another walk than the whole range";
    }
}

}  // namespace
}  // namespace tarvel
