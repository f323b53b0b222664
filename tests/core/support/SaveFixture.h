#pragma once

#include "EngineFixture.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvel::test {

// An engine with an open source file, saving through a dialog whose answers the test gives.
class SaveFixture : public EngineFixture {
protected:
    using Names = std::vector<std::string>;

    // Writes `bytes` as the file "source", opens it and forgets what the open did.
    void openSource(const std::string& bytes) {
        engine.fileName().userEdit(dir.write("source", bytes));
        ASSERT_TRUE(state().FileOpened);
        window.clearLog();
    }

    // Shows the region of the open file as the fields choose it.
    void chooseRegion(std::int64_t offset, std::int64_t size) {
        offsetEdit().setValue(offset);
        sizeEdit().setValue(size);
        ASSERT_EQ(state().RegionOffset, offset);
        ASSERT_EQ(state().RegionSize, size);
    }

    // Saves through the dialog, which answers `target`; the messages are those of this save.
    void saveTo(const std::string& target) {
        window.messages.clear();
        window.saveAnswers.push_back(target);
        engine.SaveBtnClick();
    }

    // The names in a folder, sorted: a temporary file left behind shows here.
    static Names entriesOf(const std::string& folder) {
        Names names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    Names folderEntries() const { return entriesOf(dir.path()); }

    // Where two byte strings first differ, or -1 when they are equal: a readable failure for
    // files of megabytes.
    static std::int64_t firstDifference(const std::string& a, const std::string& b) {
        const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
        if (ia == a.end() && ib == b.end()) {
            return -1;
        }
        return ia - a.begin();
    }
};

}  // namespace tarvel::test
