// The draw of a paper by the time of day, shared by both programs' launchers
// ("by the clock" in the written test, the exam and practice draws of the
// operation test).
#pragma once

#include <QString>

// Opens DM_Exam->qryRead on the papers of the type ("01" written, "02"
// operation) and leaves it on the paper drawn by the time of day; writes
// gPaperNo, the drawn record's number. Raises when the bank holds no paper of
// that type.
void DrawPaperByClock(const QString &Type);
