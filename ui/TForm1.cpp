#include "TForm1.h"

#include "AppIcon.h"
#include "FileNameEdit.h"
#include "FittedLabel.h"
#include "FixedSizeFrame.h"
#include "FormStorage.h"
#include "LineEdit.h"
#include "RegionView.h"
#include "SaveDialog.h"
#include "SourceWatcher.h"
#include "SpinEdit.h"
#include "StoredProperties.h"
#include "WindowFonts.h"
#include "WindowPoster.h"
#include "engine/CaretReadout.h"
#include "engine/UserMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <new>
#include <optional>

namespace tarvel {

namespace {

const char* const SearchHint = "Поиск строки символов с текущей позиции до конца файла";
const char* const DesignHexText = "(Hex: 00000000)";
// The client area's designed size, and the status bar's height along its bottom edge.
constexpr QSize DesignedSize(792, 543);
constexpr int StatusBarHeight = 19;

QLabel* makeLabel(QWidget* parent, const char* text, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setGeometry(left, top, width, height);
    setLabelText(label, QString::fromUtf8(text));
    return label;
}

// A screen reader announces `field` by the label beside it, without the label's closing colon;
// the label also names the field as its buddy, for readers that follow that relation.
void nameAfterLabel(QWidget* field, QLabel* label) {
    label->setBuddy(field);
    QString name = label->text();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    field->setAccessibleName(name.trimmed());
}

QPushButton* makeButton(QWidget* parent, const char* text, int left, int top) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setGeometry(left, top, 121, 25);
    // Enter and Esc press no button.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

TForm1::TForm1(TForm1Hooks hooks, QWidget* parent)
    : QWidget(parent),
      m_hooks(std::move(hooks)),
      m_engine(WindowPorts{*this, *this, *this, *this, *this}),
      m_jobs(windowPoster(*this)),
      m_work(this, m_jobs, m_hooks.searchProgressDelay) {
    if (!m_hooks.allocateWorkBuffer) {
        m_hooks.allocateWorkBuffer = allocateWorkBuffer;
    }
    setWindowTitle(QStringLiteral("Tarvel v.1.01"));
    setWindowIcon(appIcon());
    setFont(uiFont());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    m_frame = new FixedSizeFrame(*this, DesignedSize);
    m_frame->placeNormalFrame(QRect(QPoint(211, 99), m_frame->normalFrameSize(QSize())));
    m_sourceWatcher = new SourceWatcher([this] { applySourceChanges(); }, this);
    createComponents();
    setTabOrder();
    createSearchActions();
    createControlShortcuts();
    m_engine.addChangeListener(*this);
    FormCreate();
}

TForm1::~TForm1() {
    if (FormStorage1->saveDue()) {
        guard([this] { FormStorage1->save(true); });
    }
}

void TForm1::createComponents() {
    Label1 = makeLabel(this, "Исходный файл :", 8, 16, 86, 13);
    Label2 = makeLabel(this, "Размер файла :", 684, 8, 80, 13);
    Label3 = makeLabel(this, "Смещение в файле :", 672, 72, 104, 13);
    // Two centred lines in a fixed box.
    Label4 = new QLabel(QString::fromUtf8("Размер сохраняемой области :"), this);
    Label4->setGeometry(664, 136, 112, 26);
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label4->setWordWrap(true);
    OffsetLabel = makeLabel(this, DesignHexText, 683, 112, 79, 13);
    SizeLabel = makeLabel(this, DesignHexText, 683, 192, 79, 13);
    FileSizeLabel = makeLabel(this, DesignHexText, 683, 48, 79, 13);
    Label5 = makeLabel(this, "Сохраняемая область :", 8, 40, 118, 13);
    Label6 = makeLabel(this, "Строка для поиска :", 672, 216, 102, 13);
    Label6->setToolTip(QString::fromUtf8(SearchHint));

    const Guard widgetGuard = [this](const std::function<void()>& action) { guard(action); };
    FileName = new FileNameEdit(m_engine.fileName(), widgetGuard, this);
    FileName->setGeometry(104, 8, 553, 21);

    Memo1 = new RegionView(this);
    Memo1->setGeometry(8, 56, 649, 465);
    Memo1->setByteReader([this](std::int64_t from, char* out, std::int64_t count) {
        return m_engine.readShownBytes(from, out, count);
    });
    Memo1->setMenuCommands({[this] { guard([this] { SaveSelectionClick(); }); },
                            [this] { guard([this] { SaveRangeClick(); }); }});
    Memo1->setFileDrop({[this] { return acceptsDrop(); },
                        [this](const std::string& name) { typeFileName(name); }});

    OffsetEdit = new SpinEdit(m_engine.offsetEdit(), widgetGuard, this);
    OffsetEdit->setGeometry(664, 88, 121, 21);
    SizeEdit = new SpinEdit(m_engine.sizeEdit(), widgetGuard, this);
    SizeEdit->setGeometry(664, 168, 121, 21);

    SaveBtn = makeButton(this, "Сохранить...", 664, 288);
    SaveBtn->setToolTip(QString::fromUtf8("Сохранение области файла в текстовом файле"));
    ExitBtn = makeButton(this, "Выход", 664, 320);

    FileSizeEdit = new LineEdit(QStringLiteral("0"), this);
    FileSizeEdit->setGeometry(664, 24, 121, 21);
    FileSizeEdit->setReadOnly(true);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setGeometry(0, DesignedSize.height() - StatusBarHeight, DesignedSize.width(),
                            StatusBarHeight);
    StatusBar1->setSizeGripEnabled(true);
    StatusBar1->setFocusPolicy(Qt::NoFocus);
    // A permanent part: the reasons that the status bar's message shows at its left never hide it.
    SearchModeLabel = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(SearchModeLabel);
    // Added last, so it stands at the right end.
    CaretPlaceLabel = new QLabel(StatusBar1);
    StatusBar1->addPermanentWidget(CaretPlaceLabel);

    SearchEdit = new LineEdit(QString(), this);
    SearchEdit->setGeometry(664, 232, 121, 21);
    SearchEdit->setToolTip(QString::fromUtf8(SearchHint));
    SearchBtn = makeButton(this, "Найти", 664, 256);
    SearchBtn->setToolTip(QString::fromUtf8(SearchHint));

    // The composite fields take the focus in their inner line edits, which a screen reader
    // announces; the browse button has no text on screen, so it is named by what it does.
    nameAfterLabel(FileName->lineEdit(), Label1);
    FileName->browseButton()->setAccessibleName(QString::fromUtf8("Выбрать исходный файл"));
    nameAfterLabel(FileSizeEdit, Label2);
    nameAfterLabel(OffsetEdit->lineEdit(), Label3);
    nameAfterLabel(SizeEdit->lineEdit(), Label4);
    nameAfterLabel(Memo1, Label5);
    nameAfterLabel(SearchEdit, Label6);

    connect(Memo1, &RegionView::caretReport, this,
            [this](std::int64_t caret, std::int64_t selectionLength) {
                m_engine.caretMoved(static_cast<std::size_t>(caret),
                                    static_cast<std::size_t>(selectionLength));
            });

    SaveDialog1 = std::make_unique<SaveDialog>();
    FormStorage1 = std::make_unique<FormStorage>(*m_frame, storedProperties(m_engine, *Memo1));
    // The end of the user's session saves as a close does; the process may then end at once.
    connect(qApp, &QGuiApplication::commitDataRequest, this,
            [this] { guard([this] { FormStorage1->save(); }); });

    connect(SaveBtn, &QPushButton::clicked, this, [this] { guard([this] { SaveBtnClick(); }); });
    connect(ExitBtn, &QPushButton::clicked, this, [this] { guard([this] { ExitBtnClick(); }); });
    connect(SearchBtn, &QPushButton::clicked, this,
            [this] { guard([this] { SearchBtnClick(); }); });
}

void TForm1::setTabOrder() {
    // The order does not follow the screen: after the spin fields come the save and exit
    // buttons, then the file-size field at the top, then the search field and button.
    QWidget* const order[] = {FileName, Memo1,        OffsetEdit, SizeEdit, SaveBtn,
                              ExitBtn,  FileSizeEdit, SearchEdit, SearchBtn};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        QWidget::setTabOrder(order[i], order[i + 1]);
    }
}

bool TForm1::acceptsDrop() const {
    return !m_work.running() && QApplication::activeModalWidget() == nullptr;
}

void TForm1::typeFileName(const std::string& name) {
    guard([this, &name] { m_engine.fileName().userEdit(name); });
}

void TForm1::FormCreate() {
    WorkBufferPtr buffer = m_hooks.allocateWorkBuffer();
    if (!buffer) {
        showMessage(messages::OutOfMemory);
        return;
    }
    try {
        m_engine.adoptWorkBuffer(std::move(buffer));
    } catch (const std::bad_alloc&) {
        showMessage(messages::OutOfMemory);
        return;
    }
    m_created = true;
    // The buffer comes first: restoring reopens the last file and shows its region.
    guard([this] { FormStorage1->restore(); });
}

void TForm1::FormClose() {
    // Each step stands alone: a failure to release the buffer does not keep the file open.
    try {
        m_engine.releaseWorkBuffer();
    } catch (...) {
    }
    try {
        m_engine.closeSource();
    } catch (...) {
    }
    m_sourceWatcher->watch({});
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Sent before the window is drawn, so the second restore is what the user first sees.
    if (m_created && !m_shown) {
        m_shown = true;
        guard([this] { FormStorage1->restore(); });
    }
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    StatusBar1->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A search's worker uses the work buffer and the source file, a copy's the source file: they
    // are released only once it has stopped, and the close then comes again.
    if (m_work.running()) {
        m_work.cancel();
        m_closeAfterWork = true;
        event->ignore();
        return;
    }
    // The settings are saved before the buffer is released and the file closed.
    guard([this] { FormStorage1->save(); });
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    event->accept();
}

void TForm1::openFromCommandLine(const std::string& name) {
    typeFileName(name);
}

void TForm1::placeRegionFromCommandLine(std::optional<std::int64_t> offset,
                                        std::optional<std::int64_t> size) {
    guard([&] {
        const auto type = [](SpinFieldModel& field, std::int64_t value) {
            field.userEdit(std::to_string(value));
            field.leave();
        };
        if (offset) {
            type(m_engine.offsetEdit(), *offset);
        }
        if (size) {
            type(m_engine.sizeEdit(), *size);
        }
        // The offset is pulled back to leave room for the old size; once the new size has made
        // room, it goes in again, as a user would type it again.
        if (offset && size && m_engine.offsetEdit().value() != *offset) {
            type(m_engine.offsetEdit(), *offset);
        }
    });
}

void TForm1::SaveBtnClick() {
    m_engine.SaveBtnClick();
}

void TForm1::SaveSelectionClick() {
    if (Memo1->hasSelection()) {
        m_engine.saveSelection(Memo1->selectionStart(), Memo1->selectionEnd());
    }
}

void TForm1::SaveRangeClick() {
    m_engine.saveChosenRange();
}

void TForm1::ExitBtnClick() {
    close();
}

void TForm1::SearchBtnClick() {
    m_engine.SearchBtnClick(searchQuery());
}

void TForm1::FindNextClick() {
    m_engine.findNext(searchQuery());
}

void TForm1::FindPreviousClick() {
    m_engine.findPrevious(searchQuery());
}

void TForm1::CountClick() {
    m_engine.countOccurrencesOf(searchQuery());
}

// A text is looked for as the view's encoding writes it; a character that encoding cannot write
// occurs nowhere.
SearchQuery TForm1::searchQuery() const {
    return {SearchEdit->text().toStdU32String(), Memo1->encoding()};
}

void TForm1::guard(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::bad_alloc&) {
        showMessage(messages::OutOfMemory);
    } catch (const std::exception& error) {
        showMessageText(QString::fromUtf8(error.what()));
    }
}

void TForm1::changed(Changes) noexcept {
    refreshCaretPlace();
}

void TForm1::refreshCaretPlace() {
    // The label is made after the view.
    if (CaretPlaceLabel == nullptr) {
        return;
    }
    const QString text = QString::fromStdString(caretReadoutText(m_engine.shown().caretPlace()));
    if (CaretPlaceLabel->text() != text) {
        CaretPlaceLabel->setText(text);
    }
}

}  // namespace tarvel
