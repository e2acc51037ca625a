// The two query helpers through which most SQL of both programs runs. Neither
// quotes values nor catches errors: a failing statement raises to the caller.
#pragma once

#include <QString>

namespace platform::db {
class Query;
}

// Closes the query, replaces its SQL text with sql and opens it on its first row.
void OpenQuery(platform::db::Query *query, const QString &sql);

// Closes the query, replaces its SQL text with sql and runs it as a statement
// without result; the query stays closed.
void ExecQuery(platform::db::Query *query, const QString &sql);

#ifdef ORAVIK_OPEXAM
// Writes cmd as the only line of "c:\cmd_exe.bat" (system code page, CRLF) and
// starts it hidden through the shell; returns at once with the run's id for
// platform::waitForShellCommand. Raises when the file cannot be written.
int RunBatchCommand(const QString &cmd);
#endif
