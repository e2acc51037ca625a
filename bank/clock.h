// The one clock of both programs. The start and the hand-in of an attempt, the
// paper draw and the title bar's countdown read the local date and time here,
// once per action, so that tests can set it (gClock, bank/test_hooks.h);
// DateTimeText is the stored form.
#pragma once

#include "bank/test_hooks.h"

#include <QDateTime>
#include <QString>

inline QDateTime Now() { return gClock(); }

// The short date, a blank and the long time, as the attempt rows store them.
inline QString DateTimeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}
