// Start-up timing for the benchmarks. When ORAVIK_START_PROBE is set, the
// window given here prints "painted <ns>" (the monotonic clock, in nanoseconds)
// once its first paint has reached the screen, and the program ends there.
// Without the variable nothing is installed. Header-only, on Qt Widgets alone,
// so that the benchmark's bare window program uses the very same probe.
#pragma once

#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

class StartProbe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window's paint event comes first in the paint of the whole
        // window; the picture is flushed to the screen before the queued call.
        if (event->type() == QEvent::Paint && watched == parent() && !m_seen) {
            m_seen = true;
            QMetaObject::invokeMethod(this, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("painted %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                std::_Exit(0);
            }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_seen = false;
};

inline void installStartProbe(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("ORAVIK_START_PROBE"))
        return;
    window->installEventFilter(new StartProbe(window));
}

} // namespace platform
