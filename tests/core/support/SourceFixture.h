#pragma once

#include "SaveFixture.h"

#include <cstdint>
#include <string>

namespace tarvel::test {

// An engine whose source a test changes or breaks, then refreshes, searches and saves as the
// user would.
class SourceFixture : public SaveFixture {
protected:
    // Opens `bytes` as the file "source" and shows the region [offset, offset + size).
    std::string openSourceAt(const std::string& bytes, std::int64_t offset, std::int64_t size) {
        const std::string path = dir.write("source", bytes);
        engine.fileName().userEdit(path);
        EXPECT_TRUE(state().FileOpened);
        sizeEdit().setValue(size);
        offsetEdit().setValue(offset);
        EXPECT_EQ(state().RegionOffset, offset);
        EXPECT_EQ(state().RegionSize, size);
        window.clearLog();
        return path;
    }

    // Refreshes the region at `offset` as the user would, by moving the offset field there; the
    // field is moved away first so that its text really changes.
    void refreshAt(std::int64_t offset) {
        window.clearLog();
        offsetEdit().setValue(offset + 1);
        offsetEdit().setValue(offset);
        ASSERT_EQ(state().RegionOffset, offset);
        ASSERT_GT(window.refreshes(), 0);
    }

    // Searches for `text`; the messages are those of this search.
    void search(const std::string& text) {
        window.messages.clear();
        engine.SearchBtnClick(text);
    }
};

}  // namespace tarvel::test
