#include "qt/start_up.h"

#include "forms/guard.h"
#include "forms/texts.h"
#include "platform/text_file.h"
#include "qt/copied_password.h"
#include "qt/error_box.h"
#include "qt/fonts_and_icon.h"
#include "qt/help_window.h"
#include "qt/main_window.h"

#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace qt {
namespace {

// Hides every window, the most recent first, and ends with exit code 0.
// Nothing is saved and nothing of the program runs on the way out.
void EndNow() {
    qt::ForgetCopiedPassword();
    if (qt::Help != nullptr) {
        qt::Help->hide();
    }
    if (qt::Password != nullptr) {
        qt::Password->hide();
    }
    std::fflush(nullptr);
    std::_Exit(0);
}

// The end of a log-on, a terminal closing and Ctrl+C end the program at
// once, without saving, like the end of a Windows log-on; a save that was
// under way takes its temporary file, which holds the passwords, with it.
extern "C" void EndOnSignal(int) {
    platform::RemoveSaveTemporary();
    _exit(0);
}

void InstallSignalEnds() {
    struct sigaction action {};
    action.sa_handler = EndOnSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        sigaction(signal, &action, nullptr);
    }
    // A file-size limit then fails the write with EFBIG, which the save
    // reports and cleans up after, instead of killing the program mid-save.
    std::signal(SIGXFSZ, SIG_IGN);
}

// The process holds passwords: a crash must not write them into a core
// file, nor may another process of the same user read its memory.
void ForbidCoreDumps() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Qt's X11 code calls exit(1) when the display connection breaks, which
// for this program is the end of the session: it must end with 0 as well.
extern "C" void EndWithZero() {
    _exit(0);
}

// Qt's Wayland code says that the compositor's connection broke and then
// ends the process with _exit(1), past any exit handler: for this program
// that is the end of the session, which ends with 0, as on X.
QtMessageHandler toolkitHandler = nullptr;

void EndWithZeroWhenTheSessionBreaks(QtMsgType type, const QMessageLogContext& context,
                                     const QString& message) {
    if (toolkitHandler != nullptr) {
        toolkitHandler(type, context, message);
    }
    if (message.startsWith(QLatin1String("The Wayland connection broke"))) {
        std::fflush(nullptr);
        _exit(0);
    }
}

// While the toolkit starts, its messages are held back: a start that fails
// (no display, or no plugin for the chosen platform) leads with one clear
// line, and the toolkit's own messages, which say what exactly failed,
// follow it.
QStringList* heldMessages = nullptr;

void HoldMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (heldMessages != nullptr) {
        heldMessages->append(message);
    }
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", forms::kNoDisplayLine);
        if (heldMessages != nullptr) {
            for (const QString& held : *heldMessages) {
                std::fprintf(stderr, "%s\n", qPrintable(held));
            }
        }
        std::fflush(stderr);
        _exit(1);
    }
}

} // namespace

void InstallShell() {
    forms::SetErrorReporter(ShowErrorBox);
    forms::SetProcessEnder(EndNow);
}

void CreateWindows() {
    auto* password = new qt::TPassword;
    password->show();
    new qt::THelp;
}

int RunQuillet(const char* programName) {
    ForbidCoreDumps();
    InstallSignalEnds();
    std::atexit(EndWithZero);

    // The command line is not read: the toolkit sees the program name alone.
    int argc = 1;
    char* argv[] = {const_cast<char*>(programName), nullptr};
    QStringList held;
    heldMessages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
    QApplication application(argc, argv);
    toolkitHandler = previous;
    qInstallMessageHandler(EndWithZeroWhenTheSessionBreaks);
    heldMessages = nullptr;
    for (const QString& message : held) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }

    QApplication::setApplicationName(QString::fromLatin1(forms::kApplicationTitle));
    // The menu entry's id: Wayland shells match the window's app id to it.
    QApplication::setDesktopFileName(QStringLiteral("io.github.quillet.Quillet"));
    qt::InstallFontSubstitutes();
    QApplication::setWindowIcon(qt::MainIcon());
    InstallShell();
    CreateWindows();
    QApplication::exec();
    // Before the toolkit hands the clipboard to a clipboard manager.
    qt::ForgetCopiedPassword();
    // Qt 6.4's Wayland teardown can wait for ever on its event thread; a
    // Wayland compositor takes nothing over from a client that ends, so
    // the program ends here, as the exit commands do.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

} // namespace qt
