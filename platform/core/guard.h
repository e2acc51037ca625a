// The one guard of every handler that the window toolkit calls. An exception that
// leaves a handler ends that event: the standard error box shows its message and
// the handler's later steps do not run (what it already wrote stays).
#pragma once

#include <QApplication>
#include <functional>
#include <utility>

namespace platform {

// Runs fn; an exception is shown in the standard error box and swallowed.
// Returns true when fn ran to its end.
bool guard(const std::function<void()> &fn);

// Wraps a callable so that each call runs through guard(); for connect().
template <class F> auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        guard([&] { f(std::forward<decltype(args)>(args)...); });
    };
}

namespace detail {
// Runs before QApplication's constructor (a base listed before it): the window
// system must be chosen before the application object starts.
struct DisplayChoice {
    DisplayChoice();
    bool choseX11 = false;
};
} // namespace detail

// The application object of both programs: every event it delivers (input,
// timers, queued signals) runs through guard(), so no exception crosses the
// event loop. It starts on X11 where an X server answers (preferX11()), and
// with Qt's Chinese texts loaded (installQtTranslations()).
class Application : private detail::DisplayChoice, public QApplication {
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace platform
