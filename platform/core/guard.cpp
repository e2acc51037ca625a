#include "platform/core/guard.h"

#include "platform/core/error.h"
#include "platform/core/messages.h"

#include <exception>

namespace platform {

bool guard(const std::function<void()> &fn)
{
    QString message;
    try {
        fn();
        return true;
    } catch (const Error &e) {
        message = e.message();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    // The box runs its own loop; an error inside it must not escape either.
    try {
        errorBox(message);
    } catch (...) {
    }
    return false;
}

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    if (!guard([&] { handled = QApplication::notify(receiver, event); }))
        return true;
    return handled;
}

} // namespace platform
