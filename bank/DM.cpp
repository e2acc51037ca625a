// The data module and its creation handler.
#include "bank/DM.h"

#include "bank/pub_head.h"
#include "platform/core/guard.h"

using namespace platform::db;

// The one module the program uses: the TDM_Exam constructor sets it and the destructor clears it,
// so it is null before the module is built and after it is freed.
TDM_Exam *DM_Exam = nullptr;

// Wraps programFolder in fixed provider options and appends a backslash and the bank's file name;
// with programFolder "D:\Exam" the data source becomes "D:\Exam\Question.mdb".
QString BankConnectionString(const QString &programFolder)
{
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + programFolder
        + QStringLiteral("\\Question.mdb;Mode=Share Deny None;Extended Properties=\"\";"
                         "Persist Security Info=False;Jet OLEDB:System database=\"\";"
                         "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";"
                         "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=1;"
                         "Jet OLEDB:Global Partial Bulk Ops=2;Jet OLEDB:Global Bulk Transactions=1;"
                         "Jet OLEDB:New Database Password=\"\";Jet OLEDB:Create System Database=False;"
                         "Jet OLEDB:Encrypt Database=False;"
                         "Jet OLEDB:Don't Copy Locale on Compact=False;"
                         "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

namespace {

// Parenting to owner makes Qt delete the object together with its owner.
template <class T> T *component(QObject *owner, const char *name)
{
    T *object = new T(owner);
    object->setObjectName(QLatin1String(name));
    return object;
}

// Both question tables share these settings: filtered, ordered by Rec_QNo and given their declared
// fields. conn must exist before either table is built.
Table *questionTable(QObject *owner, const char *name, const QString &table, const QStringList &fields,
                     Connection *conn)
{
    Table *t = component<Table>(owner, name);
    t->setConnection(conn);
    t->setTableName(table);
    t->setFiltered(true);
    t->setIndexFieldNames(QStringLiteral("Rec_QNo"));
    t->setDeclaredFields(fields);
    return t;
}

} // namespace

TDM_Exam::TDM_Exam(const DataModuleProfile &profile, QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DM_Exam"));
    // Set before any component is built, so DM_Exam already names this module while
    // DataModuleCreate runs.
    DM_Exam = this;

    conn = component<Connection>(this, "conn");
    qryRead = component<Query>(this, "qryRead");
    qryRead->setConnection(conn);
    qryExec = component<Query>(this, "qryExec");
    qryExec->setConnection(conn);
    dsRead = component<DataSource>(this, "dsRead");
    dsRead->setDataSet(qryRead);
    tbl_choice = questionTable(this, "tbl_choice", QStringLiteral("tbl_Choice"),
                               {QStringLiteral("Rec_ID"), QStringLiteral("Rec_ExamID"),
                                QStringLiteral("Rec_QNo"), QStringLiteral("Rec_Title"),
                                QStringLiteral("Answer_A"), QStringLiteral("Answer_B"),
                                QStringLiteral("Answer_C"), QStringLiteral("Answer_D"),
                                QStringLiteral("Rec_Answer"), QStringLiteral("Rec_Analy")},
                               conn);
    tbl_blank = questionTable(this, "tbl_blank", QStringLiteral("tbl_Blank"),
                              {QStringLiteral("Rec_ID"), QStringLiteral("Rec_ExamID"),
                               QStringLiteral("Rec_QNo"), QStringLiteral("Rec_Title"),
                               QStringLiteral("Rec_Answer"), QStringLiteral("Rec_Analy")},
                              conn);
    // Without the flag, qry_question keeps its null default, so callers must check it before use.
    if (profile.blankRowsQuery) {
        qry_question = component<Query>(this, "qry_question");
        qry_question->setConnection(conn);
    }

    // The guard stops an error in DataModuleCreate, such as a failed open, from leaving the
    // constructor; the components above exist either way.
    platform::guard([this] { DataModuleCreate(); });
}

TDM_Exam::~TDM_Exam()
{
    // Only the module the global names clears it, so freeing an older module leaves a newer
    // module's pointer in place.
    if (DM_Exam == this)
        DM_Exam = nullptr;
}

void TDM_Exam::DataModuleCreate()
{
    // Runs first because it fills gAppPath, which the connection string is built from.
    InitGlobals();
    // Closing an open connection lets a repeated call apply the new string.
    if (conn->connected())
        conn->close();
    conn->setConnectionString(BankConnectionString(gAppPath));
    conn->open();
}
