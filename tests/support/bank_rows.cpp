// Read-backs of papers and attempts for the launcher tests.
#include "tests/support/bank_rows.h"

#include "bank/DM.h"
#include "platform/db/dataset.h"
#include "tests/support/program_folder.h"

namespace testing_support {

namespace {

// " where Exam_Type=?" with its value, or nothing for every type.
QString typeFilter(const QString &type, QVariantList *values)
{
    // An empty type adds no clause and leaves values untouched.
    if (type.isEmpty())
        return QString();
    // The type is appended so that it binds to the single placeholder.
    values->append(type);
    return QStringLiteral(" where Exam_Type=?");
}

} // namespace

Paper paperOfType(const QString &type, int n)
{
    platform::db::Query papers;
    papers.setConnection(DM_Exam->conn);
    papers.setSql(QStringLiteral("select * from tbl_ExamInfo where Exam_Type=?"), {type});
    papers.open();
    // n counts from 1 within the papers of that type.
    papers.setRecNo(n);
    // The code comes from field 0 and the name from its field name.
    return {papers.field(0).asString(), papers.fieldByName(QStringLiteral("Exam_Name")).asString()};
}

int paperCount(const QString &type)
{
    return dbValue(QStringLiteral("select count(*) from tbl_ExamInfo where Exam_Type=?"), {type}).toInt();
}

int attemptCount(const QString &type)
{
    QVariantList values;
    const QString where = typeFilter(type, &values);
    // attemptCount("02") runs "select count(*) from tbl_ExamMain where Exam_Type=?" with {"02"}.
    // attemptCount() runs it with no clause and no values.
    return dbValue(QStringLiteral("select count(*) from tbl_ExamMain") + where, values).toInt();
}

QString latestAttempt(const QString &column, const QString &type)
{
    QVariantList values;
    const QString where = typeFilter(type, &values);
    // %2 places the filter before the descending Exam_ID order, which puts the newest attempt
    // first.
    return dbValue(QStringLiteral("select %1 from tbl_ExamMain%2 order by Exam_ID desc").arg(column, where), values)
        .toString();
}

} // namespace testing_support
