/*
 * Lets only one instance per title run and brings a window to the front on a later start's
 * request. CheckSingleInstance keeps its TSingleInstance in a static state for the program's life,
 * and any later instance asks the first to raise and exits. The first serves those requests with
 * RaiseMainWindow, which calls the handler from SetSingleInstanceRaiseHandler, else picks a window
 * and passes it to ForceForegroundWindow.
 */
#include "common/uWinTools1V4Window.h"

#include "platform/uSingleInstance.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>
#include <mutex>

namespace axo {
namespace {

struct TInstanceState {
    std::mutex mutex;
    std::unique_ptr<TSingleInstance> instance;  // the "mutex handle": held until the program ends
    std::function<void()> raiseHandler;
};

TInstanceState& InstanceState()
{
    static TInstanceState state;
    return state;
}

QWidget* MainWindowToRaise()
{
    // Else the first visible or minimised main window, else the first other such top-level; popups
    // and tooltips are skipped.
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* fallback = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)
            continue;
        if (!w->isVisible() && !w->isMinimized())
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!fallback)
            fallback = w;
    }
    return fallback;
}

void RaiseMainWindow()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(InstanceState().mutex);
        // Called outside the lock, so the handler may replace itself.
        handler = InstanceState().raiseHandler;
    }
    if (handler) {
        handler();
        return;
    }
    if (QWidget* w = MainWindowToRaise()) {
        w->show();
        ForceForegroundWindow(w);
    }
}

}  // namespace

void CheckSingleInstance(std::string_view title)
{
    auto& state = InstanceState();
    {
        std::lock_guard lock(state.mutex);
        if (state.instance)
            return;
    }
    auto instance = std::make_unique<TSingleInstance>(title);
    if (!instance->IsFirst()) {
        TSingleInstance::RequestRaise(title);
        // _Exit runs no atexit handlers or static destructors, so buffered output is flushed
        // first.
        std::fflush(nullptr);
        std::_Exit(0);
    }
    instance->ServeRaise(&RaiseMainWindow);
    std::lock_guard lock(state.mutex);
    state.instance = std::move(instance);
}

void SetSingleInstanceRaiseHandler(std::function<void()> handler)
{
    std::lock_guard lock(InstanceState().mutex);
    InstanceState().raiseHandler = std::move(handler);
}

bool ForceForegroundWindow(QWidget* window)
{
    if (!window)
        return false;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    // Activation reaches the widget through the window system's queue.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return window->isActiveWindow();
}

}  // namespace axo
