// A file named on the command line: it opens as a name typed into the file-name field would, once
// the stored settings have been restored, so it wins over the stored name and takes the stored
// region.
#include "FileNameEdit.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QLineEdit>

#include <optional>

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

}  // namespace
}  // namespace tarvel
