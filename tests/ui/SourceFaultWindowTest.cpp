// Faults of the source file where the window matters: the view, its selection and its painting
// after the file shrank under it, and awkward names typed or pasted into the real field and
// brought back by the settings store at the next start.
#include "FileNameEdit.h"
#include "RegionView.h"
#include "SpinEdit.h"
#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <unistd.h>

namespace tarvel {
namespace {

class SourceFaultWindow : public test::WindowFixture {
protected:
    static QByteArray viewBytes(const TForm1& w) {
        const std::string_view bytes = w.Memo1->bytes();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    // Types `text` key by key; QTest spells only ASCII characters as keys, so the others come as
    // key events that carry their text, as a keyboard layout sends them.
    static void typeText(QWidget* field, const QString& text) {
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                QTest::keyClick(field, static_cast<char>(c.unicode()));
            } else {
                QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }

    // Steps the offset field up and back down with the arrow keys: two refreshes that end where
    // they began.
    static void stepAwayAndBack(TForm1& w) {
        QTest::keyClick(w.OffsetEdit->lineEdit(), Qt::Key_Up);
        QTest::keyClick(w.OffsetEdit->lineEdit(), Qt::Key_Down);
    }

    // Works the view over as a user would: select all, copy, go to the end, page up, and paint.
    static void workTheView(TForm1& w) {
        RegionView* view = w.Memo1;
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_PageUp);
        QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
        EXPECT_FALSE(view->grab().isNull());
        EXPECT_LE(view->selectedText().size(), static_cast<qsizetype>(view->bytes().size()));
        EXPECT_LT(view->caretCell().y(), std::max(view->rowCount(), 1));
    }
};

TEST_F(SourceFaultWindow, AShrunkSourceLeavesNoStaleBytesInTheView) {
    const QByteArray bytes = letters(10'000);
    const QString path = writeFile(QStringLiteral("source"), bytes);
    const auto w = makeWindow();
    w->show();
    w->FileName->lineEdit()->selectAll();
    QTest::keyClicks(w->FileName->lineEdit(), path);
    w->OffsetEdit->lineEdit()->selectAll();
    QTest::keyClicks(w->OffsetEdit->lineEdit(), QStringLiteral("5000"));
    ASSERT_EQ(viewBytes(*w), bytes.mid(5000, 1000));
    // A selection and a caret at the end of the longer text, which the shrink takes away.
    workTheView(*w);

    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 5500), 0);
    stepAwayAndBack(*w);
    EXPECT_EQ(viewBytes(*w), bytes.mid(5000, 500));
    workTheView(*w);
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(bytes.mid(5000, 500)));

    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0);
    stepAwayAndBack(*w);
    EXPECT_EQ(viewBytes(*w), QByteArray());
    workTheView(*w);
    EXPECT_EQ(w->Memo1->selectedText(), QString());
    EXPECT_EQ(w->Memo1->caretCell(), QPoint(0, 0));
    EXPECT_TRUE(messages.isEmpty());
}

// Names go from the field to the file system as bytes and into the store as text; each must
// survive both ways. Two cannot come back at the next start, which then opens nothing, quietly:
// the store cannot assign a name with a double quote, and it trims blanks and control characters
// from the ends of every value it keeps, so a name ending in blanks is stored without them.
TEST_F(SourceFaultWindow, AwkwardNamesOpenFromTheFieldAndComeBackFromTheStore) {
    const struct {
        const char* name;
        bool paste;
        bool restored;
    } rows[] = {
        {"with blank.bin", false, true},
        {"Файл данных.bin", false, true},
        {"-rf", false, true},
        {"it's.bin", false, true},
        {"say \"hi\".bin", false, false},
        {"line\nbreak.bin", true, true},
        {"tab\there.bin", true, true},
        {"  blanks around  ", true, false},
    };
    int size = 100;
    for (const auto& row : rows) {
        const QString name = QString::fromUtf8(row.name);
        SCOPED_TRACE(row.name);
        size += 10;
        const QString path = writeFile(name, letters(size));
        {
            const auto w = makeWindow();
            w->show();
            QLineEdit* field = w->FileName->lineEdit();
            field->selectAll();
            if (row.paste) {
                QApplication::clipboard()->setText(path);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else {
                typeText(field, path);
            }
            ASSERT_TRUE(w->engine().state().FileOpened) << field->text().toStdString();
            EXPECT_EQ(w->FileSizeEdit->text(), QString::number(size));
            EXPECT_EQ(viewBytes(*w), letters(size));
            w->close();
        }
        const auto w = makeWindow();
        w->show();
        EXPECT_EQ(w->engine().state().FileOpened, row.restored);
        if (row.restored) {
            EXPECT_EQ(w->FileSizeEdit->text(), QString::number(size));
            EXPECT_EQ(viewBytes(*w), letters(size));
        }
        w->close();
        EXPECT_TRUE(messages.isEmpty());
    }
}

}  // namespace
}  // namespace tarvel
