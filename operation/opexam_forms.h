// The creation of opexam's data module and forms at start, in their order: the
// data module first (it sets the title and the paths and opens the bank), the
// main window next (the program's main window), then every other form, hidden.
#pragma once

#include <QList>
#include <QString>
#include <functional>

struct OpexamCreationStep {
    QString name; // the global instance the step creates
    std::function<void()> create;
};

// The steps, in the order in which the program runs them.
QList<OpexamCreationStep> OpexamCreationSteps();

// Runs every step through the event guard: a failing creation shows the
// standard error box and the start goes on with the next one.
void CreateOpexamForms();

// Frees the forms and then the data module (which closes the bank), in the
// reverse order of their creation, and clears their global instances; run when
// the message loop has ended.
void FreeOpexamForms();
