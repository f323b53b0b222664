// A range written from the command line without any window: the real program, started without a
// display, against dd's bytes for the same range, and every rule of the save through it, with its
// exit status and its one line on standard error.
#include "SparseFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvel {
namespace {

constexpr std::int64_t MiB = 1024 * 1024;
const std::vector<test::DataStretch> SparseData = {{0, 70'000}, {3 * MiB, 11'000'000}};
constexpr std::int64_t SparseSize = 16 * MiB;

class CopyCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(test::writeSparseFile(file("sparse"), SparseSize, SparseData));
    }

    std::string file(const std::string& name) const {
        return QFile::encodeName(m_dir.path()).toStdString() + "/" + name;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void write(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(file(""))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dd(std::int64_t offset, std::int64_t size) {
        const std::string out = file("dd.out");
        EXPECT_TRUE(test::copyWithDd(file("sparse"), offset, size, out));
        const std::string bytes = read(out);
        std::filesystem::remove(out);
        return bytes;
    }

    // The program with no display and no settings of the user's; `prefix` runs it through a
    // shell command (a limit set first).
    void start(QProcess& program, const QStringList& arguments, const QString& prefix = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
            env.remove(QLatin1String(name));
        }
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
        program.setProcessEnvironment(env);
        if (prefix.isEmpty()) {
            program.start(QStringLiteral(TARVEL_EXECUTABLE), arguments);
        } else {
            QStringList shell{QStringLiteral("-c"), prefix + QStringLiteral("; exec \"$0\" \"$@\""),
                              QStringLiteral(TARVEL_EXECUTABLE)};
            program.start(QStringLiteral("/bin/sh"), shell + arguments);
        }
    }
    struct Outcome {
        int status = -1;
        QString err;
    };
    Outcome run(const QStringList& arguments, const QString& prefix = {}) {
        QProcess program;
        start(program, arguments, prefix);
        EXPECT_TRUE(program.waitForFinished(60000)) << "the program did not end by itself";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by a signal";
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
        return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
    }
    static QString arg(const std::string& name) { return QFile::decodeName(name.c_str()); }

    QTemporaryDir m_dir;
};

// dd's bytes for every shape of range, the numbers written in each way; the holes stay holes.
TEST_F(CopyCommand, WritesDdsBytesForRangesOfEveryShape) {
    const bool holes = test::keepsHoles(file(""));
    const struct {
        QStringList numbers;
        std::int64_t offset;
        std::int64_t size;
    } rows[] = {
        {{"--offset", "1000", "--size", "0"}, 1000, 0},
        {{"--offset", "0x3039", "--size", "1"}, 12345, 1},
        {{"--offset", "333", "--size", "7777"}, 333, 7777},
        {{"--offset", "1000", "--size", "69000"}, 1000, 69000},
        {{"--offset", "60000", "--size", "4M"}, 60000, 4 * MiB},
        {{"--offset", "3145735", "--size", "10000003"}, 3 * MiB + 7, 10'000'003},
        {{"--offset", "0xC00003"}, 12 * MiB + 3, 4 * MiB - 3},
        {{"--size", "16M"}, 0, SparseSize},
        {{"--offset", "16M"}, SparseSize, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.numbers.join(QLatin1Char(' ')).toStdString());
        const std::string out = file("out");
        const Outcome outcome =
            run(row.numbers + QStringList{"--output", arg(out), arg(file("sparse"))});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
        const std::string bytes = read(out);
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(row.size));
        EXPECT_TRUE(bytes == dd(row.offset, row.size)) << "differs from dd's";
        if (holes) {
            std::int64_t data = 0;
            for (const auto& stretch : SparseData) {
                data += std::max<std::int64_t>(
                    std::min(row.offset + row.size, stretch.offset + stretch.length) -
                        std::max(row.offset, stretch.offset),
                    0);
            }
            EXPECT_LE(test::allocatedBytes(out), data + 64 * 1024) << "the holes were filled";
        }
        std::filesystem::remove(out);
    }
}

// What the program refuses, and why, in one line (two for wrong usage: the reason and how to
// use it); the targets it refuses, and every existing one when the save fails, stay as they were.
TEST_F(CopyCommand, SaysWhyNotAndLeavesTheTargetAsItWas) {
    const std::string source = file("sparse");
    write(file("old"), "the old target");
    std::filesystem::create_directory(file("folder"));
    ASSERT_EQ(::mkfifo(file("fifo").c_str(), 0666), 0);
    std::filesystem::create_symlink(source, file("link to source"));
    const std::vector<std::string> before = entries();
    const QString usage = QStringLiteral("Использование: tarvel [--offset N] [--size N] --output");
    const QString size = QString::number(SparseSize);
    const struct {
        QStringList arguments;
        QString prefix;
        int status;
        QString err;
    } rows[] = {
        {{"--offset", "16777217", "--output", arg(file("old")), arg(source)},
         {},
         1,
         "Диапазон выходит за конец файла (в файле " + size + " байт)"},
        {{"--offset", "1", "--size", "16M", "--output", arg(file("old")), arg(source)},
         {},
         1,
         "Диапазон выходит за конец файла"},
        {{"--output", arg(file("old")), arg(file("missing"))}, {}, 1, "Файл не найден"},
        {{"--output", arg(source), arg(source)}, {}, 1, "Это исходный файл"},
        {{"--output", arg(file("link to source")), arg(source)}, {}, 1, "Это исходный файл"},
        {{"--output", arg(file("folder")), arg(source)}, {}, 1, "Это папка"},
        {{"--output", arg(file("fifo")), arg(source)}, {}, 1, "Это не обычный файл"},
        {{"--output", arg(file("missing/out")), arg(source)}, {}, 1, "Папка не найдена"},
        // A full disk in the middle of the copy, as a file size limit of 1 MiB makes it.
        {{"--output", arg(file("old")), arg(source)},
         QStringLiteral("ulimit -f 1024"),
         1,
         "Файл слишком велик"},
        {{"--offset", "-1", "--output", arg(file("old")), arg(source)},
         {},
         2,
         "tarvel: Неверное число «-1» для --offset.\n" + usage},
        {{"--size", "1Q", "--output", arg(file("old")), arg(source)}, {}, 2, "«1Q» для --size"},
        {{"--output", arg(file("old"))}, {}, 2, "Не указан ФАЙЛ"},
        {{"--output", arg(file("old")), arg(source), "more"}, {}, 2, "Лишний аргумент «more»"},
        {{"--output", arg(file("old")), "--bogus", arg(source)}, {}, 2, "«bogus»"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome outcome = run(row.arguments, row.prefix);
        EXPECT_EQ(outcome.status, row.status);
        EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("tarvel: ")) &&
                    outcome.err.contains(row.err) &&
                    outcome.err.count(QLatin1Char('\n')) == (row.status == 2 ? 2 : 1))
            << outcome.err.toStdString();
        EXPECT_TRUE(read(file("old")) == "the old target") << "the old target changed";
        EXPECT_EQ(entries(), before) << "a file was left";
    }
}

// A target with a second hard link is written in place, so both names see the range; a symbolic
// link is written through and stays a link; a plain file is replaced by a new one.
TEST_F(CopyCommand, WritesLinksAsTheSaveDoes) {
    const std::string want = dd(60000, 2 * MiB);
    write(file("plain"), "old");
    write(file("linked"), std::string(3 * MiB, 'o'));
    ASSERT_EQ(::link(file("linked").c_str(), file("second").c_str()), 0);
    write(file("named"), "old");
    std::filesystem::create_symlink("named", file("symlink"));
    const struct {
        const char* target;
        const char* file;
        bool sameInode;
    } rows[] = {{"plain", "plain", false}, {"linked", "second", true}, {"symlink", "named", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.target);
        struct stat before {};
        ASSERT_EQ(::stat(file(row.file).c_str(), &before), 0);
        const Outcome outcome = run({"--offset", "60000", "--size", "2M", "--output",
                                     arg(file(row.target)), arg(file("sparse"))});
        EXPECT_EQ(outcome.status, 0) << outcome.err.toStdString();
        EXPECT_TRUE(read(file(row.file)) == want);
        struct stat after {};
        ASSERT_EQ(::stat(file(row.file).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, row.sameInode);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(file("symlink")));
    EXPECT_EQ(entries(), (std::vector<std::string>{"linked", "named", "plain", "second", "sparse",
                                                   "symlink"}));
}

// An interrupt while the copy runs cancels it: the old target stays and nothing is left beside
// it. The interrupt is sent once the new file is open, long before the copy of a range of
// 256 MiB can end.
TEST_F(CopyCommand, AnInterruptCancelsAndLeavesTheOldTarget) {
    ASSERT_TRUE(test::writeSparseFile(file("long"), 256 * MiB, {{0, 256 * MiB}}));
    write(file("old"), "the old target");
    const std::vector<std::string> before = entries();
    QProcess program;
    start(program, {"--output", arg(file("old")), arg(file("long"))});
    ASSERT_TRUE(program.waitForStarted());
    const std::string fds = "/proc/" + std::to_string(program.processId()) + "/fd";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool writing = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
            const std::string target = std::filesystem::read_symlink(entry.path(), ignored);
            // Without a name, or, where the file system makes none such, under a temporary one.
            writing = writing || target.find("(deleted)") != std::string::npos ||
                      target.find("/.tarvel-") != std::string::npos;
        }
    }
    ASSERT_TRUE(writing) << "no new file was opened";
    ::kill(static_cast<pid_t>(program.processId()), SIGINT);
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal";
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
              QString::fromUtf8("tarvel: ") + arg(file("old")) +
                  QStringLiteral(": Сохранение отменено\n"));
    EXPECT_TRUE(read(file("old")) == "the old target") << "the old target changed";
    EXPECT_EQ(entries(), before);
}

}  // namespace
}  // namespace tarvel
