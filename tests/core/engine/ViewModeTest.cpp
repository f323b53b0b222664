// The view mode's names in the settings file; any other name is no mode.
#include "engine/ViewMode.h"

#include <gtest/gtest.h>

namespace tarvel {
namespace {

TEST(ViewMode, NamesReadBackAndNothingElseIsAMode) {
    for (const ViewMode mode : {ViewMode::Text, ViewMode::Hex}) {
        EXPECT_EQ(viewModeFromName(viewModeName(mode)), mode);
    }
    EXPECT_EQ(viewModeName(ViewMode::Hex), "Hex");
    EXPECT_EQ(viewModeName(ViewMode::Text), "Text");
    for (const char* name : {"", "hex", "Bytes", "Hex "}) {
        EXPECT_FALSE(viewModeFromName(name)) << name;
    }
}

}  // namespace
}  // namespace tarvel
