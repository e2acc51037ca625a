// The creation of a program's data module and forms at start, in their order:
// the data module first (it sets the title and the paths and opens the bank),
// the main window next (the program's main window), then every other form,
// hidden.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct CreationStep {
    QString name; // the global instance the step creates
    std::function<void()> create;
};

// Runs every step through the event guard: a failing creation shows the
// standard error box and the start goes on with the next one. The first
// `atOnce` steps (the data module and the main window) run now, the others,
// in their order, once the main window has been painted (or half a second
// after it was shown, unpainted), before any input is handled: the window
// shows without waiting for the hidden forms. Without a main window they all
// run now.
void RunCreationSteps(const QList<CreationStep> &steps, qsizetype atOnce);
