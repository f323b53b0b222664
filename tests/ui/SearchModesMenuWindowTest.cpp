// The search modes in the real window's search-field menu: its items, the modes chosen there as
// the searches of the button and the keys, the mode in the status bar's own part, and the mode
// and case flag kept in the settings.
#include "RegionView.h"
#include "SearchModesWindow.h"
#include "SpinEdit.h"
#include "engine/UserMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace tarvel {
namespace {

using test::itemOf;
using test::MenuItem;
using test::qs;
using test::SearchModesWindow;

// One window is carried through every mode, so each check depends on the choices made before it.
// Reading the five values of a MenuItem across the checks gives text, shortcut, checkable, checked
// and enabled.
TEST_F(SearchModesWindow, TheMenuHoldsQtsItemsThenTheModesAndTheSteps) {
    const auto w = openWindow();
    // createStandardContextMenu hands the menu to its caller, hence the unique_ptr. Taking Qt's
    // items from a live menu on the same field, rather than from a written list, keeps the test
    // independent of their wording and gives them the same enabled states.
    const std::unique_ptr<QMenu> standard(w->SearchEdit->createStandardContextMenu());
    QList<MenuItem> qtItems;
    for (const QAction* action : standard->actions()) {
        qtItems << itemOf(action);
    }
    const QList<MenuItem> searchTail = {
        {"-"},
        {"Искать текст", "", true, true, true},
        {"Искать байты (hex)", "", true, false, true},
        {"Искать регулярное выражение", "", true, false, true},
        {"Учитывать регистр", "", true, true, true},
        {"-"},
        {"Найти далее", "F3"},
        {"Найти ранее", "Shift+F3"},
        {"Подсчитать вхождения"},
    };
    // The two lists are compared whole, so an extra item, a missing one or a changed order fails
    // as well as a wrong state.
    withSearchMenu(*w, [&](QMenu& menu) {
        QList<MenuItem> items;
        for (const QAction* action : menu.actions()) {
            items << itemOf(action);
        }
        EXPECT_EQ(items, qtItems + searchTail);
    });

    chooseInMenu(*w, "Искать байты (hex)");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Hex, true}));
    // Bytes match as they are: the case flag keeps its state but cannot be chosen.
    const QList<MenuItem> hex = searchItems(*w);
    // The assertion ends the test before an index could run past the list. Index 0 is the
    // separator, so the modes are at 1 to 3 and the case flag at 4.
    ASSERT_GE(hex.size(), 5);
    EXPECT_EQ(hex[1], (MenuItem{"Искать текст", "", true, false, true}));
    EXPECT_EQ(hex[2], (MenuItem{"Искать байты (hex)", "", true, true, true}));
    EXPECT_EQ(hex[3], (MenuItem{"Искать регулярное выражение", "", true, false, true}));
    EXPECT_EQ(hex[4], (MenuItem{"Учитывать регистр", "", true, true, false}));

    // Text has to be chosen first: under Hex the case flag is disabled, and the next choice needs
    // it enabled. The flag then goes from true to false.
    chooseInMenu(*w, "Искать текст");
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Text, false}));
    const QList<MenuItem> eitherCase = searchItems(*w);
    ASSERT_GE(eitherCase.size(), 5);
    EXPECT_EQ(eitherCase[4], (MenuItem{"Учитывать регистр", "", true, false, true}));

    // Case matters to a regular expression, as to text: the flag can be chosen and keeps its
    // state across the modes.
    chooseInMenu(*w, "Искать регулярное выражение");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Regex, false}));
    const QList<MenuItem> regex = searchItems(*w);
    ASSERT_GE(regex.size(), 5);
    EXPECT_EQ(regex[1], (MenuItem{"Искать текст", "", true, false, true}));
    EXPECT_EQ(regex[2], (MenuItem{"Искать байты (hex)", "", true, false, true}));
    EXPECT_EQ(regex[3], (MenuItem{"Искать регулярное выражение", "", true, true, true}));
    EXPECT_EQ(regex[4], (MenuItem{"Учитывать регистр", "", true, false, true}));
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->engine().searchOptions(), (SearchOptions{SearchMode::Regex, true}));
}

// The lower-case word stands at 100 and 2000 among other places. Capitals fail while case matters,
// then the same button finds 100 once the flag is off.
TEST_F(SearchModesWindow, TheModesChosenInTheMenuAreTheSearchesOfTheButtonAndTheKeys) {
    const auto w = openWindow(0);
    w->SearchEdit->setText(QStringLiteral("NEEDLE"));
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    // Before :: the name messages means the namespace, as lookup there passes over variables;
    // alone it is the list of messages collected so far.
    EXPECT_EQ(messages, QStringList{qs(messages::TextNotFound)});
    chooseInMenu(*w, "Учитывать регистр");
    QTest::mouseClick(w->SearchBtn, Qt::LeftButton);
    EXPECT_EQ(regionOffset(*w), 100);

    chooseInMenu(*w, "Искать байты (hex)");
    w->SearchEdit->setText(QStringLiteral("6e 65 65 64 6c 65"));
    // The region still starts at 100, itself a match, so F3 must pass over it and stop at 2000.
    QTest::keyClick(w->Memo1, Qt::Key_F3);
    EXPECT_EQ(regionOffset(*w), 2000);
    EXPECT_EQ(w->OffsetEdit->lineEdit()->text(), QStringLiteral("2000"));
    // The one entry is the button's first refusal; neither of the later searches may add another.
    EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
}

TEST_F(SearchModesWindow, TheModeShowsAtTheStatusBarsRightEndBesideTheReasons) {
    const auto w = openWindow();
    // Text search with case mattering is the starting state, and it is shown as an empty label.
    EXPECT_EQ(w->SearchModeLabel->text(), QString());
    chooseInMenu(*w, "Искать байты (hex)");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Байты"));
    // A path that does not exist in the test's directory brings up a reason in the status bar, so
    // both parts are in use when the label's place is measured.
    w->engine().fileName().userEdit(QFile::encodeName(m_dir.filePath("missing")).toStdString());
    EXPECT_EQ(status(*w), qs(messages::FileNotFound));
    EXPECT_TRUE(w->SearchModeLabel->isVisible()) << "a reason at the left leaves it in place";
    const QRect part = w->SearchModeLabel->geometry();
    EXPECT_GT(part.left(), w->StatusBar1->width() / 2);
    EXPECT_LE(part.right(), w->StatusBar1->width());

    chooseInMenu(*w, "Искать регулярное выражение");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Регулярное выражение"));
    // The flag switched off here stays off when text is chosen next, which is why that label
    // speaks only of case; the last toggle empties it again.
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->SearchModeLabel->text(),
              QStringLiteral("Регулярное выражение без учёта регистра"));
    chooseInMenu(*w, "Искать текст");
    EXPECT_EQ(w->SearchModeLabel->text(), QStringLiteral("Без учёта регистра"));
    chooseInMenu(*w, "Учитывать регистр");
    EXPECT_EQ(w->SearchModeLabel->text(), QString());
}

// The inner blocks destroy each window before the settings are read, so the values checked are
// those left behind by a finished window. The first window closes with its menu untouched and must
// still write both keys.
TEST_F(SearchModesWindow, TheModeAndTheCaseFlagAreKeptInTheSettings) {
    {
        const auto w = openWindow();
        w->close();
    }
    QSettings first(settingsFile(), QSettings::IniFormat);
    EXPECT_EQ(first.value(QStringLiteral("TForm1/SearchMode")).toString(), QStringLiteral("Text"));
    EXPECT_EQ(first.value(QStringLiteral("TForm1/SearchMatchCase")).toString(),
              QStringLiteral("1"));
    // Rows build on each other and cannot be reordered: each window starts from what the last one
    // stored, and the case item toggles. The stored flag runs 1, 0, 0, 1, 1, 0, 1. The sixth row
    // picks no mode, so its Regex can come only from the settings.
    const struct {
        const char* items[2];
        const char* mode;
        const char* matchCase;
        const char* shown;
    } rows[] = {
        {{"Искать байты (hex)"}, "Hex", "1", "Байты"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "0", "Без учёта регистра"},
        {{"Искать байты (hex)"}, "Hex", "0", "Байты"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "1", ""},
        {{"Искать регулярное выражение"}, "Regex", "1", "Регулярное выражение"},
        {{"Учитывать регистр"}, "Regex", "0", "Регулярное выражение без учёта регистра"},
        {{"Искать текст", "Учитывать регистр"}, "Text", "1", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown);
        {
            const auto w = openWindow();
            for (const char* item : row.items) {
                // A row with one item leaves the second pointer null, as aggregate initialisation
                // zeroes what is not given.
                if (item != nullptr) {
                    chooseInMenu(*w, item);
                }
            }
            w->close();
        }
        QSettings stored(settingsFile(), QSettings::IniFormat);
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/SearchMode")).toString(),
                  QString::fromLatin1(row.mode));
        EXPECT_EQ(stored.value(QStringLiteral("TForm1/SearchMatchCase")).toString(),
                  QString::fromLatin1(row.matchCase));
        // Nothing is chosen in this second window, so its label can come only from the stored mode
        // and flag.
        const auto again = makeWindow();
        again->show();
        EXPECT_EQ(again->SearchModeLabel->text(), QString::fromUtf8(row.shown));
    }
}

}  // namespace
}  // namespace tarvel
