#include "FormStorage.h"

#include "StoredWindow.h"
#include "engine/StoredText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace tarvel {

namespace {

const char* const GroupName = "TForm1";

// The placement values, by name.
const char* const FlagsName = "Flags";
const char* const ShowCmdName = "ShowCmd";
const char* const PixelsPerInchName = "PixelsPerInch";
const char* const MinMaxPosName = "MinMaxPos";
const char* const NormPosName = "NormPos";
const char* const VisibleName = "Visible";

// Window show states of the placement record.
enum ShowCmd { ShowNormal = 1, ShowMinimized = 2, ShowMaximized = 3 };

// How much of the title bar must lie on a screen for the user to take hold of it.
constexpr int GraspWidth = 32;
constexpr int GraspHeight = 8;

QString executableBaseName() {
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

std::unique_ptr<QSettings> openSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                executableBaseName(), QString());
    settings->beginGroup(QLatin1String(GroupName));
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
std::string placementText(const QSettings& settings, const QString& key) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return {};
    }
    if (value.typeId() == QMetaType::QString) {
        return value.toString().toStdString();
    }
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    }
    throw StoreError(QStringLiteral("Invalid value type for \"%1\" in %2")
                         .arg(key, settings.fileName())
                         .toStdString());
}

// The value stored under the name with the present screen size, else under the plain name.
std::string textForThisScreen(const QSettings& settings, const char* name) {
    const QString plain = QLatin1String(name);
    const std::string sized = placementText(settings, plain + screenSuffix());
    return sized.empty() ? placementText(settings, plain) : sized;
}

// A stored property's bytes. Text comes back as UTF-8 (a list joined again with its commas); a
// name that is no valid UTF-8 was stored as bytes.
std::string propertyBytes(const QSettings& settings, const QString& key,
                          const std::string& current) {
    const QVariant value = settings.value(key);
    if (!value.isValid()) {
        return current;
    }
    switch (value.typeId()) {
        case QMetaType::QString:
            return value.toString().toStdString();
        case QMetaType::QStringList:
            return value.toStringList().join(QLatin1Char(',')).toStdString();
        case QMetaType::QByteArray:
            return value.toByteArray().toStdString();
        default:
            throw StoreError("Invalid value type for " + key.toStdString());
    }
}

// Valid UTF-8 is stored as plain text, so the file stays readable and older files read as
// before; anything else (a file name is any bytes on Linux) as bytes, so nothing is lost.
QVariant propertyValue(const std::string& bytes) {
    const QByteArray raw = QByteArray::fromStdString(bytes);
    const QString text = QString::fromUtf8(raw);
    if (text.toUtf8() == raw) {
        return text;
    }
    return raw;
}

QString fourText(int a, int b, int c, int d) {
    return QStringLiteral("%1,%2,%3,%4").arg(a).arg(b).arg(c).arg(d);
}

// True when enough of the title bar of a frame at `topLeft` lies on some screen to take hold of.
bool titleBarOnScreen(QPoint topLeft, int width, int titleHeight) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        // In 64 bits: a stored place may lie near the int limits.
        const qint64 left = std::max<qint64>(topLeft.x(), area.left());
        const qint64 right = std::min<qint64>(qint64{topLeft.x()} + width, area.right() + 1);
        const qint64 top = std::max<qint64>(topLeft.y(), area.top());
        const qint64 bottom =
            std::min<qint64>(qint64{topLeft.y()} + titleHeight, area.bottom() + 1);
        if (right - left >= std::min(GraspWidth, width) &&
            bottom - top >= std::min(GraspHeight, titleHeight)) {
            return true;
        }
    }
    return false;
}

// A frame whose title bar would show on no screen (a monitor was removed, the resolution fell)
// comes whole onto the primary screen's work area, as near to its stored place as its size allows.
QPoint placeOnScreen(QPoint topLeft, QSize frame, int titleHeight) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary == nullptr || titleBarOnScreen(topLeft, frame.width(), titleHeight)) {
        return topLeft;
    }
    const QRect area = primary->availableGeometry();
    return {std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())),
            std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height()))};
}

// The distance from `from` to `to`, kept within what a size can hold: the corners of a stored
// rectangle may lie at the two ends of the int range.
int span(int from, int to) {
    return static_cast<int>(
        std::clamp<qint64>(qint64{to} - from, -1, std::numeric_limits<int>::max()));
}

}  // namespace

FormStorage::FormStorage(StoredWindow& window, std::vector<StoredProperty> properties)
    : m_window(window), m_properties(std::move(properties)) {}

FormStorage::~FormStorage() = default;

QString FormStorage::fileName() {
    return openSettings()->fileName();
}

void FormStorage::restore() {
    if (m_saving != Saving::Off) {
        m_saving = Saving::Due;
    }
    const auto settings = openSettings();
    try {
        restorePlacement(*settings);
    } catch (const StoreError&) {
        m_saving = Saving::Off;
        throw;
    }
    restoreProperties(*settings);
}

void FormStorage::restorePlacement(const QSettings& settings) {
    // The minimised and maximised positions mean nothing to an X11 window, but they are read all
    // the same: a faulty value there stops the restore like any other placement value.
    textForThisScreen(settings, MinMaxPosName);
    const std::string rectangle = textForThisScreen(settings, NormPosName);
    const int storedPpi =
        parseDecimalInteger(placementText(settings, QLatin1String(PixelsPerInchName)))
            .value_or(pixelsPerInch());
    if (!rectangle.empty() && storedPpi == pixelsPerInch()) {
        // The frame is fixed: the window moves but keeps its designed size. The stored size tells
        // how large the window manager's frame around it was.
        const QRect frame = m_window.frameGeometry();
        const std::array<int, 4> rect = parseFourIntegers(
            rectangle, {frame.left(), frame.top(), frame.right() + 1, frame.bottom() + 1});
        const QSize size =
            m_window.normalFrameSize(QSize(span(rect[0], rect[2]), span(rect[1], rect[3])));
        const QPoint topLeft =
            placeOnScreen(QPoint(rect[0], rect[1]), size, m_window.titleBarHeight());
        m_window.placeNormalFrame(QRect(topLeft, size));
    }
    Qt::WindowStates state = m_window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    switch (parseDecimalInteger(placementText(settings, QLatin1String(ShowCmdName))).value_or(0)) {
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

void FormStorage::restoreProperties(const QSettings& settings) {
    // Each value stands alone: one that cannot be read or assigned is skipped quietly.
    for (const StoredProperty& property : m_properties) {
        try {
            property.assign(trimControlChars(
                propertyBytes(settings, QLatin1String(property.name), property.read())));
        } catch (const std::exception&) {
        }
    }
}

void FormStorage::save(bool destroying) {
    if (m_saving == Saving::NotRestored || m_saving == Saving::Off) {
        return;
    }
    const auto settings = openSettings();
    const Qt::WindowStates state = m_window.windowState();
    int showCmd = ShowNormal;
    if (state & Qt::WindowMinimized) {
        showCmd = ShowMinimized;
    } else if (state & Qt::WindowMaximized) {
        showCmd = ShowMaximized;
    }
    const QRect normal = m_window.normalFrameGeometry();
    const QString minMax = fourText(-1, -1, -1, -1);
    const QString normPos =
        fourText(normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1);

    settings->setValue(QLatin1String(FlagsName), QStringLiteral("0"));
    settings->setValue(QLatin1String(ShowCmdName), QString::number(showCmd));
    settings->setValue(QLatin1String(PixelsPerInchName), QString::number(pixelsPerInch()));
    // First under the name with the screen size, then under the plain name.
    const auto writeForThisScreen = [&](const char* name, const QString& text) {
        settings->setValue(QLatin1String(name) + screenSuffix(), text);
        settings->setValue(QLatin1String(name), text);
    };
    writeForThisScreen(MinMaxPosName, minMax);
    writeForThisScreen(NormPosName, normPos);
    settings->setValue(QLatin1String(VisibleName),
                       destroying ? QStringLiteral("1") : QStringLiteral("0"));
    for (const StoredProperty& property : m_properties) {
        settings->setValue(QLatin1String(property.name),
                           propertyValue(trimControlChars(property.read())));
    }
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        throw StoreError("Cannot write the settings to " + settings->fileName().toStdString());
    }
    m_saving = Saving::Done;
}

}  // namespace tarvel
