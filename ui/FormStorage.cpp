#include "FormStorage.h"

#include "FileNameFieldModel.h"
#include "SpinFieldModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace tarvel {

namespace {

const char* const kGroup = "TForm1";

// Window show states of the placement record.
enum ShowCmd { kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3 };

class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString executableBaseName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

std::unique_ptr<QSettings> openSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                executableBaseName(), QString());
    settings->beginGroup(QLatin1String(kGroup));
    return settings;
}

QString screenSuffix() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

int pixelsPerInch() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? qRound(screen->logicalDotsPerInch()) : 96;
}

// A stored placement value as text. Hand-written text with bare commas comes back as a list and
// is joined again; any other kind of value is a fault of the store.
QString placementText(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return QString();
    }
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(','));
    }
    throw StoreError(QStringLiteral("Invalid value type for \"%1\" in %2")
                         .arg(key, settings.fileName())
                         .toStdString());
}

QString textWithScreenSuffix(const QSettings& settings, const QString& name) {
    const QString sized = placementText(settings, name + screenSuffix());
    return sized.isEmpty() ? placementText(settings, name) : sized;
}

// The first four words of the text, split at blanks and commas; nothing when one is no number.
std::optional<std::array<int, 4>> fourIntegers(const QString& text) {
    const QStringList words =
        text.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
    if (words.size() < 4) {
        return std::nullopt;
    }
    std::array<int, 4> numbers{};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[static_cast<std::size_t>(i)] = words[i].toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    return numbers;
}

// The text without characters of code 0 to 32 at either end.
std::string trimmed(const std::string& text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && isBlank(text[start])) {
        ++start;
    }
    while (end > start && isBlank(text[end - 1])) {
        --end;
    }
    return text.substr(start, end - start);
}

// A stored field value: the text, without characters of code 0 to 32 at either end.
std::string fieldText(const QSettings& settings, const QString& key, const std::string& current) {
    const QVariant value = settings.value(key, QString::fromStdString(current));
    QByteArray bytes;
    if (value.typeId() == QMetaType::QString) {
        bytes = QFile::encodeName(value.toString());
    } else if (value.typeId() == QMetaType::QStringList) {
        bytes = QFile::encodeName(value.toStringList().join(QLatin1Char(',')));
    } else {
        throw StoreError("Invalid value type for " + key.toStdString());
    }
    return trimmed(bytes.toStdString());
}

// A stored number, "." as the decimal separator whatever the locale; rounded to a whole number.
std::int64_t storedNumber(const std::string& text) {
    const QLocale c = QLocale::c();
    bool ok = false;
    const qlonglong whole = c.toLongLong(QString::fromStdString(text), &ok);
    if (ok) {
        return whole;
    }
    const double real = c.toDouble(QString::fromStdString(text), &ok);
    if (!ok || !std::isfinite(real) || std::fabs(real) >= 9.2e18) {
        throw StoreError("Not a number: " + text);
    }
    return std::llround(real);
}

QString fourText(int a, int b, int c, int d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

}  // namespace

FormStorage::FormStorage(QWidget& window, Guard guard, FileNameFieldModel& fileName,
                         SpinFieldModel& offsetEdit, SpinFieldModel& sizeEdit)
    : m_window(window),
      m_guard(std::move(guard)),
      m_fileName(fileName),
      m_offsetEdit(offsetEdit),
      m_sizeEdit(sizeEdit) {
    m_window.installEventFilter(this);
}

FormStorage::~FormStorage() = default;

QString FormStorage::fileName() {
    return openSettings()->fileName();
}

bool FormStorage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window) {
        if (event->type() == QEvent::Show && !m_shown && m_restored) {
            m_shown = true;
            m_guard([this] { restore(); });
        } else if (event->type() == QEvent::Close && m_restored) {
            m_guard([this] { save(); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void FormStorage::restore() {
    m_restored = true;
    m_saveFinished = false;
    const auto settings = openSettings();
    try {
        restorePlacement(*settings);
    } catch (const StoreError&) {
        m_saveDisabled = true;
        throw;
    }
    restoreFields(*settings);
}

void FormStorage::restorePlacement(QSettings& settings) {
    // The minimised and maximised positions mean nothing to an X11 window, but they are read all
    // the same: a faulty value there stops the restore like any other placement value.
    textWithScreenSuffix(settings, QStringLiteral("MinMaxPos"));
    const QString rectangle = textWithScreenSuffix(settings, QStringLiteral("NormPos"));
    const int storedPpi =
        placementText(settings, QStringLiteral("PixelsPerInch")).toInt(nullptr, 10);
    if (!rectangle.isEmpty() && storedPpi == pixelsPerInch()) {
        if (const auto rect = fourIntegers(rectangle)) {
            // The frame is fixed: the window moves but keeps its designed size. A place off every
            // screen is applied, but held within the largest extent Qt gives a widget, since Qt
            // works out a window's edges in int and a stored left or top near the int limits
            // would overflow there.
            const auto held = [](int v) {
                return std::clamp(v, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            };
            m_window.move(held((*rect)[0]), held((*rect)[1]));
        }
    }
    bool ok = false;
    const int showCmd = placementText(settings, QStringLiteral("ShowCmd")).toInt(&ok);
    Qt::WindowStates state = m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (ok ? showCmd : 0) {
        case 2:
        case 6:
        case 7:
            state |= Qt::WindowMinimized;
            break;
        case 3:
            state |= Qt::WindowMaximized;
            break;
        default:
            break;
    }
    m_window.setWindowState(state);
}

void FormStorage::restoreFields(QSettings& settings) {
    // Each value stands alone: one that cannot be read or assigned is skipped quietly.
    try {
        m_fileName.setFileName(
            fieldText(settings, QStringLiteral("FileName_FileName"), m_fileName.fileName()));
    } catch (const std::exception&) {
    }
    for (auto [key, field] :
         {std::pair{"OffsetEdit_Value", &m_offsetEdit}, std::pair{"SizeEdit_Value", &m_sizeEdit}}) {
        try {
            field->setValue(storedNumber(
                fieldText(settings, QLatin1String(key), std::to_string(field->value()))));
        } catch (const std::exception&) {
        }
    }
}

void FormStorage::save(bool destroying) {
    if (!m_restored || m_saveDisabled) {
        return;
    }
    const auto settings = openSettings();
    const Qt::WindowStates state = m_window.windowState();
    int showCmd = kShowNormal;
    if (state & Qt::WindowMinimized) {
        showCmd = kShowMinimized;
    } else if (state & Qt::WindowMaximized) {
        showCmd = kShowMaximized;
    }
    // The normal rectangle of the frame, also while maximised or minimised.
    const QRect frame = m_window.frameGeometry();
    const QPoint frameOffset = m_window.geometry().topLeft() - frame.topLeft();
    const QRect normal = state & (Qt::WindowMinimized | Qt::WindowMaximized)
                             ? m_window.normalGeometry().translated(-frameOffset)
                             : QRect(frame.topLeft(), m_window.geometry().size());
    const QString minMax = fourText(-1, -1, -1, -1);
    const QString normPos = fourText(normal.left(), normal.top(), normal.left() + frame.width(),
                                     normal.top() + frame.height());

    settings->setValue(QStringLiteral("Flags"), QStringLiteral("0"));
    settings->setValue(QStringLiteral("ShowCmd"), QString::number(showCmd));
    settings->setValue(QStringLiteral("PixelsPerInch"), QString::number(pixelsPerInch()));
    settings->setValue(QStringLiteral("MinMaxPos") + screenSuffix(), minMax);
    settings->setValue(QStringLiteral("MinMaxPos"), minMax);
    settings->setValue(QStringLiteral("NormPos") + screenSuffix(), normPos);
    settings->setValue(QStringLiteral("NormPos"), normPos);
    settings->setValue(QStringLiteral("Visible"),
                       destroying ? QStringLiteral("1") : QStringLiteral("0"));
    settings->setValue(
        QStringLiteral("FileName_FileName"),
        QFile::decodeName(QByteArray::fromStdString(trimmed(m_fileName.fileName()))));
    settings->setValue(QStringLiteral("OffsetEdit_Value"), QString::number(m_offsetEdit.value()));
    settings->setValue(QStringLiteral("SizeEdit_Value"), QString::number(m_sizeEdit.value()));
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw StoreError("Cannot write the settings to " + settings->fileName().toStdString());
    }
    m_saveFinished = true;
}

void FormStorage::windowDestroyed() {
    if (m_restored && !m_saveFinished) {
        m_guard([this] { save(true); });
    }
}

}  // namespace tarvel
