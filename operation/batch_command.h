// The hidden batch file through which opexam runs a command of the system's
// shell without a window (the removal of the old candidate folder).
#pragma once

#include <QString>

// Writes cmd as the only line of "c:\cmd_exe.bat" (system code page, CRLF) and
// starts it hidden through the shell; returns at once with the run's id for
// platform::waitForShellCommand. Raises when the file cannot be written.
int RunBatchCommand(const QString &cmd);
