// Linked into a program beside its own main(): ends the program once its
// first top-level window has been exposed and drawn and the event loop has
// nothing left to do, so that a run under valgrind counts exactly the start
// up to the first picture, and nothing of an idle program's timers.
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

class QuitWhenDrawn final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            exposed_ = true;
        }
        return QObject::eventFilter(watched, event);
    }

public:
    bool exposed_ = false;
};

void InstallQuitWhenDrawn() {
    auto* watcher = new QuitWhenDrawn(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
    // The expose draws the window at once; by the next wait it is drawn.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     watcher, [watcher] {
                         if (watcher->exposed_) {
                             std::fflush(nullptr);
                             std::_Exit(0);
                         }
                     });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallQuitWhenDrawn)
