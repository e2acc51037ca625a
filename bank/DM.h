// The question bank's data module: the one connection of the program, the general
// queries, the data source on qryRead and the two filtered question tables of the
// written paper. Created first at start; a failing connect does not stop the start.
#pragma once

#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QObject>
#include <QString>

// What one program's data module holds beyond the components both share.
struct DataModuleProfile {
    // The query that holds a written attempt's blank rows open for editing
    // (qry_question): penexam's module has it; opexam, without a written test,
    // has none.
    bool blankRowsQuery = false;
};

class TDM_Exam : public QObject {
    Q_OBJECT
public:
    // Builds the components the program's profile asks for, then runs
    // DataModuleCreate through the event guard: like any creation handler, an
    // error there shows the standard error box and leaves a usable module whose
    // connection opens again on each later use.
    explicit TDM_Exam(const DataModuleProfile &profile, QObject *parent = nullptr);
    ~TDM_Exam() override;

    platform::db::Connection *conn;
    platform::db::Query *qryRead;
    platform::db::Query *qryExec;
    platform::db::DataSource *dsRead;
    platform::db::Table *tbl_choice;
    platform::db::Table *tbl_blank;
    platform::db::Query *qry_question = nullptr; // null where the profile has no blank rows query

    void DataModuleCreate();
};

extern TDM_Exam *DM_Exam;

// The connection string of the question bank "Question.mdb" in programFolder
// (a folder without its closing backslash).
QString BankConnectionString(const QString &programFolder);
