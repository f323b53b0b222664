// The settings store's restore from a store holding anything: the input is the whole INI file.
// Each input gets a fresh settings folder and a fresh window (the store, the region engine with its
// three fields, and a plain widget for the placement), which restores at its creation and again
// when shown, and saves when closed; a second window then restores what the first one saved. The
// real window's widgets are left out, as they only render the fields: with them a run takes a
// hundred times longer. Runs offscreen, in a folder of a few files that stored names may open.
#include "FormStorage.h"
#include "RegionEngine.h"
#include "WindowPort.h"
#include "WorkBuffer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

QApplication* g_app = nullptr;
tarvel::WorkBufferPtr g_workBuffer;
std::string g_regionText;

[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s (%s)\n", what, detail.c_str());
    std::abort();
}

void writeFile(const char* name, std::size_t size) {
    const std::string bytes(size, 'x');
    const int fd = ::open(name, O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        std::perror(name);
        std::exit(1);
    }
    ::close(fd);
}

struct Restored {
    std::string fileNameText;
    std::string offsetText;
    std::string sizeText;
    // An empty or one-value size range (a file of 0 or 1 bytes) gives a size that the range rule
    // moves between 0 and 1 on every write, so such a region need not come back as it was saved.
    bool sizeRangeHolds = false;
    QStringList messages;
};

// The window's side of the engine: it only keeps the messages.
class MessageWindow : public tarvel::WindowPort {
public:
    explicit MessageWindow(QStringList& messages) : m_messages(messages) {}
    void replaceViewText(std::string_view) override {}
    void setText(Text, const std::string&) override {}
    void setBusyCursor(bool) override {}
    void showMessage(const std::string& message) override {
        m_messages << QString::fromStdString(message);
    }
    std::optional<std::string> askSaveFileName() override { return std::nullopt; }

private:
    QStringList& m_messages;
};

// Makes a window from the stored settings as the program does, shows it and closes it, which
// saves them again.
Restored roundTrip() {
    Restored result;
    MessageWindow port(result.messages);
    tarvel::RegionEngine engine(port);
    // The work buffer and the view's text go from one window to the next: under ASan, allocating
    // and releasing their 20 MB would be most of a run's time.
    engine.state().RegionText = std::move(g_regionText);
    engine.adoptWorkBuffer(g_workBuffer ? std::move(g_workBuffer) : tarvel::AllocateWorkBuffer());
    const tarvel::Guard guard = [&](const std::function<void()>& action) {
        try {
            action();
        } catch (const std::exception& error) {
            result.messages << QString::fromUtf8(error.what());
        }
    };
    QWidget window;
    window.setFixedSize(792, 543);
    tarvel::FormStorage storage(window, guard, engine.fileName(), engine.offsetEdit(),
                                engine.sizeEdit());
    guard([&] { storage.restore(); });
    window.show();
    result.fileNameText = engine.fileName().text();
    result.offsetText = engine.offsetEdit().text();
    result.sizeText = engine.sizeEdit().text();
    result.sizeRangeHolds = engine.sizeEdit().maxValue() > engine.sizeEdit().minValue();
    if (result.messages.isEmpty()) {
        // The handlers keep the region state and the fields together; the offset never goes
        // below the start of the file.
        const auto& state = engine.state();
        if (state.RegionOffset != engine.offsetEdit().value() || state.RegionOffset < 0 ||
            state.RegionSize != engine.sizeEdit().value()) {
            fail("the region state follows the fields", result.offsetText + " " + result.sizeText);
        }
    }
    window.close();
    storage.windowDestroyed();
    engine.closeSource();
    g_workBuffer = std::move(engine.state().WorkBuffer);
    g_regionText = std::move(engine.state().RegionText);
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    g_app = new QApplication(*argc, *argv);
    static QTemporaryDir files;
    if (!files.isValid() || !QDir::setCurrent(files.path())) {
        std::fprintf(stderr, "cannot make the fuzzer's folder\n");
        std::exit(1);
    }
    writeFile("a", 5000);
    writeFile("b b", 20'000);
    writeFile("empty", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A fresh folder each time: QSettings caches a file it has read by its name.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    {
        QFile ini(settingsDir.filePath(
            QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + ".ini"));
        if (!ini.open(QIODevice::WriteOnly)) {
            fail("cannot write the settings file", ini.fileName().toStdString());
        }
        ini.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const Restored first = roundTrip();
    const Restored second = roundTrip();
    // What the first window saved restores to the same fields, whatever it had read.
    if (first.messages.isEmpty() && second.messages.isEmpty() && first.sizeRangeHolds &&
        first.fileNameText == second.fileNameText &&
        (first.offsetText != second.offsetText || first.sizeText != second.sizeText)) {
        fail("a saved region restores as it was saved", first.offsetText + " " + first.sizeText +
                                                            " became " + second.offsetText + " " +
                                                            second.sizeText);
    }
    return 0;
}
