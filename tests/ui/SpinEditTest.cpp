// The spin field on screen: keys, the spin button and its repeat, the typing filter, leaving the
// field, and the keys it hands on to the window.
#include "SpinEdit.h"

#include "engine/SpinFieldModel.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace tarvel {
namespace {

// The window behind the field: records the keys that reach it.
class KeyRecordingWindow : public QWidget {
public:
    // In order of arrival. A key gets here only when the focused child leaves its event
    // unaccepted, since Qt then passes it to the parent.
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override { keys.push_back(event->key()); }
};

class SpinEditTest : public testing::Test {
protected:
    // The handler is set before the field exists, so no change is missed. Keyboard focus needs an
    // active window, and giving it to the other edit last makes each test start with the spin
    // field unfocused.
    SpinEditTest() {
        model.setOnChange([this] { changes.push_back(model.text()); });
        window.resize(300, 100);
        spin = new SpinEdit(model, guard, &window);
        spin->setGeometry(10, 10, 121, 21);
        other = new QLineEdit(&window);
        other->setGeometry(10, 50, 121, 21);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }

    QLineEdit* edit() const { return spin->lineEdit(); }

    // Points inside the button square, counted from its top-left corner.
    QPoint inButton(int x, int y) const { return spin->buttonRect().topLeft() + QPoint(x, y); }
    QPoint upHalf() const { return inButton(3, 3); }
    // With the 21-pixel button this is (17, 17), far beyond the diagonal x + y = 20, while the
    // upper point (3, 3) is far before it.
    QPoint downHalf() const {
        const int side = spin->buttonRect().width();
        return inButton(side - 4, side - 4);
    }

    // Clearing comes first and is a change of its own, so typing "99" reports "", "9", "99". An
    // empty argument just leaves the field empty.
    void replaceText(const QString& typed) {
        edit()->setFocus();
        edit()->selectAll();
        QTest::keyClick(edit(), Qt::Key_Backspace);
        QTest::keyClicks(edit(), typed);
    }

    // Text, lower bound, upper bound and step. The model and the guard are declared before the
    // window, so they are destroyed after it and outlive the field that uses them.
    SpinFieldModel model{"5000", 0, 10000, 1000};
    std::vector<std::string> changes;
    int guarded = 0;
    std::vector<std::string> errors;
    // Stops exceptions here, as they must not travel through Qt's event delivery, and keeps their
    // texts for the tests to count.
    Guard guard = [this](const std::function<void()>& action) {
        ++guarded;
        try {
            action();
        } catch (const std::exception& e) {
            errors.push_back(e.what());
        }
    };
    KeyRecordingWindow window;
    SpinEdit* spin = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(SpinEditTest, LineEditAndSquareButtonShareTheWidget) {
    // The button is as wide as the widget is high: of 121 by 21 pixels it takes the last 21
    // columns, from x = 100, and the edit gets the 100 before them.
    EXPECT_EQ(spin->buttonRect(), QRect(100, 0, 21, 21));
    EXPECT_EQ(edit()->geometry(), QRect(0, 0, 100, 21));
    EXPECT_EQ(edit()->text(), "5000");
    spin->setFocus();
    EXPECT_TRUE(edit()->hasFocus());
}

TEST_F(SpinEditTest, UpAndDownKeysStepAndFireOnceEach) {
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Up);
    EXPECT_EQ(edit()->text(), "6000");
    QTest::keyClick(edit(), Qt::Key_Down);
    QTest::keyClick(edit(), Qt::Key_Down);
    EXPECT_EQ(changes, (std::vector<std::string>{"6000", "5000", "4000"}));
    EXPECT_EQ(edit()->text(), "4000");
}

TEST_F(SpinEditTest, StepAtTheBoundFiresNothing) {
    model.setValue(10000);
    // Setting the value reports a change too, which must not be counted as a step.
    changes.clear();
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Up);
    QTest::mouseClick(spin, Qt::LeftButton, {}, upHalf());
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(edit()->text(), "10000");
}

TEST_F(SpinEditTest, ButtonHalvesMeetAtTheDiagonalFromLowerLeftToUpperRight) {
    const int s = spin->buttonRect().width();
    // With s = 21 the diagonal is x + y = 20. The points (18, 1) and (1, 18) sum to 19 and step
    // up; (11, 11), (20, 2) and (2, 20) sum to 22 and step down. No row lies on the diagonal
    // itself.
    const struct {
        int x;
        int y;
        const char* after;
    } rows[] = {
        {1, 1, "6000"},
        {s - 3, 1, "6000"},
        {1, s - 3, "6000"},
        {s / 2 - 1, s / 2 - 1, "6000"},
        {s / 2 + 1, s / 2 + 1, "4000"},
        {s - 1, 2, "4000"},
        {2, s - 1, "4000"},
        {s - 2, s - 2, "4000"},
    };
    for (const auto& row : rows) {
        // Each row starts again from 5000, because the click before it left 6000 or 4000.
        model.setValue(5000);
        changes.clear();
        QTest::mouseClick(spin, Qt::LeftButton, {}, inButton(row.x, row.y));
        EXPECT_EQ(changes, std::vector<std::string>{row.after}) << row.x << "," << row.y;
    }
}

TEST_F(SpinEditTest, PressFocusesTheFieldBeforeItSteps) {
    bool focusedAtChange = false;
    // Looks at the focus at the moment of the change; a check after the click could not tell which
    // of the two came first.
    model.setOnChange([&] { focusedAtChange = edit()->hasFocus(); });
    ASSERT_TRUE(other->hasFocus());
    QTest::mouseClick(spin, Qt::LeftButton, {}, downHalf());
    EXPECT_TRUE(focusedAtChange);
    EXPECT_EQ(edit()->text(), "4000");
}

TEST_F(SpinEditTest, HeldPressRepeatsAfterAPauseAndStopsOnRelease) {
    // From 5000 the usual bound of 10000 leaves only five steps, which a long hold on a slow
    // machine could use up.
    model.setMaxValue(1000000);
    QElapsedTimer clock;
    clock.start();
    QTest::mousePress(spin, Qt::LeftButton, {}, upHalf());
    EXPECT_EQ(changes.size(), 1u);
    QTest::qWait(200);
    // The wait may overrun on a busy machine, and then a repeat may rightly have begun, so the
    // check is made only when the clock shows it is still early.
    if (clock.elapsed() < 350) {
        EXPECT_EQ(changes.size(), 1u) << "no repeat before 400 ms";
    }
    QTest::qWait(450);
    const qint64 heldMs = clock.elapsed();
    QTest::mouseRelease(spin, Qt::LeftButton, {}, upHalf());
    // One step at the press, then at about 400, 500 and 600 ms; a busy machine may add or lose
    // a tick, never more than the time held allows.
    const auto held = changes.size();
    EXPECT_GE(held, 3u);
    // The limit has one step to spare: for 650 ms it is 3 + 250 / 100 = 5, where the press and the
    // ticks at 400, 500 and 600 ms make 4.
    EXPECT_LE(held, static_cast<std::size_t>(3 + (heldMs - 400) / 100));
    QTest::qWait(300);
    EXPECT_EQ(changes.size(), held) << "no step after the release";
    // Ties the text to the count: four changes must give 9000, so no step was doubled or lost.
    EXPECT_EQ(edit()->text().toStdString(), std::to_string(5000 + held * 1000));
}

TEST_F(SpinEditTest, HeldPressStepsOnlyWhileOverTheHalfItWentDownOn) {
    QTest::mousePress(spin, Qt::LeftButton, {}, upHalf());
    QTest::mouseMove(spin, downHalf());
    // Longer than the first pause, so a repeat would show by now. Over the other half the held
    // button steps neither up nor down.
    QTest::qWait(650);
    EXPECT_EQ(changes, std::vector<std::string>{"6000"});
    QTest::mouseMove(spin, upHalf());
    QTest::qWait(350);
    QTest::mouseRelease(spin, Qt::LeftButton, {}, upHalf());
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1], "7000");
}

TEST_F(SpinEditTest, TypingTakesDigitsAndSignsAndRefusesEverythingElse) {
    edit()->setFocus();
    // The accepted characters below must be appended, so the caret goes behind "5000" first.
    QTest::keyClick(edit(), Qt::Key_End);
    for (const QChar refused : QStringLiteral("a .$eж=")) {
        // keyClicks knows only Latin-1 keys; this sends any character.
        QTest::sendKeyEvent(QTest::Click, edit(), static_cast<Qt::Key>(refused.toUpper().unicode()),
                            QString(refused), Qt::NoModifier);
        EXPECT_EQ(edit()->text(), "5000") << QString(refused).toStdString();
    }
    EXPECT_TRUE(changes.empty());
    // Signs are taken at any place, even where the text stops being a number.
    QTest::keyClicks(edit(), "7+-");
    EXPECT_EQ(changes, (std::vector<std::string>{"50007", "50007+", "50007+-"}));
    QTest::keyClick(edit(), Qt::Key_Backspace);
    EXPECT_EQ(changes.back(), "50007+");
}

TEST_F(SpinEditTest, PasteIsNotFiltered) {
    QGuiApplication::clipboard()->setText("12ab");
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit()->text(), "12ab");
    // The paste replaces the selection in one edit, so there is one change and no empty text in
    // between.
    EXPECT_EQ(changes, std::vector<std::string>{"12ab"});
}

TEST_F(SpinEditTest, TypingIsNotLimitedUntilTheFieldIsLeft) {
    const struct {
        // Numbers are pulled to the nearer bound on leaving; an empty text and bare signs are no
        // numbers and stay as typed.
        const char* typed;
        const char* afterLeaving;
    } rows[] = {
        {"99999", "10000"}, {"-5", "0"}, {"700", "700"}, {"", ""}, {"+-", "+-"},
    };
    for (const auto& row : rows) {
        replaceText(row.typed);
        EXPECT_EQ(model.text(), row.typed);
        // Drops the changes made by typing, so that only a correction on leaving is counted.
        changes.clear();
        QTest::keyClick(edit(), Qt::Key_Tab);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(edit()->text(), row.afterLeaving) << row.typed;
        const bool corrected = std::string(row.typed) != row.afterLeaving;
        EXPECT_EQ(changes.size(), corrected ? 1u : 0u) << row.typed;
    }
}

TEST_F(SpinEditTest, EnterAndEscapeGoOnToTheWindow) {
    edit()->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QTest::keyClick(edit(), key);
    }
    EXPECT_EQ(window.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
    EXPECT_EQ(edit()->text(), "5000");
    EXPECT_TRUE(changes.empty());
}

TEST_F(SpinEditTest, WritesFromTheChangeHandlerShowInTheField) {
    // Like the offset handler pulling the region back into the file while the user types.
    model.setOnChange([this] {
        // Recorded before the correction, because setValue calls this handler again from within:
        // "9999" must precede "4000". The inner call sees 4000, which is not above the limit, and
        // so ends the recursion.
        changes.push_back(model.text());
        if (model.value() > 4000) {
            model.setValue(4000);
        }
    });
    replaceText("9999");
    EXPECT_EQ(edit()->text(), "4000");
    EXPECT_EQ(changes, (std::vector<std::string>{"", "9", "99", "999", "9999", "4000"}));
}

TEST_F(SpinEditTest, EchoOfTheUsersOwnEditKeepsTheCaret) {
    edit()->setFocus();
    edit()->setCursorPosition(1);
    QTest::keyClick(edit(), Qt::Key_1);
    EXPECT_EQ(edit()->text(), "51000");
    // Writing the text back with QLineEdit::setText would move the caret to the end, position 5.
    EXPECT_EQ(edit()->cursorPosition(), 2);
}

TEST_F(SpinEditTest, ErrorsOfEveryUserActionGoToTheGuard) {
    // The change stands although its handler throws: 5000 goes to 6000, back to 5000, becomes
    // "50000" by typing and 10000 on leaving, with one error for each.
    model.setOnChange([] { throw std::overflow_error("overflow"); });
    edit()->setFocus();
    QTest::keyClick(edit(), Qt::Key_Up);
    EXPECT_EQ(errors.size(), 1u);
    QTest::mouseClick(spin, Qt::LeftButton, {}, downHalf());
    EXPECT_EQ(errors.size(), 2u);
    QTest::keyClick(edit(), Qt::Key_End);
    QTest::keyClicks(edit(), "0");
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_EQ(edit()->text(), "50000");
    QTest::keyClick(edit(), Qt::Key_Tab);
    EXPECT_EQ(errors.size(), 4u);
    EXPECT_EQ(edit()->text(), "10000");
}

}  // namespace
}  // namespace tarvel
