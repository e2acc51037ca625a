// Start-up timing for the benchmarks. When ORAVIK_START_PROBE is set, the
// window given here prints "painted <ns>" (the monotonic clock, in nanoseconds)
// once its first paint has reached the screen, and the program ends there.
// Without the variable nothing is installed. Header-only, on Qt Widgets alone,
// so that the benchmark's bare window program uses the very same probe.
#pragma once

#include "platform/core/first_paint.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace platform {

inline void installStartProbe(QWidget *window)
{
    if (qEnvironmentVariableIsEmpty("ORAVIK_START_PROBE"))
        return;
    // Before any other work that waits for the paint.
    afterFirstPaint(window, [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("painted %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        std::_Exit(0);
    }, -1, Qt::HighEventPriority);
}

} // namespace platform
