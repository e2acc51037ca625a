// PLACEHOLDER owned by the penexam launcher engineer ("scoring"), who replaces this
// file with the real launchers of the main window's action and start images.
// Until then the four handlers do nothing.
#include "shell/main.h"

void TMainForm::mimgFixedClick() {}
void TMainForm::mimgRandomClick() {}
void TMainForm::mimgRepeatClick() {}
void TMainForm::mimgStartBishiClick() {}
