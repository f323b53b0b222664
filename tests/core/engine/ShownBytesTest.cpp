// The bytes of the region shown as the file holds them, for the hexadecimal view: zero bytes and
// blanks told apart, offsets within the text shown.
#include "SaveFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

class ShownBytesTest : public test::SaveFixture {};

TEST_F(ShownBytesTest, ZeroBytesAndBlanksAreToldApart) {
    using std::string_literals::operator""s;
    const std::string bytes = "MZ\0 \0\0 x\x90 \0end"s;
    openSource(bytes);
    // The size first: a region of the default size would pull the offset back to the start.
    sizeEdit().setValue(12);
    offsetEdit().setValue(1);
    ASSERT_EQ(engine.shownOffset(), 1);
    std::string out(20, '?');
    ASSERT_EQ(engine.readShownBytes(0, out.data(), 20), 12);
    EXPECT_EQ(out.substr(0, 12), bytes.substr(1, 12));
    EXPECT_EQ(engine.readShownBytes(10, out.data(), 5), 2) << "clamped to the text's end";
    EXPECT_EQ(out.substr(0, 2), bytes.substr(11, 2));
    EXPECT_EQ(engine.readShownBytes(13, out.data(), 5), 0);
}

}  // namespace
}  // namespace tarvel
