// The written test's settable clock (see clock.h).
#include "written/clock.h"

namespace {
// A function-local static is created on first use, so it does not depend on static initialisation
// order. It stays empty until SetClock is called.
std::function<QDateTime()> &currentClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime Now()
{
    const auto &clock = currentClock();
    // An empty function falls back to the system time, so calling SetClock with an empty function
    // restores the real clock.
    return clock ? clock() : QDateTime::currentDateTime();
}

void SetClock(std::function<QDateTime()> clock)
{
    currentClock() = std::move(clock);
}

QString DateTimeToStr(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
