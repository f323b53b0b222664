#pragma once

#include "RecordingWindow.h"
#include "TempDir.h"
#include "engine/RegionEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tarvel::test {

// An engine with its work buffer, a recording window and a temporary folder for source files.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() { engine.adoptWorkBuffer(allocateWorkBuffer()); }
    ~EngineFixture() override { engine.closeSource(); }

    // Types the name of a new file of `size` pattern bytes into the file-name field.
    std::string openPatternFile(const std::string& name, std::int64_t size) {
        const std::string path = dir.write(name, patternBytes(size));
        engine.fileName().userEdit(path);
        return path;
    }

    // The bytes [offset, offset + count) of a pattern file, as the view shows them.
    static std::string patternSlice(std::int64_t offset, std::int64_t count) {
        return patternBytes(offset + count).substr(static_cast<std::size_t>(offset));
    }

    // The log reduced to what a cascade is about: label writes and refreshes, in order.
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        for (const auto& entry : window.log) {
            if (entry == "busy") {
                out.push_back("refresh");
            } else if (entry.rfind("OffsetLabel=", 0) == 0 || entry.rfind("SizeLabel=", 0) == 0) {
                out.push_back(entry);
            }
        }
        return out;
    }

    const RegionState& state() const { return engine.state(); }
    SpinFieldModel& offsetEdit() { return engine.offsetEdit(); }
    SpinFieldModel& sizeEdit() { return engine.sizeEdit(); }

    TempDir dir;
    RecordingWindow window;
    RegionEngine engine{window};
};

}  // namespace tarvel::test
