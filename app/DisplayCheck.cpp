#include "DisplayCheck.h"

#include <cstdio>
#include <cstdlib>

namespace tarvel {
namespace {

DisplayCheck* g_active = nullptr;

bool named(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

}  // namespace

bool DisplayCheck::anyNamed(const QByteArrayList& arguments) {
    if (named("DISPLAY") || named("WAYLAND_DISPLAY") || named("QT_QPA_PLATFORM")) {
        return true;
    }
    // In a Wayland session Qt tries the compositor's default socket even without a name.
    if (qgetenv("XDG_SESSION_TYPE") == "wayland") {
        return true;
    }
    // Qt takes its options with one dash or two, the value apart or after "=".
    for (const QByteArray& argument : arguments.mid(1)) {
        if (argument == "--") {
            break;
        }
        const QByteArray option = argument.startsWith("--") ? argument.mid(1) : argument;
        for (const char* name : {"-platform", "-display"}) {
            if (option == name || option.startsWith(QByteArray(name) + '=')) {
                return true;
            }
        }
    }
    return false;
}

DisplayCheck::DisplayCheck(QString line)
    : m_line(std::move(line)), m_previous(qInstallMessageHandler(handle)) {
    g_active = this;
}

DisplayCheck::~DisplayCheck() {
    qInstallMessageHandler(m_previous);
    g_active = nullptr;
    for (const HeldMessage& message : m_held) {
        const QMessageLogContext context(message.file.c_str(), message.line,
                                         message.function.c_str(), message.category.c_str());
        m_previous(message.type, context, message.text);
    }
}

void DisplayCheck::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt reports a platform it cannot open this way and would abort next; whatever it said
        // before about the plugin is left out with it.
        std::fputs(g_active->m_line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    g_active->m_held.push_back({type, context.category ? context.category : "",
                                context.file ? context.file : "",
                                context.function ? context.function : "", context.line, text});
}

}  // namespace tarvel
