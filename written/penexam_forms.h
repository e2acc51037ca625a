// The creation of penexam's data module and forms at start, in their order: the
// data module first (it sets the title and the paths and opens the bank), the
// main window next (the program's main window), then every other form, hidden.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct CreationStep {
    QString name; // the global instance the step creates
    std::function<void()> create;
};

// The steps, in the order in which the program runs them.
QList<CreationStep> PenexamCreationSteps();

// Runs every step through the event guard: a failing creation shows the
// standard error box and the start goes on with the next one. The data module
// and the main window are made at once, the hidden forms once the main window
// has been painted (or half a second after it was shown, unpainted).
void CreatePenexamForms();

// Frees the data module and the forms, in the reverse order (tests; the
// program leaves them to its end).
void FreePenexamForms();
