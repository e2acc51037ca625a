// The paper launchers of penexam's main window and what they share with the
// practice log's redo: the draw by the clock, the common start sequence of a
// written attempt and the modal showing of the sheet.
#pragma once

#include "bank/draw_paper.h"
#include "shell/main.h"

#include <QString>

// penexam's answers to the main window's action images and start image; the
// program's creation of the main window hands them over.
MainLaunchers PenexamLaunchers();

// Fills Form_bs for a new attempt on a paper and starts it: the title, the
// attempt's rows, the paper's frames, the cleared answer sheet and the countdown
// at 90 minutes; a practice attempt ("01") offers the commentary at once.
void StartWrittenAttempt(const QString &Code, const QString &Name, const QString &Execise);

// Shows Form_bs without a modal run, maximised and in front.
void ShowSheet();

// Shows Form_bs modally over the main window; returns when the sheet closes.
void ShowSheetModal();
