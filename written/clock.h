// The one clock of the written test: the start and end times of an attempt and
// the paper draw read it. Tests set it to a fixed moment; by default it is the
// system's local time.
#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The current local date and time as the clock gives it.
QDateTime Now();

// Replaces the clock; an empty function restores the system clock.
void SetClock(std::function<QDateTime()> clock);

// A date and time as the attempt rows store it: our short date format, a blank,
// our long time format ("yyyy-MM-dd hh:mm:ss").
QString DateTimeToStr(const QDateTime &moment);
