// The settings store's restore from a store holding anything: the input is the whole INI file.
// Each input gets a fresh settings folder and a fresh window, which restores at its creation and
// again when shown, and saves when closed; a second window then restores what the first one
// saved. Runs offscreen, in a folder of a few files that stored names may open.
#include "TForm1.h"
#include "files/WorkBuffer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QApplication* g_app = nullptr;
tarvel::WorkBufferPtr g_workBuffer;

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

// Makes the window from the stored settings as the program does, shows it and closes it, which
// saves them again.
Restored roundTrip() {
    Restored result;
    tarvel::TForm1Hooks hooks;
    // The work buffer goes from one window to the next: under ASan, allocating and releasing its
    // 10 MB would be most of a run's time.
    hooks.allocateWorkBuffer = [] {
        return g_workBuffer ? std::move(g_workBuffer) : tarvel::allocateWorkBuffer();
    };
    hooks.showMessage = [&](const QString& text) { result.messages << text; };
    {
        tarvel::TForm1 window(hooks);
        window.show();
        tarvel::RegionEngine& engine = window.engine();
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
                fail("the region state follows the fields",
                     result.offsetText + " " + result.sizeText);
            }
        }
        // Taken back before the close would release it.
        g_workBuffer = std::move(engine.state().WorkBuffer);
        window.close();
    }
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
