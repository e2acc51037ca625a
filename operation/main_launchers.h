// opexam's launchers: what the main window's action images and login image do.
#pragma once

#include "shell/main.h"

// opexam's answers to the main window's action images and start image; the
// program's creation of the main window hands them over.
MainLaunchers OpexamLaunchers();
