// The two field models: reading the spin field's value, its range rule, writes and steps; reading
// and assigning the file name.
#include "TempDir.h"
#include "engine/FileNameFieldModel.h"
#include "engine/SpinFieldModel.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <limits>
#include <string>

namespace tarvel {
namespace {

// Leading blanks are skipped but trailing ones make the text invalid. A decimal takes one sign at
// most, and a number after '$' takes none. Hex digits are read as a 64-bit pattern, so sixteen F's
// give -1, while a seventeenth significant digit is refused; leading zeros do no harm.
TEST(SpinFieldValue, ReadsTheNumberTheTextSpells) {
    const struct {
        const char* text;
        bool valid;
        std::int64_t value;
    } rows[] = {
        {"0", true, 0},
        {"1000", true, 1000},
        {"  42", true, 42},
        {"+7", true, 7},
        {"-1000", true, -1000},
        {"$3E8", true, 1000},
        {"$ff", true, 255},
        {"$00000000FFFFFFFF", true, 4294967295LL},
        {"$FFFFFFFFFFFFFFFF", true, -1},
        {"9223372036854775807", true, 9223372036854775807LL},
        {"-9223372036854775808", true, std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", false, 0},
        {"$1FFFFFFFFFFFFFFFF", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"+-5", false, 0},
        {"--5", false, 0},
        {"5 ", false, 0},
        {"5a", false, 0},
        {"$", false, 0},
        {"$-5", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
    };
    for (const auto& row : rows) {
        std::int64_t value = 0;
        EXPECT_EQ(parseSpinValue(row.text, value), row.valid) << row.text;
        // For a text that is no number only the return value is checked, not what is left in
        // value.
        if (row.valid) {
            EXPECT_EQ(value, row.value) << row.text;
        }
    }
    EXPECT_EQ(SpinFieldModel("abc", 1, 100, 10).value(), 1) << "no number reads as MinValue";
    EXPECT_EQ(SpinFieldModel("500", 1, 100, 10).value(), 500) << "reading does not limit";
}

// The lower bound is tried first, and its result is not checked against the upper one. With the
// inverted range 1..0, -3 is below 1 and becomes 1, while 1 is not below 1 but is above 0 and
// becomes 0.
TEST(SpinFieldRange, LimitsByTheRangeRule) {
    const struct {
        std::int64_t min, max, v, limited;
    } rows[] = {
        {0, 4999, -5, 0},     {0, 4999, 6000, 4999}, {0, 4999, 10, 10},
        {0, 0, -1000, -1000}, {0, 0, 7000, 7000},  // equal bounds: no limit at all
        {1, 0, -3, 1},        {1, 0, 1, 0},          {1, 0, 5000, 0},  // inverted range
    };
    for (const auto& row : rows) {
        SpinFieldModel field("0", row.min, row.max, 1000);
        EXPECT_EQ(field.limit(row.v), row.limited) << row.min << ".." << row.max << " " << row.v;
    }
}

// The field starts with the text 1000, a range of 1 to 10,000,000 and a step of 1000; changes
// counts the calls of its handler.
struct CountingField : ::testing::Test {
    SpinFieldModel field{"1000", 1, 10'000'000, 1000};
    int changes = 0;
    void SetUp() override {
        field.setOnChange([this] { ++changes; });
    }
};

TEST_F(CountingField, WriteFiresOnlyWhenTheTextChanges) {
    // This is the text the field already holds, so nothing fires. The two writes below go past the
    // upper and the lower bound and are stored as the bound itself.
    field.setValue(1000);
    EXPECT_EQ(changes, 0);
    field.setValue(20'000'000);
    EXPECT_EQ(field.text(), "10000000");
    EXPECT_EQ(changes, 1);
    field.setValue(-4);
    EXPECT_EQ(field.text(), "1");
    EXPECT_EQ(changes, 2);
}

// A new bound is not applied to the text at once, so the field may hold a number above its maximum
// until a later write, or leaving the field, limits it.
TEST_F(CountingField, WritingMaxValueLeavesTheTextAlone) {
    field.setMaxValue(500);
    EXPECT_EQ(field.text(), "1000");
    EXPECT_EQ(changes, 0);
}

TEST_F(CountingField, StepsFireOnceAfterTheirWriteAndNotAtABound) {
    std::string textSeenByHandler;
    // This handler takes the place of the fixture's one; were both called, the count below would
    // be 2. It copies the text during the call, which shows that the write comes before the
    // notice.
    field.setOnChange([&] {
        ++changes;
        textSeenByHandler = field.text();
    });
    field.stepUp();
    EXPECT_EQ(textSeenByHandler, "2000");
    field.setMaxValue(2000);
    field.stepUp();
    EXPECT_EQ(changes, 1) << "2000 + 1000 limited to 2000 changes nothing";
    // From 2000 the first step gives 1000. The second would give 0 and is limited to 1, and the
    // third is limited to 1 again and fires nothing. Two changes are added to the one before.
    field.stepDown();
    field.stepDown();
    field.stepDown();
    EXPECT_EQ(field.text(), "1");
    EXPECT_EQ(changes, 3);
}

// Steps past the 64-bit range stop at the edge they pass, whatever the increment's sign.
TEST(SpinFieldStep, StopsAtTheEdgeOfThe64BitRangeItPasses) {
    constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Stepping down by the smallest value adds 2^63: from -5 that is 2^63 - 5, or max - 4, which
    // still fits, but from 5 it passes the upper edge and stops at max. Negating the increment
    // first would itself overflow here.
    const struct {
        std::int64_t start, increment;
        bool up;
        std::int64_t reached;
    } rows[] = {
        {max - 5, 1000, true, max},   {min + 5, 1000, false, min}, {min + 5, -1000, true, min},
        {max - 5, -1000, false, max}, {-5, min, false, max - 4},   {5, min, false, max},
        {-5, min, true, min},         {-5, max, true, max - 5},
    };
    for (const auto& row : rows) {
        // Equal bounds switch the range rule off, so only the 64-bit edges can stop a step.
        SpinFieldModel field(std::to_string(row.start), 0, 0, row.increment);
        row.up ? field.stepUp() : field.stepDown();
        EXPECT_EQ(field.value(), row.reached)
            << row.start << (row.up ? " + " : " - ") << row.increment;
    }
}

TEST_F(CountingField, TypingIsReadUnlimitedAndLeavingCorrectsIt) {
    field.setMaxValue(1000);
    field.userEdit("2000");
    EXPECT_EQ(field.value(), 2000);
    EXPECT_EQ(changes, 1);
    // Typing left 2000 above the maximum of 1000. Leaving writes the limited value, and that write
    // counts as a change of its own.
    field.leave();
    EXPECT_EQ(field.text(), "1000");
    EXPECT_EQ(changes, 2);
    // The third change is this edit. Leaving adds none, since the text spells no number and is not
    // rewritten.
    field.userEdit("");
    field.leave();
    EXPECT_EQ(field.text(), "") << "an empty text reads as MinValue and stays";
    EXPECT_EQ(changes, 3);
}

// The last two accepted characters are backspace and delete. The filter is narrower than the
// parser: a blank or '$' cannot be typed, though parseSpinValue reads "  42" and "$3E8".
TEST(SpinFieldTyping, AcceptsDigitsSignsAndControlKeysOnly) {
    for (const char c : std::string("0123456789+-\b\x7f")) {
        EXPECT_TRUE(SpinFieldModel::acceptsTypedChar(c)) << int(c);
    }
    for (const char c : std::string("a $.,")) {
        EXPECT_FALSE(SpinFieldModel::acceptsTypedChar(c)) << c;
    }
}

// Quotes keep blanks inside a word and are dropped themselves. They may open in the middle of a
// word, so /tmp/"a b"c d gives /tmp/a bc, and empty pairs before a word add nothing to it.
TEST(FirstCommandLineWord, SplitsAsACommandLine) {
    const struct {
        const char* text;
        const char* word;
    } rows[] = {
        {"/tmp/a.bin", "/tmp/a.bin"},
        {"/tmp/a.bin more words", "/tmp/a.bin"},
        {"\"/tmp/my file.bin\"", "/tmp/my file.bin"},
        {"\"/tmp/my file.bin\" tail", "/tmp/my file.bin"},
        {"   \t /tmp/x", "/tmp/x"},
        {"\"\"\"\"/tmp/x", "/tmp/x"},
        {"/tmp/\"a b\"c d", "/tmp/a bc"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(firstCommandLineWord(row.text), row.word) << row.text;
    }
}

struct FileNameField : ::testing::Test {
    test::TempDir dir;
    FileNameFieldModel field{"SourceFileName"};
    int changes = 0;
    void SetUp() override {
        field.setOnChange([this] { ++changes; });
    }
};

// Both files must exist, because the text as a whole is tried as a file first. The quoted text and
// the one with words after it name no file as they stand, so they are split like a command line
// and the first word is taken.
TEST_F(FileNameField, ReadsTheWholeTextOrItsFirstWord) {
    const std::string spaced = dir.write("my file.bin", "x");
    const std::string plain = dir.write("plain.bin", "x");
    field.userEdit(spaced);
    EXPECT_EQ(field.fileName(), spaced) << "a whole text that names a file is the name";
    field.userEdit('"' + spaced + '"');
    EXPECT_EQ(field.fileName(), spaced);
    field.userEdit(plain + " and more");
    EXPECT_EQ(field.fileName(), plain);
    EXPECT_EQ(changes, 3);
}

// The file need not exist to be assigned; only the form of the name is checked. Quotes are added
// because of the blanks, so that reading the text back as a first word gives the whole name.
TEST_F(FileNameField, AssignmentChecksAndQuotes) {
    const std::string spaced = dir.file("no such file.bin");
    field.setFileName(spaced);
    EXPECT_EQ(field.text(), '"' + spaced + '"');
    EXPECT_EQ(changes, 1);
    field.setFileName(spaced);
    EXPECT_EQ(changes, 1) << "the same text fires nothing";
    field.setFileName("");
    EXPECT_EQ(field.text(), "");
    // A refused name throws before the text is touched. The count stays at 2: the first assignment
    // and the emptying.
    for (const char* bad : {"/tmp/a[1].bin", "/tmp/a|b", "/tmp/<a>", "\"\"", "   "}) {
        EXPECT_THROW(field.setFileName(bad), InvalidFileName) << bad;
    }
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(changes, 2);
}

TEST_F(FileNameField, BrowseStartsInTheNamesFolder) {
    const std::string file = dir.write("a.bin", "x");
    field.userEdit(file);
    BrowseStart start = field.browseStart();
    EXPECT_EQ(start.initialDir, dir.path() + "/");
    EXPECT_EQ(start.fileName, file);
    // The closing slash leaves a folder and no file part, so the folder is kept and the proposed
    // name is empty.
    field.userEdit(dir.path() + "/");
    start = field.browseStart();
    EXPECT_EQ(start.fileName, "") << "a name without a file part proposes none";
    field.userEdit("a|b");
    start = field.browseStart();
    EXPECT_EQ(start.initialDir, dir.path() + "/") << "a bad name keeps what the dialog had";
}

TEST_F(FileNameField, ChoosingQuotesAndFiresOnlyOnChange) {
    const std::string spaced = dir.write("my file.bin", "x");
    field.choose(spaced);
    EXPECT_EQ(field.text(), '"' + spaced + '"');
    EXPECT_EQ(changes, 1);
    // The comparison is made with the quoted text, so choosing the same file again fires nothing.
    field.choose(spaced);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(field.browseStart().initialDir, dir.path() + "/");
}

}  // namespace
}  // namespace tarvel
