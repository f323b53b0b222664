#pragma once

#include <QByteArrayList>
#include <QString>
#include <QtGlobal>

#include <string>
#include <vector>

namespace tarvel {

// A start without a display ends with one line of our own on standard error and status 1, not
// with Qt's abort and a core dump.
class DisplayCheck {
public:
    // True when the environment or the arguments name a display or a Qt platform, or the session
    // is a Wayland one. When nothing does, Qt would find no display and abort; the program then
    // reads its command line on the offscreen platform and says that there is no display.
    static bool anyNamed(const QByteArrayList& arguments);

    // While alive, Qt's messages are held back, and a platform that cannot be opened (a display
    // named but out of reach, a plugin that does not load) ends the process with `line` instead
    // of Qt's own lines and abort. Made just before the QApplication.
    explicit DisplayCheck(QString line);
    // Passes the held messages on, as Qt would have printed them.
    ~DisplayCheck();
    // Drops the messages held so far: those of a platform made only to read the command line.
    void discardHeld() { m_held.clear(); }

    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

private:
    struct HeldMessage {
        QtMsgType type;
        std::string category;
        std::string file;
        std::string function;
        int line;
        QString text;
    };

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QString m_line;
    // Qt's default handler when none was installed before.
    QtMessageHandler m_previous;
    std::vector<HeldMessage> m_held;
};

}  // namespace tarvel
