// The command line: what the parser makes of the arguments, what the program itself answers
// before any window exists, and a named file, which opens as a name typed into the file-name
// field would, once the stored settings have been restored, so it wins over the stored name and
// takes the stored region.
#include "CommandLine.h"
#include "FileNameEdit.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include <optional>
#include <string>

namespace tarvel {
namespace {

class CommandLine : public test::WindowFixture {
protected:
    // A shown window given `name` as its argument, as the program's start does it.
    std::unique_ptr<TForm1> startWith(const QString& name) {
        auto w = makeWindow();
        w->show();
        w->openFromCommandLine(QFile::encodeName(name).toStdString());
        return w;
    }

    static QByteArray shown(const TForm1& w) {
        return QByteArray(w.Memo1->bytes().data(), static_cast<int>(w.Memo1->bytes().size()));
    }
    static QString offsetText(const TForm1& w) { return w.OffsetEdit->lineEdit()->text(); }
    static QString sizeText(const TForm1& w) { return w.SizeEdit->lineEdit()->text(); }

    static QByteArray stored(const QString& name, int offset, int size) {
        return "FileName_FileName=" + QFile::encodeName(name) +
               "\nOffsetEdit_Value=" + QByteArray::number(offset) +
               "\nSizeEdit_Value=" + QByteArray::number(size) + "\n";
    }
};

TEST(CommandLineParse, OptionsNamesAndErrors) {
    const struct {
        QByteArrayList arguments;
        std::optional<std::string> file;
        bool error;
        bool help;
        bool version;
    } rows[] = {
        {{"tarvel"}, std::nullopt, false, false, false},
        {{"tarvel", "a.bin", "b.bin"}, "a.bin", false, false, false},
        {{"tarvel", "--", "-x"}, "-x", false, false, false},
        {{"tarvel", "--", "--help"}, "--help", false, false, false},
        {{"tarvel", "-"}, "-", false, false, false},
        {{"tarvel", "caf\xe9.bin"}, "caf\xe9.bin", false, false, false},
        {{"tarvel", "-x"}, std::nullopt, true, false, false},
        {{"tarvel", "--bogus", "a.bin"}, std::nullopt, true, false, false},
        {{"tarvel", "--help"}, std::nullopt, false, true, false},
        {{"tarvel", "-h"}, std::nullopt, false, true, false},
        {{"tarvel", "--version"}, std::nullopt, false, false, true},
        {{"tarvel", "-style", "fusion", "--version"}, std::nullopt, true, false, true},
    };
    // Names are read from the folder the program starts in.
    const std::string folder = QFile::encodeName(QDir::currentPath()).toStdString() + "/";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const tarvel::CommandLine line(row.arguments);
        if (!row.help && !row.version) {
            EXPECT_EQ(line.file(), row.file ? std::optional(folder + *row.file) : std::nullopt);
        }
        EXPECT_EQ(!line.error().isEmpty(), row.error) << line.error().toStdString();
        EXPECT_EQ(line.helpWanted(), row.help);
        EXPECT_EQ(line.versionWanted(), row.version);
    }
}

// The real program, started as from a terminal: what it prints, where, and its exit status. It
// must end by itself (a window would keep it running until the timeout) and never by a signal,
// as Qt's abort for a missing display would end it. Help and version need no window system at
// all; the rest is read once Qt has taken its own options, even where there is no display.
TEST(CommandLineProgram, AnswersWithoutAWindow) {
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    enum class Screen { None, Offscreen, Unreachable, NoSuchPlugin };
    const char* const noDisplay = "tarvel: Нет доступного дисплея";
    const struct {
        QStringList arguments;
        Screen screen;
        int status;
        const char* out;
        const char* err;
    } rows[] = {
        {{"--help"}, Screen::None, 0, "[параметры] [ФАЙЛ]", ""},
        {{"-style", "fusion", "-h"},
         Screen::None,
         0,
         "Вывод справки по параметрам командной строки.",
         ""},
        {{"--version"},
         Screen::None,
         0,
         "tarvel 1.01\nCopyright (c) 2026 Tarvel developers\nЛицензия MIT",
         ""},
        {{"--help-all"}, Screen::Offscreen, 0, "-platform", ""},
        {{"--help-all"}, Screen::None, 0, "-platform", ""},
        {{"--bogus"}, Screen::Offscreen, 2, "", "tarvel: Неизвестный параметр «bogus»."},
        {{"--bogus"}, Screen::None, 2, "", "tarvel: Неизвестный параметр «bogus»."},
        {{"-style", "fusion", "-x", "file"}, Screen::Offscreen, 2, "", "«x»"},
        {{"-style", "fusion", "-x", "file"}, Screen::None, 2, "", "«x»"},
        // Nothing wrong with the command line: only the missing display is left to say.
        {{}, Screen::None, 1, "", noDisplay},
        {{"-style", "fusion", "file"}, Screen::None, 1, "", noDisplay},
        {{"--", "--bogus"}, Screen::None, 1, "", noDisplay},
        // A display that is named but cannot be reached, or a platform that cannot be loaded,
        // is found out only by Qt itself.
        {{}, Screen::Unreachable, 1, "", noDisplay},
        {{"file"}, Screen::NoSuchPlugin, 1, "", noDisplay},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString() + " on screen " +
                     std::to_string(static_cast<int>(row.screen)));
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without XDG_RUNTIME_DIR, as on a bare console, Qt warns when it makes its platform.
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"}) {
            env.remove(QLatin1String(name));
        }
        if (row.screen == Screen::Offscreen) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else if (row.screen == Screen::Unreachable) {
            env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4093"));
        } else if (row.screen == Screen::NoSuchPlugin) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("nosuchplatform"));
        }
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(TARVEL_EXECUTABLE), row.arguments);
        ASSERT_TRUE(program.waitForFinished(20000)) << "the program did not end by itself";
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString err = QString::fromUtf8(program.readAllStandardError());
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_EQ(program.exitCode(), row.status) << err.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(row.out))) << out.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(row.err))) << err.toStdString();
        if (row.status != 0) {
            EXPECT_TRUE(out.isEmpty()) << out.toStdString();
        }
        // Where the program chose the platform itself, what Qt says while making it is no
        // concern of the user's: only the program's own line is left.
        if (row.status != 0 && row.screen != Screen::Offscreen) {
            EXPECT_TRUE(err.startsWith(QStringLiteral("tarvel: ")) &&
                        err.count(QLatin1Char('\n')) == 1 && err.endsWith(QLatin1Char('\n')))
                << "one line of our own: " << err.toStdString();
        }
    }
}

TEST_F(CommandLine, NameWinsOverTheStoredOneAndTakesTheStoredRegion) {
    const QString last = writeFile(QStringLiteral("last.bin"), QByteArray(10000, 'x'));
    const QString given = writeFile(QStringLiteral("given.bin"), letters(10000));
    writeSettings(stored(last, 3000, 500));
    {
        const auto w = startWith(given);
        EXPECT_EQ(w->FileName->lineEdit()->text(), given);
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(offsetText(*w), QStringLiteral("3000"));
        EXPECT_EQ(sizeText(*w), QStringLiteral("500"));
        EXPECT_EQ(shown(*w), letters(10000).mid(3000, 500));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        w->close();
    }
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("TForm1"));
    EXPECT_EQ(s.value(QStringLiteral("FileName_FileName")).toString(), given)
        << "the next start without an argument reopens the given file";
}

TEST_F(CommandLine, NameOpensAsATypedNameWould) {
    const QString small = writeFile(QStringLiteral("small.bin"), letters(2000));
    const QString last = writeFile(QStringLiteral("last.bin"), letters(5000));
    const QString blank = writeFile(QStringLiteral("with blank.bin"), letters(3000));
    const QString missing = m_dir.filePath(QStringLiteral("missing.bin"));
    const struct {
        const char* what;
        QByteArray settings;
        QString argument;
        bool opened;
        const char* offset;
        const char* size;
        std::optional<QByteArray> view;
    } rows[] = {
        {"nothing stored", "", small, true, "0", "1000", letters(2000).left(1000)},
        {"stored region past the end of the new file is pulled back", stored(QString(), 4500, 500),
         small, true, "1500", "500", letters(2000).mid(1500)},
        {"the stored name itself keeps the region both restores placed", stored(last, 4500, 500),
         last, true, "4500", "500", letters(5000).mid(4500)},
        {"a name with a blank needs no quotes", "", blank, true, "0", "1000",
         letters(3000).left(1000)},
        {"a missing file opens nothing and says nothing", stored(last, 3000, 500), missing, false,
         "3000", "500", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeSettings(row.settings);
        const auto w = startWith(row.argument);
        EXPECT_EQ(w->FileName->lineEdit()->text(), row.argument);
        EXPECT_EQ(w->engine().state().FileOpened, row.opened);
        EXPECT_EQ(offsetText(*w), QLatin1String(row.offset));
        EXPECT_EQ(sizeText(*w), QLatin1String(row.size));
        if (row.view) {
            EXPECT_EQ(shown(*w), *row.view);
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

// --offset and --size without --output are typed into the two fields once the file has opened:
// they win over the stored region, and the fields' pull-backs apply as to typed numbers. The
// offset goes in again once the size has made room for it.
TEST_F(CommandLine, RegionNumbersAreTypedIntoTheFieldsOverTheStoredRegion) {
    const QString given = writeFile(QStringLiteral("given.bin"), letters(10000));
    const struct {
        const char* what;
        QByteArrayList numbers;
        const char* offset;
        const char* size;
    } rows[] = {
        {"both", {"--offset", "0x1F40", "--size", "2K"}, "8000", "2000"},
        {"past the stored size's room", {"--offset", "9900", "--size", "100"}, "9900", "100"},
        {"an offset past the end is pulled back",
         {"--offset", "20000", "--size", "100"},
         "9900",
         "100"},
        {"a size past the end is cut to the rest",
         {"--offset", "9000", "--size", "5000"},
         "9000",
         "1000"},
        {"the offset alone keeps the stored size", {"--offset", "100"}, "100", "500"},
        {"the size alone keeps the stored offset", {"--size", "1K"}, "3000", "1024"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        writeSettings(stored(given, 3000, 500));
        const tarvel::CommandLine line(QByteArrayList{"tarvel"} + row.numbers +
                                       QByteArrayList{QFile::encodeName(given)});
        ASSERT_TRUE(line.error().isEmpty()) << line.error().toStdString();
        ASSERT_FALSE(line.copyWanted());
        auto w = makeWindow();
        w->show();
        w->openFromCommandLine(*line.file());
        w->placeRegionFromCommandLine(line.offset(), line.size());
        EXPECT_EQ(offsetText(*w), QLatin1String(row.offset));
        EXPECT_EQ(sizeText(*w), QLatin1String(row.size));
        EXPECT_EQ(shown(*w),
                  letters(10000).mid(QByteArray(row.offset).toInt(), QByteArray(row.size).toInt()));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
}

// Started from a terminal in the file's folder with the name alone, the program stores the whole
// name: the next start, from anywhere, reopens the file. A name typed into the field stays as
// typed.
TEST_F(CommandLine, RelativeNameIsStoredWholeAndReopensFromAnotherFolder) {
    const QString file = writeFile(QStringLiteral("f10000.bin"), letters(10000));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    {
        const tarvel::CommandLine line({"tarvel", "f10000.bin"});
        ASSERT_TRUE(line.file());
        auto w = makeWindow();
        w->show();
        w->openFromCommandLine(*line.file());
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(w->FileName->lineEdit()->text(), file);
        w->close();
    }
    ASSERT_TRUE(QDir::setCurrent(m_dir.filePath(QStringLiteral("elsewhere"))));
    {
        auto w = makeWindow();
        w->show();
        EXPECT_EQ(w->FileName->lineEdit()->text(), file);
        EXPECT_TRUE(w->engine().state().FileOpened);
        EXPECT_EQ(shown(*w), letters(10000).left(1000));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

        // What the user types is theirs: the field keeps it relative and opens it from here.
        writeFile(QStringLiteral("elsewhere/here.bin"), letters(50));
        QTest::keyClick(w->FileName->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->FileName->lineEdit(), QStringLiteral("here.bin"));
        EXPECT_EQ(w->FileName->lineEdit()->text(), QStringLiteral("here.bin"));
        EXPECT_TRUE(w->engine().state().FileOpened);
        w->close();
    }
    ASSERT_TRUE(QDir::setCurrent(started));
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("TForm1"));
    EXPECT_EQ(s.value(QStringLiteral("FileName_FileName")).toString(), QStringLiteral("here.bin"));
}

}  // namespace
}  // namespace tarvel
