// The stored settings: what a close writes, and what a start makes of what it finds.
#include "FileNameEdit.h"
#include "FormStorage.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <optional>
#include <string>
#include <variant>

namespace tarvel {
namespace {

// Checks the way from the settings file into a window and back. A test writes the file by hand or
// lets a window save it, then makes a window and compares its fields, engine state, position and
// messages with what the stored text should mean. Creating the window restores the values once,
// the first show() restores them again, and close() saves them, so it matters at which of these
// points a check stands. The settings file and the list of messages outlive a single window, and
// that is what lets one window's save be read by the next.
class Settings : public test::WindowFixture {
protected:
    QByteArray shown(const TForm1& w) const {
        // Copies the bytes, so the result does not depend on the window or on what the view shows
        // later.
        return QByteArray(w.Memo1->bytes().data(), static_cast<int>(w.Memo1->bytes().size()));
    }
    QString offsetText(const TForm1& w) const { return w.OffsetEdit->lineEdit()->text(); }
    QString sizeText(const TForm1& w) const { return w.SizeEdit->lineEdit()->text(); }
};

TEST_F(Settings, StoreLivesInTheFileNamedAfterTheExecutable) {
    EXPECT_EQ(FormStorage::fileName(), settingsFile());
}

TEST_F(Settings, CloseWritesEveryValue) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(10000));
    {
        const auto w = makeWindow();
        w->show();
        // The file comes first, because the offset's range follows from its length. 3000 and 2000
        // fit well inside 10000 bytes, so neither number is adjusted before the save.
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        w->engine().offsetEdit().setValue(3000);
        w->engine().sizeEdit().setValue(2000);
        w->close();
    }
    // Opened only after the window is gone, so the values come from the file the window left
    // behind.
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("TForm1"));
    EXPECT_EQ(s.value(QStringLiteral("FileName_FileName")).toString(), path);
    EXPECT_EQ(s.value(QStringLiteral("OffsetEdit_Value")).toString(), QStringLiteral("3000"));
    EXPECT_EQ(s.value(QStringLiteral("SizeEdit_Value")).toString(), QStringLiteral("2000"));
    EXPECT_EQ(s.value(QStringLiteral("Visible")).toString(), QStringLiteral("0"));
    // 1 stands for a normal window, neither minimised nor maximised.
    EXPECT_EQ(s.value(QStringLiteral("ShowCmd")).toString(), QStringLiteral("1"));
    for (const char* key : {"Flags", "PixelsPerInch", "MinMaxPos", "NormPos"}) {
        EXPECT_TRUE(s.contains(QLatin1String(key))) << key;
    }
    // The four numbers must be stored as one quoted string. QSettings reads bare commas as a list,
    // whose toString() is empty and would split into a single part.
    EXPECT_EQ(s.value(QStringLiteral("NormPos")).toString().split(QLatin1Char(',')).size(), 4);
}

TEST_F(Settings, SecondRestorePlacesTheRegionExactly) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    writeSettings("FileName_FileName=" + QFile::encodeName(path) +
                  "\nOffsetEdit_Value=4500\nSizeEdit_Value=500\n");
    const auto w = makeWindow();
    // At creation the offset is restored while the size is still the default 1000: 4500 + 1000
    // passes the end at 5000, so the region is pulled back to 4000. The size of 500 follows too
    // late to undo that.
    EXPECT_EQ(w->engine().state().RegionOffset, 4000) << "the size was not restored yet";
    EXPECT_EQ(w->engine().state().RegionSize, 500);
    w->show();
    // The restore at the first showing starts with the size already 500, and 4500 + 500 just
    // reaches the end, so the offset stays.
    EXPECT_EQ(offsetText(*w), QStringLiteral("4500"));
    EXPECT_EQ(sizeText(*w), QStringLiteral("500"));
    EXPECT_EQ(shown(*w), letters(5000).mid(4500));
}

TEST_F(Settings, FileThatShrankShowsItsLastRegion) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    writeSettings("FileName_FileName=" + QFile::encodeName(path) +
                  "\nOffsetEdit_Value=7000\nSizeEdit_Value=1000\n");
    const auto w = makeWindow();
    w->show();
    // Offset 7000 lies past the end of the 5000 bytes; the last region of 1000 bytes starts at
    // 4000.
    EXPECT_EQ(offsetText(*w), QStringLiteral("4000"));
    EXPECT_EQ(shown(*w), letters(5000).mid(4000));
}

TEST_F(Settings, FaultyFieldValuesAreSkippedOneByOne) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    // In each row a faulty value leaves its field at the default, "SourceFileName", 0 or 1000,
    // while the good values beside it are still taken. An empty name is no fault and empties the
    // field. A null `name` skips the comparison, because that row's path lies in the temporary
    // folder and is known only at run time.
    const struct {
        QByteArray text;
        const char* name;
        const char* offset;
        const char* size;
        bool opened;
    } rows[] = {
        {"FileName_FileName=\nOffsetEdit_Value=0\nSizeEdit_Value=700\n", "", "0", "700", false},
        {"FileName_FileName=" + QFile::encodeName(path) +
             "\nOffsetEdit_Value=abc\nSizeEdit_Value=700\n",
         nullptr, "0", "700", true},
        {"FileName_FileName=/tmp/a[1].bin\nOffsetEdit_Value=30\nSizeEdit_Value=700\n",
         "SourceFileName", "30", "700", false},
        {"FileName_FileName=@Rect(1 2 3 4)\nOffsetEdit_Value=1.5e3\nSizeEdit_Value=@Size(1 2)\n",
         "SourceFileName", "1500", "1000", false},
        {"", "SourceFileName", "0", "1000", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        writeSettings(row.text);
        const auto w = makeWindow();
        w->show();
        if (row.name != nullptr) {
            EXPECT_EQ(w->FileName->lineEdit()->text(), QString::fromUtf8(row.name));
        }
        EXPECT_EQ(offsetText(*w), QLatin1String(row.offset));
        EXPECT_EQ(sizeText(*w), QLatin1String(row.size));
        EXPECT_EQ(w->engine().state().FileOpened, row.opened);
        // A skipped value is skipped silently; the texts are joined so that a failure shows what
        // was reported.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(Settings, FaultyPlacementValueStopsTheRestoreAndTheSave) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    // Unlike a faulty field value, a placement value of the wrong type breaks off the whole
    // restore, so the good file name after it must not be opened.
    const QByteArray text =
        "NormPos=@Rect(0 0 10 10)\nFileName_FileName=" + QFile::encodeName(path) + "\n";
    writeSettings(text);
    {
        const auto w = makeWindow();
        w->show();
        EXPECT_EQ(messages.size(), 2) << "once at creation, once at the first showing";
        EXPECT_FALSE(w->engine().state().FileOpened);
        w->close();
    }
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared as whole bytes, with the group header that the fixture puts in front, so a partial
    // save or a mere rewrite in another order would show as well.
    EXPECT_EQ(file.readAll(), "[TForm1]\n" + text) << "the faulty value stays; nothing is saved";
}

TEST_F(Settings, UnusableStoreStartsFreshAndReportsTheFailedSave) {
    ASSERT_TRUE(QDir().mkpath(settingsFile()));  // a folder where the file should be
    {
        const auto w = makeWindow();
        w->show();
        EXPECT_EQ(w->FileName->lineEdit()->text(), QStringLiteral("SourceFileName"));
        // Reading from the unusable place counts as having no settings, with defaults and no
        // message; only writing reports the failure.
        EXPECT_TRUE(messages.isEmpty());
        w->close();
        EXPECT_EQ(messages.size(), 1) << "the save at the close";
    }
    // Checked outside the block, since the second attempt comes with the window's destruction. The
    // count includes the message from the close.
    EXPECT_EQ(messages.size(), 2) << "tried once more as the window went away";
}

TEST_F(Settings, WindowStateComesBack) {
    // ShowCmd is 3 for maximised, 2 for minimised and 1 for normal; a word that is no number also
    // means normal.
    const struct {
        const char* showCmd;
        Qt::WindowState state;
    } rows[] = {{"3", Qt::WindowMaximized},
                {"2", Qt::WindowMinimized},
                {"1", Qt::WindowNoState},
                {"x", Qt::WindowNoState}};
    for (const auto& row : rows) {
        writeSettings(QByteArray("ShowCmd=") + row.showCmd + "\n");
        const auto w = makeWindow();
        // Read without showing the window, so the state comes from the restore at creation. The
        // mask leaves out flags such as the active state.
        EXPECT_EQ(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), row.state)
            << row.showCmd;
    }
}

TEST_F(Settings, PositionFollowsTheScreenSizeAndPixelsPerInch) {
    const int ppi = qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // A key that carries the screen's size, such as NormPos(1920x1080), built from the screen the
    // test runs on so that it matches anywhere.
    const QByteArray sized =
        QStringLiteral("NormPos(%1x%2)").arg(screen.width()).arg(screen.height()).toUtf8();
    // The place is taken only if the stored pixels per inch equal the screen's or are missing;
    // otherwise the window stays at its designed 211,99. A key for this very screen size wins over
    // the plain NormPos, and one for another size, here 1x1, is ignored.
    const struct {
        QByteArray text;
        QPoint expected;
    } rows[] = {
        {"PixelsPerInch=" + QByteArray::number(ppi) + "\nNormPos=\"300,200,1100,760\"\n",
         {300, 200}},
        {"PixelsPerInch=" + QByteArray::number(ppi) + "\nNormPos(1x1)=\"5,5,9,9\"\nNormPos=" +
             "\"300,200,1100,760\"\n" + sized + "=\"40,50,840,610\"\n",
         {40, 50}},
        {"PixelsPerInch=1\nNormPos=\"300,200,1100,760\"\n", {211, 99}},
        {"PixelsPerInch=" + QByteArray::number(ppi) + "\nNormPos=\"a,b,c,d\"\n", {211, 99}},
        // A word that is missing or no number leaves that coordinate where it is.
        {"PixelsPerInch=" + QByteArray::number(ppi) + "\nNormPos=300\n", {300, 99}},
        {"PixelsPerInch=" + QByteArray::number(ppi) + "\nNormPos=\"x,200,,\"\n", {211, 200}},
        // No stored pixels per inch differs from the screen's.
        {"NormPos=\"300,200,1100,760\"\n", {300, 200}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        writeSettings(row.text);
        const auto w = makeWindow();
        EXPECT_EQ(w->pos(), row.expected);
        // Only the left and top numbers count: 300 to 1100 would be 800 wide, yet the window keeps
        // its 792 by 543.
        EXPECT_EQ(w->size(), QSize(792, 543));
    }
}

TEST_F(Settings, WindowWhoseTitleBarWouldShowOnNoScreenComesOntoThePrimaryScreen) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // No row stores pixels per inch, so each place is considered on any screen. At 0,-200 the
    // lower part of the window would still show, but not the title bar, so it is moved. At -700
    // the 792-pixel window leaves 92 pixels in view, and at right() - 40 it leaves 41, both enough
    // to keep the place.
    const struct {
        QByteArray normPos;
        std::optional<QPoint> kept;  // nothing: moved onto the screen
    } rows[] = {
        {"5000,5000,5792,5543", std::nullopt},
        {"-5000,-5000,-4208,-4457", std::nullopt},
        {"2147483647,-2147483648,0,0", std::nullopt},
        {"0,-200,792,343", std::nullopt},
        // Enough of the title bar shows to take hold of it: the place is kept.
        {"-700,300,92,843", QPoint(-700, 300)},
        {QByteArray::number(screen.right() - 40) + ",0,0,0", QPoint(screen.right() - 40, 0)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.normPos.toStdString());
        writeSettings("NormPos=\"" + row.normPos + "\"\n");
        const auto w = makeWindow();
        w->show();
        EXPECT_EQ(w->size(), QSize(792, 543)) << "the stored size stays the designed one";
        if (row.kept) {
            // A kept place must match to the pixel; a small correction would make the window creep
            // with each start.
            EXPECT_EQ(w->pos(), *row.kept);
        } else {
            // The frame is checked and not just the client area, since the title bar is the part
            // the user needs to reach.
            EXPECT_TRUE(screen.contains(w->frameGeometry()))
                << w->frameGeometry().x() << "," << w->frameGeometry().y();
        }
    }
}

TEST_F(Settings, StoredNumbersAreLimitedByTheFieldsRange) {
    const QString path = writeFile(QStringLiteral("a.bin"), letters(5000));
    const QByteArray file = "FileName_FileName=" + QFile::encodeName(path) + "\n";
    // Numbers beyond the range stop at its ends: 1e400 gives the offset 4999, the last byte, and
    // -1e400 the size 1, which together just fit the file. In the first row the offset first stops
    // at 4999, then 5000 - 700 gives 4300. Fractions are rounded, so 1000.4 is 1000. "1,000" is no
    // number, with or without quotes, and leaves the default.
    const struct {
        QByteArray text;
        const char* offset;
        const char* size;
    } rows[] = {
        // 4999 at most, pulled back against the restored size 700.
        {file + "OffsetEdit_Value=99999999999999999999\nSizeEdit_Value=700\n", "4300", "700"},
        {file + "OffsetEdit_Value=1e400\nSizeEdit_Value=-1e400\n", "4999", "1"},
        {file + "OffsetEdit_Value=1,000\nSizeEdit_Value=\"2,000\"\n", "0", "1000"},
        {file + "OffsetEdit_Value=1000.4\nSizeEdit_Value=+2.5e2\n", "1000", "250"},
        // Before any file the offset field has no range: a number that no 64-bit offset can
        // hold is skipped; the size field's range still limits.
        {"OffsetEdit_Value=-1e30\nSizeEdit_Value=1e30\n", "0", "10000000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        writeSettings(row.text);
        const auto w = makeWindow();
        w->show();
        EXPECT_EQ(offsetText(*w), QLatin1String(row.offset));
        EXPECT_EQ(sizeText(*w), QLatin1String(row.size));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

// The value a stored choice shows in the window, of the type of the value it is held against.
using ShownChoice = std::variant<TextEncoding, ViewMode, SearchOptions>;

// A visitor that uses only the type of the expected value: the type picks the overload, which
// reads the matching choice from the window. The result holds the same alternative as the expected
// variant, so comparing the two compares the values themselves. It refers to the window and must
// not outlive it.
struct ChoiceShownBy {
    TForm1& w;
    ShownChoice operator()(TextEncoding) const { return w.Memo1->encoding(); }
    ShownChoice operator()(ViewMode) const { return w.Memo1->viewMode(); }
    ShownChoice operator()(const SearchOptions&) const { return w.engine().searchOptions(); }
};

// Every stored choice is read by its exact name only; a file from before the value, or a name
// that differs in the least (case, a neighbour's spelling, a list), means what the window did
// before the choice existed. None of them is a fault: no message, and the size beside it is read.
TEST_F(Settings, StoredChoicesAreReadByTheirExactNames) {
    // An empty `lines` stands for a file from before the choice existed, and appears once for each
    // kind. SearchMatchCase is switched off by 0 alone: "no" and an empty value leave it on.
    const struct {
        const char* lines;
        ShownChoice shown;
    } rows[] = {
        {"Encoding=windows-1251\n", TextEncoding::Windows1251},
        {"Encoding=UTF-8\n", TextEncoding::Utf8},
        {"Encoding=KOI8-R\n", TextEncoding::Koi8R},
        {"Encoding=IBM866\n", TextEncoding::Ibm866},
        {"Encoding=ISO-8859-1\n", TextEncoding::Latin1},
        {"", TextEncoding::Windows1251},
        {"Encoding=utf8\n", TextEncoding::Windows1251},
        {"Encoding=CP866\n", TextEncoding::Windows1251},  // the menu's name, not the stored one
        {"Encoding=UTF-8,KOI8-R\n", TextEncoding::Windows1251},

        {"ViewMode=Hex\n", ViewMode::Hex},
        {"ViewMode=Text\n", ViewMode::Text},
        {"", ViewMode::Text},
        {"ViewMode=hex\n", ViewMode::Text},
        {"ViewMode=Bytes\n", ViewMode::Text},

        {"SearchMode=Hex\n", SearchOptions{SearchMode::Hex, true}},
        {"SearchMode=Text\nSearchMatchCase=0\n", SearchOptions{SearchMode::Text, false}},
        {"SearchMode=Hex\nSearchMatchCase=0\n", SearchOptions{SearchMode::Hex, false}},
        {"SearchMode=Regex\n", SearchOptions{SearchMode::Regex, true}},
        {"SearchMode=Regex\nSearchMatchCase=0\n", SearchOptions{SearchMode::Regex, false}},
        {"", SearchOptions{SearchMode::Text, true}},
        {"SearchMode=hex\nSearchMatchCase=no\n", SearchOptions{SearchMode::Text, true}},
        {"SearchMode=regex\nSearchMatchCase=\n", SearchOptions{SearchMode::Text, true}},
        {"SearchMode=RegExp\n", SearchOptions{SearchMode::Text, true}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.lines);
        // 2000 differs from the default 1000, so finding it in the size field shows that the
        // restore did not stop at an odd choice.
        writeSettings(QByteArray("SizeEdit_Value=2000\n") + row.lines);
        const auto w = makeWindow();
        w->show();
        // The expected value serves twice, first to select what is read from the window and then
        // as the value to compare with.
        EXPECT_EQ(std::visit(ChoiceShownBy{*w}, row.shown), row.shown);
        EXPECT_EQ(sizeText(*w), QStringLiteral("2000"));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(Settings, FileNamesThatAreNoUtf8ComeBackByteForByte) {
    // The first name is not valid UTF-8, because E9 and FF start no complete character, and has to
    // be stored as raw bytes. The second is the UTF-8 of a Cyrillic name and is stored as readable
    // text that starts with the folder's path.
    const struct {
        std::string leaf;
        QByteArray storedAs;  // how the value starts in the file
    } rows[] = {
        {"caf\xe9 \xff.bin", "FileName_FileName=@ByteArray("},
        {"\xd1\x84\xd0\xb0\xd0\xb9\xd0\xbb.bin", "FileName_FileName=" + m_dir.path().toUtf8()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.leaf);
        // Kept as bytes from here on; a round trip through QString would replace E9 and FF and
        // name a different file.
        const std::string name = writeFileNamedInBytes(row.leaf);
        {
            const auto w = makeWindow();
            w->show();
            // In quotes, because the first name contains a blank.
            w->engine().fileName().userEdit("\"" + name + "\"");
            ASSERT_TRUE(w->engine().state().FileOpened);
            w->close();
        }
        QFile ini(settingsFile());
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_TRUE(ini.readAll().contains(row.storedAs));
        ini.close();

        // Not shown: the restore at creation is enough to open the file.
        const auto w = makeWindow();
        EXPECT_EQ(w->engine().fileName().fileName(), name);
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(shown(*w), "hello");
        ASSERT_TRUE(QFile::remove(settingsFile()));
        ::unlink(name.c_str());
    }
}

// What a window saves, whatever it read, brings the next window back as it was, and that one
// saves it again unchanged. The stored files are the fuzz seeds of the stored-text readers, as a
// user or an older version may leave them.
TEST_F(Settings, WhatAWindowSavesComesBackAndIsSavedAgainUnchanged) {
    // Three files for the rows below; the name `missing` is only formed and no such file is made.
    const QByteArray a = QFile::encodeName(writeFile(QStringLiteral("a"), letters(5000)));
    const QByteArray bb = QFile::encodeName(writeFile(QStringLiteral("b b"), letters(20000)));
    const QByteArray empty = QFile::encodeName(writeFile(QStringLiteral("empty"), {}));
    const QByteArray missing = QFile::encodeName(m_dir.filePath(QStringLiteral("missing")));
    // The rows mix sound and faulty values and state no expected result, since the test compares
    // one window with the next. For instance, 19500 + 3000 runs past the 20000 bytes of "b b", and
    // whatever region the first window makes of that has to stay put in the second.
    const struct {
        const char* what;
        QByteArray text;
    } rows[] = {
        {"as saved",
         "Flags=0\nShowCmd=1\nPixelsPerInch=96\nMinMaxPos=\"-1,-1,-1,-1\"\n"
         "NormPos=\"211,99,1003,642\"\nVisible=0\nFileName_FileName=" +
             a + "\nOffsetEdit_Value=2000\nSizeEdit_Value=1000\n"},
        {"bare commas, a quoted name, a region past the end",
         "ShowCmd=3\nPixelsPerInch=96\nNormPos=300,200,1100,760\nFileName_FileName=\"" + bb +
             "\"\nOffsetEdit_Value=19500\nSizeEdit_Value=3000\n"},
        {"a name of bytes, numbers out of every range",
         "FileName_FileName=@ByteArray(" + missing +
             "\xe9 \xff)\nOffsetEdit_Value=1e400\nSizeEdit_Value=-99999999999999999999\n"
             "NormPos=5000\nPixelsPerInch=abc\nShowCmd=3\n"},
        {"the far corner, blanks round the name, a hex and an empty number",
         "PixelsPerInch=96\nNormPos=2147483647,2147483647,0,0\nFileName_FileName=  " + a +
             "  \nOffsetEdit_Value=$FF\nSizeEdit_Value=\n"},
        {"minimised, a missing file, negative and huge numbers",
         "ShowCmd=2\nFileName_FileName=" + missing +
             "\nOffsetEdit_Value=-7\nSizeEdit_Value=99999999999\n"},
        {"an empty file", "FileName_FileName=" + empty +
                              "\nOffsetEdit_Value=4999\nSizeEdit_Value=0\n[Other]\nx=\\0\\x41\n"},
        {"lenient words", "FileName_FileName=" + a +
                              "\nOffsetEdit_Value=1,000\nSizeEdit_Value=\"2.5e3\"\n"
                              "NormPos=\"-700,x,,1\"\nEncoding=KOI8-R\n"},
    };
    // Copied out of the window, so that two windows which never exist at the same time can be
    // compared.
    struct Seen {
        QString name, offset, size;
        Qt::WindowStates state;
    };
    // A window made from the stored file, shown and closed, which saves.
    const auto roundTrip = [&] {
        const auto w = makeWindow();
        w->show();
        // Read after the showing, when the second restore has run, and before the close.
        const Seen seen{w->FileName->lineEdit()->text(), offsetText(*w), sizeText(*w),
                        w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)};
        w->close();
        return seen;
    };
    const auto savedText = [&] {
        QFile file(settingsFile());
        // EXPECT and not ASSERT, because this lambda returns a value; an unreadable file yields an
        // empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeSettings(row.text);
        const Seen first = roundTrip();
        // Taken before the second window is made, because its close writes the same file again.
        const QByteArray saved = savedText();
        // The second window reads what the first one saved and not the row's text. Corrections
        // belong to the first pass; from then on nothing may change.
        const Seen second = roundTrip();
        EXPECT_EQ(second.name, first.name);
        EXPECT_EQ(second.offset, first.offset);
        EXPECT_EQ(second.size, first.size);
        EXPECT_EQ(second.state, first.state);
        // The normal place is in the saved text, so a creeping place shows here too.
        EXPECT_EQ(savedText(), saved);
        // Covers both windows of the row, so neither the odd text nor the saved one may cause a
        // message.
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

}  // namespace
}  // namespace tarvel
