#pragma once

#include "BackgroundWork.h"
#include "engine/ChangeListener.h"
#include "engine/RegionEngine.h"
#include "engine/WindowPorts.h"
#include "jobs/JobRunner.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tarvel {

class FileNameEdit;
class FixedSizeFrame;
class FormStorage;
class RegionView;
class SaveDialog;
class SourceWatcher;
class SpinEdit;

// What the window asks of its surroundings; tests replace these to make failures happen and to
// answer boxes without showing them.
struct TForm1Hooks {
    // The work buffer of WorkBufferSize bytes, or null when memory runs out.
    std::function<WorkBufferPtr()> allocateWorkBuffer;
    // Shows one message in the program's box; by default a modal box.
    std::function<void(const QString&)> showMessage;
    // How long a search or a range save's copy runs before its progress window shows.
    std::chrono::milliseconds searchProgressDelay{500};
};

// The one window: its components at their fixed places, the wiring of their events to the region
// engine, and the program's start and close. Region behaviour lives in the engine and the widgets.
class TForm1 : public QWidget,
               private ViewPort,
               private LabelPort,
               private QuestionPort,
               private WorkPort,
               private FollowPort,
               private ChangeListener {
    Q_OBJECT

public:
    explicit TForm1(TForm1Hooks hooks = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // False when the work buffer could not be allocated: the window must then never be shown.
    bool created() const { return m_created; }
    RegionEngine& engine() { return m_engine; }

    // Opens the file named on the command line as if the user had typed `name` into the
    // file-name field. Called once the window has been shown, so that the name wins over the
    // stored one while the stored offset and size, restored by then, apply to it.
    void openFromCommandLine(const std::string& name);
    // Types the region named on the command line into the offset and size fields, after the
    // file has opened, so that their pull-backs apply and it wins over the stored region.
    void placeRegionFromCommandLine(std::optional<std::int64_t> offset,
                                    std::optional<std::int64_t> size);

    // The components, under the names the program's handlers use.
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* OffsetLabel;
    QLabel* SizeLabel;
    QLabel* FileSizeLabel;
    QLabel* Label5;
    QLabel* Label6;
    FileNameEdit* FileName;
    RegionView* Memo1;
    SpinEdit* OffsetEdit;
    SpinEdit* SizeEdit;
    QPushButton* SaveBtn;
    QPushButton* ExitBtn;
    QLineEdit* FileSizeEdit;
    QStatusBar* StatusBar1;
    QLineEdit* SearchEdit;
    QPushButton* SearchBtn;
    // A part of the status bar at its right, before the caret's readout: the search's mode, when it
    // is not the default.
    QLabel* SearchModeLabel;
    // The status bar's right end: where the caret stands in the file, and the byte there.
    QLabel* CaretPlaceLabel = nullptr;
    std::unique_ptr<SaveDialog> SaveDialog1;
    std::unique_ptr<FormStorage> FormStorage1;

    void SaveBtnClick();
    // The view's context menu: the selected bytes, or a range chosen in a dialog, saved.
    void SaveSelectionClick();
    void SaveRangeClick();
    void ExitBtnClick();
    void SearchBtnClick();
    // The steps of the search field's menu, also on F3 and Shift+F3 anywhere in the window.
    void FindNextClick();
    void FindPreviousClick();
    void CountClick();

    // Runs an action that starts from a user's event; an unexpected error becomes an error box.
    void guard(const std::function<void()>& action);

protected:
    // The settings store's times: a restore at the creation and again just before the first
    // showing, a save at every close (and at the end of the user's session) before FormClose, and
    // one more as the window goes away if no save has finished since the last restore.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The frame is fixed, yet the window may be maximised (see FixedSizeFrame). Maximised, every
    // component keeps its place and the status bar runs along the bottom.
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void createComponents();
    void setTabOrder();
    // The search's window-wide keys and the search field's menu.
    void createSearchActions();
    // The window-wide keys of the other controls: Ctrl+O, Ctrl+S, Ctrl+G, Ctrl+Q.
    void createControlShortcuts();
    // A file dropped on the view, and the command line's file, go in as if `name` had been typed
    // into the file-name field.
    void typeFileName(const std::string& name);
    // Whether the window takes a dropped file now: not while a search or a copy runs, nor while a
    // dialog waits for an answer, when the handler that asked it is still running.
    bool acceptsDrop() const;
    // Shows where the view's caret stands in the file, whenever the engine tells of a change:
    // the caret's own moves, which the view reports to the engine, and every change of the file
    // or the region, which may leave the text unchanged (another file of the same bytes, a step
    // over zeros).
    void changed(Changes what) noexcept override;
    void refreshCaretPlace();
    // The search field's text and the view's encoding, as the engine's searches take them.
    SearchQuery searchQuery() const;

    // The engine's ports
    void replaceViewText(std::string_view text) override;
    void followViewText(std::string_view text) override;
    void prepareViewText(std::string_view textSoFar, std::size_t from) override;
    void setText(Text which, const std::string& text) override;
    void setBusyCursor(bool busy) override;
    void showMessage(const std::string& message) override;
    std::optional<std::string> askSaveFileName() override;
    std::optional<FileRange> askSaveRange(const FileRange& proposed,
                                          std::int64_t fileSize) override;
    void followSource(const std::string& name) override;
    void sourceChanged() override;

    // The one place where changes of the open file on disk reach the engine outside an action of
    // the user, from the watcher's timer. Work that keeps the engine's state busy across the
    // event loop must hold the follow-up back here until it ends.
    void applySourceChanges();
    SearchStatus runSearch(const SearchScan& scan, std::int64_t restOfFile) override;
    SaveResult runCopy(const RangeCopyRun& copy, std::int64_t bytes) override;
    // Runs a search's scan or a copy in the background; what waited for it comes after it.
    void runInBackground(const BackgroundWork::Task& task);
    void applyWorkHeldBack();

    void showMessageText(const QString& text);

    TForm1Hooks m_hooks;
    RegionEngine m_engine;
    SourceWatcher* m_sourceWatcher = nullptr;
    // The window's jobs, which use the engine's buffer and file: they are cancelled and joined
    // before the engine goes, and before the window their results are posted to.
    JobRunner m_jobs;
    BackgroundWork m_work;
    bool m_created = false;
    bool m_shown = false;
    FixedSizeFrame* m_frame = nullptr;
    bool m_closed = false;
    // "Найти далее", "Найти ранее" and "Подсчитать вхождения", in the search field's menu.
    QList<QAction*> m_searchSteps;
    // A close asked for while a search or a copy ran: it is cancelled and the window closes
    // after.
    bool m_closeAfterWork = false;
    // A change of the open file seen while a search or a copy ran: applied after it.
    bool m_followAfterWork = false;
};

}  // namespace tarvel
