// One of the two programs as the code both share sees it: its profile (what
// sets it apart in the data module and the main window) and its run, the
// program block of both mains.
#pragma once

#include "bank/DM.h"
#include "shell/creation_steps.h"
#include "shell/main.h"

// What a program hands to the shared code it makes: penexam's in
// written/penexam_profile.h, opexam's in operation/opexam_profile.h.
struct ProgramProfile {
    DataModuleProfile dataModule;
    MainWindowProfile mainWindow;
};

// The program block: the application object, the data module and the main
// window made at once and the hidden forms after the window's first paint
// (forms.createAtStart), each creation guarded so that a failure shows the
// standard error box and the start goes on; then the message loop until the
// main window closes, and the forms and the data module freed in the reverse
// order. Returns the program's exit code: 1 when there is no main window.
int RunProgram(int argc, char *argv[], const CreationList &forms);
