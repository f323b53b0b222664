// Saving the selection and a chosen range from the view's context menu: the real menu, the range
// dialog and the save dialog answered as a user answers them, the bytes saved against the file's,
// and a long copy's progress window, its cancel and a close of the window during it. A gated copy
// holds the save until the test lets it go, so no test waits on the clock.
#include "ContextMenu.h"
#include "GatedSearchSource.h"
#include "ModalDialog.h"
#include "ProgressDialog.h"
#include "ProgressWindow.h"
#include "RegionView.h"
#include "SaveRangeDialog.h"
#include "WindowFixture.h"
#include "engine/UserMessages.h"
#include "files/RangeSaver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace tarvel {
namespace {

constexpr int SourceSize = 11'000'000;

class RangeSaveWindow : public test::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        TForm1Hooks hooks = recordingHooks();
        hooks.searchProgressDelay = std::chrono::milliseconds(0);
        w = std::make_unique<TForm1>(hooks);
        w->show();
    }

    QString openSource(const QByteArray& bytes) {
        const QString path = writeFile(QStringLiteral("source.bin"), bytes);
        w->engine().fileName().userEdit(QFile::encodeName(path).toStdString());
        EXPECT_TRUE(w->engine().state().FileOpened);
        return path;
    }

    // Opens the view's context menu as a right click does and runs `inMenu` with it; the menu is
    // closed after unless `inMenu` chose an item.
    void withViewMenu(const std::function<void(QMenu&)>& inMenu) {
        test::withContextMenu(w->Memo1->viewport(), w.get(), inMenu);
    }

    static QAction* itemNamed(QMenu& menu, const char* text) {
        QAction* const item = test::itemNamed(menu, QString::fromUtf8(text));
        if (item == nullptr) {
            ADD_FAILURE() << "no item " << text;
        }
        return item;
    }

    // Whether the item is enabled, as the menu shows it now.
    bool itemEnabled(const char* text) {
        bool enabled = false;
        withViewMenu([&](QMenu& menu) {
            if (QAction* item = itemNamed(menu, text)) {
                enabled = item->isEnabled();
            }
        });
        return enabled;
    }

    // Chooses an item as the keyboard does: highlighted, then Enter.
    void chooseInViewMenu(const char* text) {
        withViewMenu([&](QMenu& menu) {
            if (QAction* item = itemNamed(menu, text)) {
                menu.setActiveAction(item);
                QTest::keyClick(&menu, Qt::Key_Return);
            }
        });
    }

    void chooseEncoding(const char* name) {
        withViewMenu([&](QMenu& menu) {
            for (QAction* action : itemNamed(menu, "Кодировка")->menu()->actions()) {
                if (action->text() == QString::fromUtf8(name)) {
                    action->trigger();
                }
            }
        });
    }

    // The save dialog, when it comes, takes `path`.
    void answerSaveDialogWith(const QString& path) {
        answerModalDialog<QFileDialog>([path](QFileDialog& dialog) {
            // The dialog comes up from the menu with its name field focused, and selectFile
            // leaves a focused field as it is: the name is typed into it, as a user does.
            dialog.selectFile(path);
            if (auto* name = qobject_cast<QLineEdit*>(dialog.focusWidget())) {
                name->setText(path);
            }
            static_cast<QDialog&>(dialog).accept();
        });
    }

    // Selects `count` characters from the `first`, by keys, from the start of the view's text.
    void selectCharacters(int first, int count) {
        w->Memo1->setFocus();
        QTest::keyClick(w->Memo1, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < first; ++i) {
            QTest::keyClick(w->Memo1, Qt::Key_Right);
        }
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(w->Memo1, Qt::Key_Right, Qt::ShiftModifier);
        }
    }

    QByteArray contentOf(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    QStringList folder() const {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    std::unique_ptr<TForm1> w;
};

// The view's text holds one character per byte in the single-byte encodings, a character of
// several bytes in UTF-8; a zero byte shows as a blank, a CR LF is one step of the caret. The file
// saved holds the bytes, counted from where the region starts.
TEST_F(RangeSaveWindow, TheSelectionSavesExactlyTheSelectedBytesOfTheFile) {
    const struct {
        const char* encoding;
        QByteArray bytes;
        int first, count;
        QByteArray saved;
    } rows[] = {
        {"UTF-8", QByteArray("--ab\xd0\x9f\xd1\x80\xd0\xb8\0z\xe2\x82\xac!tail", 20), 1, 7,
         QByteArray("b\xd0\x9f\xd1\x80\xd0\xb8\0z\xe2\x82\xac", 12)},
        {"Windows-1251", QByteArray("--ab\xcf\xf0\xe8\0z\r\nend", 13), 2, 6,
         QByteArray("\xcf\xf0\xe8\0z\r\n", 7)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.encoding);
        openSource(row.bytes);
        // The region starts past the first two bytes, which the view then does not show.
        w->engine().sizeEdit().setValue(row.bytes.size() - 2);
        w->engine().offsetEdit().setValue(2);
        ASSERT_EQ(w->engine().state().RegionOffset, 2);
        chooseEncoding(row.encoding);
        ASSERT_EQ(w->Memo1->encoding() == TextEncoding::Utf8, QString(row.encoding) == "UTF-8");
        selectCharacters(row.first, row.count);
        const QString target = m_dir.filePath(QStringLiteral("selection.bin"));
        answerSaveDialogWith(target);
        chooseInViewMenu("Сохранить выделенное...");
        EXPECT_EQ(contentOf(target), row.saved);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

TEST_F(RangeSaveWindow, SavingTheSelectionIsOfferedOnlyWithASelection) {
    openSource(letters(5000));
    EXPECT_FALSE(itemEnabled("Сохранить выделенное..."));
    EXPECT_TRUE(itemEnabled("Сохранить диапазон..."));
    selectCharacters(3, 4);
    EXPECT_TRUE(itemEnabled("Сохранить выделенное..."));
    QTest::keyClick(w->Memo1, Qt::Key_Right);
    EXPECT_FALSE(itemEnabled("Сохранить выделенное..."));
}

// Each row types into the fields of the range dialog, which proposes the region (1000 bytes from
// 1000), and reads the fields that follow; the range saved, against the file's bytes, or a range
// refused with OK disabled and the reason shown.
TEST_F(RangeSaveWindow, TheRangeDialogTakesARangeOfTheFileAndSavesIt) {
    struct Typed {
        QLineEdit* SaveRangeDialog::*field;
        const char* text;
    };
    const struct {
        const char* name;
        std::vector<Typed> typed;
        const char* start;
        const char* length;
        const char* end;
        std::optional<std::pair<int, int>> saved;
        std::string problem;
    } rows[] = {
        {"as proposed", {}, "1000", "1000", "2000", std::pair{1000, 1000}, ""},
        {"decimal length",
         {{&SaveRangeDialog::StartEdit, "100"}, {&SaveRangeDialog::LengthEdit, "5000"}},
         "100",
         "5000",
         "5100",
         std::pair{100, 5000},
         ""},
        {"hexadecimal end",
         {{&SaveRangeDialog::StartEdit, "0x10"}, {&SaveRangeDialog::EndEdit, "0x100"}},
         "0x10",
         "0xF0",
         "0x100",
         std::pair{16, 240},
         ""},
        {"the whole file, more than the region can hold",
         {{&SaveRangeDialog::StartEdit, "0"}, {&SaveRangeDialog::EndEdit, "11000000"}},
         "0",
         "11000000",
         "11000000",
         std::pair{0, SourceSize},
         ""},
        {"one byte past the end",
         {{&SaveRangeDialog::LengthEdit, "10999001"}},
         "1000",
         "10999001",
         "11000001",
         std::nullopt,
         messages::PastEndOfFile},
        // The end follows the start's digits as they come, and stops at the letter.
        {"not a number",
         {{&SaveRangeDialog::StartEdit, "12q"}},
         "12q",
         "1000",
         "1012",
         std::nullopt,
         messages::NotANumber},
    };
    const QByteArray bytes = letters(SourceSize);
    openSource(bytes);
    w->engine().offsetEdit().setValue(1000);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString target = m_dir.filePath(QStringLiteral("range.bin"));
        QFile::remove(target);
        bool answered = false;
        answerModalDialog<SaveRangeDialog>([&](SaveRangeDialog& dialog) {
            answered = true;
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Сохранить диапазон"));
            for (const Typed& typed : row.typed) {
                QLineEdit* field = dialog.*typed.field;
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QString::fromUtf8(typed.text));
            }
            EXPECT_EQ(dialog.StartEdit->text().toStdString(), row.start);
            EXPECT_EQ(dialog.LengthEdit->text().toStdString(), row.length);
            EXPECT_EQ(dialog.EndEdit->text().toStdString(), row.end);
            EXPECT_EQ(dialog.ProblemLabel->text().toStdString(), row.problem);
            QPushButton* ok = dialog.Buttons->button(QDialogButtonBox::Ok);
            EXPECT_EQ(ok->isEnabled(), row.saved.has_value());
            QTest::mouseClick(ok, Qt::LeftButton);
            // OK took nothing: the dialog is still there.
            if (dialog.isVisible()) {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
        });
        if (row.saved) {
            answerSaveDialogWith(target);
        }
        chooseInViewMenu("Сохранить диапазон...");
        EXPECT_TRUE(answered);
        if (row.saved) {
            EXPECT_TRUE(contentOf(target) == bytes.mid(row.saved->first, row.saved->second))
                << contentOf(target).size();
        } else {
            EXPECT_FALSE(QFile::exists(target));
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The rules of the region save hold: the open file itself is refused, the box says that nothing
// was saved and the status bar why.
TEST_F(RangeSaveWindow, SavingOntoTheOpenFileIsRefusedWithTheBox) {
    const QByteArray bytes = letters(5000);
    const QString path = openSource(bytes);
    answerModalDialog<SaveRangeDialog>([](SaveRangeDialog& dialog) { dialog.accept(); });
    answerSaveDialogWith(path);
    chooseInViewMenu("Сохранить диапазон...");
    EXPECT_EQ(messages, QStringList{QString::fromStdString(messages::CouldNotSave)});
    EXPECT_EQ(w->StatusBar1->currentMessage(), QString::fromStdString(messages::IsTheSourceFile));
    EXPECT_TRUE(contentOf(path) == bytes);
}

// A copy held at its start by a gate stands for a long one: its progress window shows.
class GatedCopyWindow : public RangeSaveWindow {
protected:
    void SetUp() override {
        RangeSaveWindow::SetUp();
        source = letters(50'000);
        openSource(source);
        target = writeFile(QStringLiteral("target.bin"), "the old target");
        w->engine().setRangeSave([this](int sourceHandle, const FileRange& range,
                                        const std::string& name, int& targetHandle,
                                        CopyControl& control) {
            gate.wait();
            return saveRange(sourceHandle, range.offset, range.size, name, targetHandle, &control);
        });
    }

    // Saves all of the view's text onto the target; once the progress window is up,
    // `whileShown` runs with it and the gate opens. Gives whether the progress window showed.
    bool saveAll(const std::function<void(ProgressDialog&)>& whileShown) {
        return test::whileProgressShows(
            *w, gate,
            [this] {
                w->Memo1->setFocus();
                QTest::keyClick(w->Memo1, Qt::Key_A, Qt::ControlModifier);
                answerSaveDialogWith(target);
                chooseInViewMenu("Сохранить выделенное...");
            },
            whileShown);
    }

    QByteArray source;
    QString target;
    test::Gate gate;
};

TEST_F(GatedCopyWindow, ACancelledCopyLeavesTheOldTargetAndSaysSoInTheStatusBarOnly) {
    const QStringList before = folder();
    for (const char* how : {"Esc", "Отмена"}) {
        SCOPED_TRACE(how);
        EXPECT_TRUE(saveAll([&](ProgressDialog& dialog) {
            EXPECT_EQ(dialog.findChild<QLabel*>()->text(), QString::fromUtf8("Сохранение..."));
            EXPECT_TRUE(w->engine().saveRunning());
            test::cancelFromProgressWindow(dialog, how);
        }));
        EXPECT_EQ(contentOf(target), QByteArray("the old target"));
        EXPECT_EQ(folder(), before);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        EXPECT_EQ(w->StatusBar1->currentMessage(), QString::fromStdString(messages::SaveCancelled));
        EXPECT_FALSE(w->engine().saveRunning());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Let through, the same copy saves.
    EXPECT_TRUE(saveAll([](ProgressDialog&) {}));
    EXPECT_TRUE(contentOf(target) == source.left(1000));
    EXPECT_TRUE(w->StatusBar1->currentMessage().isEmpty());
}

TEST_F(GatedCopyWindow, ClosingTheWindowDuringACopyCancelsItAndClosesAfter) {
    EXPECT_TRUE(saveAll([&](ProgressDialog&) {
        w->close();
        // Still open: the copy's worker reads the source file.
        EXPECT_TRUE(w->isVisible());
    }));
    QTRY_VERIFY(!w->isVisible());
    EXPECT_FALSE(w->engine().state().FileOpened);
    EXPECT_EQ(contentOf(target), QByteArray("the old target"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace
}  // namespace tarvel
