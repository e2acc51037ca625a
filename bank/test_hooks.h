// Where the tests step into the programs, all in one place. Each hook holds
// what the programs do of their own (or, for an observer, nobody to tell) until
// a test replaces it; the test puts it back when it is done.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

// The local date and time as the one clock of both programs reads it (Now(),
// bank/clock.h): the start and the hand-in of an attempt, the paper draw and
// the title bar's countdown.
inline std::function<QDateTime()> gClock = [] { return QDateTime::currentDateTime(); };

// Told of every skin file an image button loads (shell/MyImage), also of a
// load that fails, before its error is raised.
inline std::function<void(const QString &windowsPath)> gSkinLoadObserver;

// Told of every text line drawn on the written commentary's picture
// (written/pas_form_bs_drawing), with the rectangle it is clipped to and the
// point it is drawn at.
inline std::function<void(const QString &text, const QRect &rect, const QPoint &at)> gAnalyTextObserver;

// Ends opexam in an orderly way when the notice for a candidate number that
// does not exist is confirmed (operation/pas_form_black2): every running event
// loop, the modal runs of the welcome and login pages included, returns, and
// the main loop's return lets the program block free the forms and the data
// module, which closes the connection.
inline std::function<void()> gHaltProgram = [] { QCoreApplication::exit(0); };
