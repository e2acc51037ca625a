// The creation of opexam's data module and forms at start, in their order: the
// data module first (it sets the title and the paths and opens the bank), the
// main window next (the program's main window, with opexam's launchers), then
// every other form, hidden.
#pragma once

#include "shell/creation_steps.h"

// The steps, in the order in which the program runs them.
CreationList OpexamForms();

// The program's start: the data module and the main window at once, the hidden
// forms once the main window has been painted.
void CreateOpexamForms();

// Frees the forms and then the data module (which closes the bank), in the
// reverse order of their creation, and clears their global instances; run when
// the message loop has ended.
void FreeOpexamForms();
