#pragma once

#include "TForm1.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tarvel::test {

// A window whose settings live in a fresh temporary folder and whose message boxes are recorded
// instead of shown.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    // QTemporaryDir cannot remove a name that is no text, so those go first, by their bytes.
    void TearDown() override {
        for (const std::string& name : m_namesInBytes) {
            ::unlink(name.c_str());
        }
    }

    TForm1Hooks recordingHooks() {
        TForm1Hooks hooks;
        hooks.showMessage = [this](const QString& text) { messages << text; };
        return hooks;
    }

    std::unique_ptr<TForm1> makeWindow() { return std::make_unique<TForm1>(recordingHooks()); }

    // A window shown and made the active one, as a user's click would; offscreen no window
    // manager does that.
    std::unique_ptr<TForm1> makeActiveWindow() {
        std::unique_ptr<TForm1> w = makeWindow();
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }

    // A file in the temporary folder holding `bytes`.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A file in the temporary folder holding "hello", under a name given as bytes (which need be
    // no text in any encoding); returns the whole name.
    std::string writeFileNamedInBytes(const std::string& leaf) {
        const std::string name = QFile::encodeName(m_dir.path()).toStdString() + "/" + leaf;
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "hello", 5), 5);
        ::close(fd);
        m_namesInBytes.push_back(name);
        return name;
    }

    // `size` bytes, byte i being 'a' + i mod 26, so every region is recognisable.
    static QByteArray letters(int size) {
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i) {
            bytes[i] = static_cast<char>('a' + i % 26);
        }
        return bytes;
    }

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("tarvel_ui_tests.ini")); }

    // Writes the settings file by hand, as a user or an older run left it.
    void writeSettings(const QByteArray& text) {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[TForm1]\n" + text);
    }

    QStringList messages;
    QTemporaryDir m_dir;
    std::vector<std::string> m_namesInBytes;
};

}  // namespace tarvel::test
