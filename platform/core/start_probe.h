// Start-up timing for the benchmarks. When ORAVIK_START_PROBE is set, the
// window given here prints "painted <ns>" once its first paint has reached the
// screen, then watches how quickly the message loop answers: a timer asks every
// millisecond, as a window manager's pings would come at any moment, and every
// wait of more than 10 ms for an answer is a stall. Time the thread spent
// ready to run but kept off the processor by other programs is not the
// program's and does not count (Linux tells it per thread). Once a whole
// second has gone by without a stall, it prints "ready <ns>" (the end of the
// last stall, or the paint when there was none) and the program ends there.
// Times are the monotonic clock's, in nanoseconds. Without the variable
// nothing is installed.
// Header-only, on Qt Widgets alone, so that the benchmark's bare window program
// uses the very same probe.
#pragma once

#include "platform/core/first_paint.h"

#include <QBasicTimer>
#include <QObject>
#include <QTimerEvent>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace start_probe {

using Clock = std::chrono::steady_clock;

inline long long nanoseconds(Clock::time_point t)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
}

// The watch of the message loop after the first paint; ends the program.
class ReadyWatch : public QObject {
public:
    static constexpr std::chrono::milliseconds kStall{10};
    static constexpr std::chrono::milliseconds kQuiet{1000};
    static constexpr std::chrono::milliseconds kLongest{15000};

    ReadyWatch() : m_painted(Clock::now()), m_last(m_painted), m_ready(m_painted)
    {
        m_schedstat = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
        m_lastWaited = waited();
        m_timer.start(1, Qt::PreciseTimer, this);
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_timer.timerId())
            return QObject::timerEvent(event);
        const Clock::time_point now = Clock::now();
        const std::chrono::nanoseconds wait = waited();
        const auto own = (now - m_last) - (wait - m_lastWaited);
        m_lastWaited = wait;
        if (own > kStall)
            m_ready = now;
        m_last = now;
        if (now - m_ready >= kQuiet || now - m_painted >= kLongest) {
            std::printf("ready %lld\n", nanoseconds(m_ready));
            std::fflush(stdout);
            std::_Exit(0);
        }
    }

private:
    // The time this thread has waited for a processor while ready to run.
    std::chrono::nanoseconds waited() const
    {
        char text[128] = {};
        if (m_schedstat < 0 || ::pread(m_schedstat, text, sizeof text - 1, 0) <= 0)
            return {};
        unsigned long long onCpu = 0, waiting = 0;
        if (std::sscanf(text, "%llu %llu", &onCpu, &waiting) != 2)
            return {};
        return std::chrono::nanoseconds(waiting);
    }

    QBasicTimer m_timer;
    int m_schedstat = -1;
    std::chrono::nanoseconds m_lastWaited{};
    Clock::time_point m_painted;
    Clock::time_point m_last;
    Clock::time_point m_ready;
};

} // namespace start_probe

inline void installStartProbe(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("ORAVIK_START_PROBE"))
        return;
    // Before any other work that waits for the paint.
    afterFirstPaint(window, [] {
        std::printf("painted %lld\n", start_probe::nanoseconds(start_probe::Clock::now()));
        std::fflush(stdout);
        new start_probe::ReadyWatch;
    }, -1, Qt::HighEventPriority);
}

} // namespace platform
