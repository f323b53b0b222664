#pragma once

// What the tests of following the open file share: a source fixture that opens a pattern file at
// a region.
#include "SourceFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tarvel::test {

class SourceFollow : public SourceFixture {
protected:
    // Opens a pattern file of `size` bytes as "source" and moves the region to `offset`.
    std::string openAt(std::int64_t size, std::int64_t offset) {
        const std::string path = openPatternFile("source", size);
        offsetEdit().setValue(offset);
        EXPECT_EQ(state().RegionOffset, offset);
        window.clearLog();
        return path;
    }
};

}  // namespace tarvel::test
