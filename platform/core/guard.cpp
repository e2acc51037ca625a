// The event guard: an exception that leaves a handler is shown in the standard
// error box and ends only that event.
#include "platform/core/guard.h"

#include "platform/core/desktop.h"
#include "platform/core/error.h"
#include "platform/core/messages.h"

#include <exception>
#include <new>

namespace platform {

bool guard(const std::function<void()> &fn)
{
    QString message;
    try {
        fn();
        return true;
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("内存不足，这一步操作没有完成。");
    } catch (const std::exception &e) {
        // The library's words name the fault for whoever looks into it.
        message = errorText(QStringLiteral("程序内部出错，这一步操作没有完成。"), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        message = QStringLiteral("程序内部出错，这一步操作没有完成。");
    }
    // The box runs its own loop; an error inside it must not escape either.
    try {
        errorBox(message);
    } catch (...) {
    }
    return false;
}

detail::DisplayChoice::DisplayChoice() : choseX11(preferX11()) {}

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    // The choice was for this program only: the programs it starts (wine, the
    // folder opener) find the environment as it was.
    if (choseX11)
        qunsetenv("QT_QPA_PLATFORM");
    installQtTranslations();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    if (!guard([&] { handled = QApplication::notify(receiver, event); }))
        return true;
    return handled;
}

} // namespace platform
