// Papers and attempts as the launcher tests of both programs read them back from
// the bank of DM_Exam's connection.
#pragma once

#include <QString>

namespace testing_support {

struct Paper {
    QString code;
    QString name;
};

// The n-th paper (1-based) of a type ("01" written, "02" operation) in the order
// the bank returns them: the order a draw counts in.
Paper paperOfType(const QString &type, int n);
int paperCount(const QString &type);

// Attempts (rows of tbl_ExamMain) of a type; of every type when it is empty.
int attemptCount(const QString &type = QString());
// A column of the newest attempt of a type (of any type when it is empty).
QString latestAttempt(const QString &column, const QString &type = QString());

} // namespace testing_support
