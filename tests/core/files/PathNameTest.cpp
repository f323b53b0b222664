// Names made absolute from a folder: a name from the command line must keep naming the same file
// when it is stored and read again from another folder.
#include "files/PathName.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(PathName, AbsoluteNameJoinsARelativeNameToItsFolder) {
    const struct {
        const char* name;
        const char* folder;
        const char* expected;
    } rows[] = {
        {"f10000.bin", "/home/u/data", "/home/u/data/f10000.bin"},
        {"f10000.bin", "/home/u/data/", "/home/u/data/f10000.bin"},
        {"f10000.bin", "/", "/f10000.bin"},
        {"sub/f.bin", "/d", "/d/sub/f.bin"},
        {"./f.bin", "/d", "/d/f.bin"},
        {".//./f.bin", "/d", "/d/f.bin"},
        {"../f.bin", "/d/e", "/d/e/../f.bin"},  // ".." is left: the folder may be a link
        {".hidden", "/d", "/d/.hidden"},
        {"-", "/d", "/d/-"},
        {"caf\xe9.bin", "/d\xff", "/d\xff/caf\xe9.bin"},  // bytes stay bytes
        {"/abs/f.bin", "/d", "/abs/f.bin"},
        {"f.bin", "", "f.bin"},  // no folder to be had: the name as given
        {"", "/d", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " from " + row.folder);
        EXPECT_EQ(absoluteName(row.name, row.folder), row.expected);
    }
}

}  // namespace
}  // namespace tarvel
