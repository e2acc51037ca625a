// The bank file itself: the schema as delivered, then the papers in source
// order, all in one transaction, with the page size and journal fixed.
#include "tools/bankbuilder/bank.h"

#include "tools/bankbuilder/archive.h"
#include "tools/bankbuilder/documents.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace bankbuilder {

namespace {

// Every rule failure goes through here, so each message starts with the paper's code and its
// source file, as in "P1 (a.txt): paper code used twice".
[[noreturn]] void failPaper(const PaperSource &paper, const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1 (%2): %3").arg(paper.code, paper.sourceFile, what).toStdString());
}

// True when no line holds anything but whitespace, which includes a document with no lines at all.
bool blankDocument(const DocumentSource &d)
{
    for (const QString &line : d.lines)
        if (!line.trimmed().isEmpty())
            return false;
    return true;
}

// Rules for a type 01 paper. The first broken rule throws, and later rules are not checked.
void checkWritten(const PaperSource &paper)
{
    if (paper.choices.size() != 35)
        failPaper(paper, QStringLiteral("has %1 choice questions, not 35").arg(paper.choices.size()));
    QSet<int> numbers;
    for (const ChoiceSource &c : paper.choices) {
        // Combined with the size check of 35, unique numbers in 1..35 mean that each number from 1
        // to 35 appears exactly once.
        if (c.number < 1 || c.number > 35 || numbers.contains(c.number))
            failPaper(paper, QStringLiteral("choice number %1 is outside 1..35 or repeated").arg(c.number));
        numbers.insert(c.number);
        // The length test comes first, so a string such as "AB", which sorts between "A" and "D",
        // is rejected.
        if (c.answer.size() != 1 || c.answer < QLatin1String("A") || c.answer > QLatin1String("D"))
            failPaper(paper, QStringLiteral("choice %1 has answer \"%2\", not one of A..D").arg(c.number).arg(c.answer));
        for (const DocumentSource *d : {&c.title, &c.optionA, &c.optionB, &c.optionC, &c.optionD, &c.analysis})
            if (blankDocument(*d))
                failPaper(paper, QStringLiteral("choice %1 lacks a question, an option or its commentary").arg(c.number));
    }
    int blanks = 0;
    for (int i = 0; i < paper.blanks.size(); ++i) {
        const BlankSource &b = paper.blanks.at(i);
        // Fill-in questions must already be numbered 1, 2, 3 in source order. writeBank relies on
        // this and inserts them without sorting.
        if (b.number != i + 1)
            failPaper(paper, QStringLiteral("fill-in question %1 found where %2 was due").arg(b.number).arg(i + 1));
        if (b.answer.isEmpty())
            failPaper(paper, QStringLiteral("fill-in question %1 has no answer").arg(b.number));
        // Each '#' separates one blank's answer from the next. split keeps empty parts, so "x##y"
        // or a trailing '#' is caught here.
        for (const QString &part : b.answer.split(QLatin1Char('#')))
            if (part.trimmed().isEmpty())
                failPaper(paper, QStringLiteral("fill-in question %1 has an empty blank").arg(b.number));
        // A question counts one blank more than its '#' signs: "x#y#z" gives 3, so five such
        // questions reach the limit of 15.
        blanks += int(b.answer.count(QLatin1Char('#'))) + 1;
        if (blankDocument(b.title) || blankDocument(b.analysis))
            failPaper(paper, QStringLiteral("fill-in question %1 lacks its text or commentary").arg(b.number));
    }
    if (blanks > 15)
        failPaper(paper, QStringLiteral("has %1 blanks; at most 15 fit the answer sheet").arg(blanks));
    if (!paper.operations.isEmpty())
        failPaper(paper, QStringLiteral("a written paper holds operation questions"));
}

// position is this paper's 1-based rank among the 02 papers in list order. The second operation
// paper needs '2' as its code's third character, and a tenth has no single digit left, so it
// always fails.
void checkOperation(const PaperSource &paper, int position, const QString &filesFolder)
{
    if (paper.code.size() < 3 || paper.code.at(2) != QChar(u'0' + position) || position > 9)
        failPaper(paper, QStringLiteral("is operation paper %1, so its code's third character must be %1").arg(position));
    if (!paper.choices.isEmpty() || !paper.blanks.isEmpty())
        failPaper(paper, QStringLiteral("an operation paper holds written questions"));
    // The required score for each type, indexed by type. Index 0 is padding so that points[o.type]
    // works directly; the three scores sum to 100.
    static const int points[] = {0, 30, 40, 30};
    // Each of the three types must appear at least once; more than one question of a type is
    // allowed.
    for (int type = 1; type <= 3; ++type) {
        bool found = false;
        for (const OperationSource &o : paper.operations)
            found = found || o.type == type;
        if (!found)
            failPaper(paper, QStringLiteral("has no question of type %1").arg(type));
    }
    for (const OperationSource &o : paper.operations) {
        if (o.type < 1 || o.type > 3)
            failPaper(paper, QStringLiteral("question type %1 is not 1..3").arg(o.type));
        if (o.score != points[o.type])
            failPaper(paper, QStringLiteral("a type %1 question is worth %2, not %3").arg(o.type).arg(o.score).arg(points[o.type]));
        if (blankDocument(o.title) || blankDocument(o.analysis))
            failPaper(paper, QStringLiteral("a type %1 question lacks its text or commentary").arg(o.type));
    }
    // writeBank zips both folders, overlaying answer on start for the answer archive, so both must
    // exist before any writing starts.
    for (const char *kind : {"start", "answer"})
        if (!QDir(QStringLiteral("%1/%2/%3").arg(filesFolder, paper.code, QLatin1String(kind))).exists())
            failPaper(paper, QStringLiteral("no folder files/%1/%2").arg(paper.code, QLatin1String(kind)));
    if (paper.fileName.isEmpty() || paper.answerFileName.isEmpty())
        failPaper(paper, QStringLiteral("lacks @files or @answerfiles"));
}

// Owns the connection. sqlite3_close accepts a null handle, so destruction after a failed open is
// harmless.
struct Db {
    sqlite3 *db = nullptr;
    ~Db() { sqlite3_close(db); }

    void exec(const QString &sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : "unknown error";
            sqlite3_free(message);
            throw std::runtime_error("SQL failed: " + text);
        }
    }
};

// One prepared insert; bind() takes the values in column order.
class Insert {
public:
    // A failed prepare throws from the constructor, so no Insert ever holds a null statement.
    Insert(Db &db, const char *sql)
    {
        if (sqlite3_prepare_v2(db.db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("cannot prepare: ") + sqlite3_errmsg(db.db));
    }
    ~Insert() { sqlite3_finalize(m_stmt); }

    Insert &text(const QString &value)
    {
        const QByteArray utf8 = value.toUtf8();
        // SQLite numbers parameters from 1, hence the pre-increment. SQLITE_TRANSIENT makes SQLite
        // take its own copy, which is needed because utf8 is gone once this method returns.
        sqlite3_bind_text(m_stmt, ++m_column, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &integer(qint64 value)
    {
        sqlite3_bind_int64(m_stmt, ++m_column, value);
        return *this;
    }
    Insert &blob(const QByteArray &value)
    {
        sqlite3_bind_blob(m_stmt, ++m_column, value.constData(), value.size(), SQLITE_TRANSIENT);
        return *this;
    }
    Insert &null()
    {
        sqlite3_bind_null(m_stmt, ++m_column);
        return *this;
    }
    void run()
    {
        // After each row the statement is reset and unbound and the counter is rewound, so one
        // prepared insert serves every row. Each row must therefore bind all its parameters again.
        if (sqlite3_step(m_stmt) != SQLITE_DONE)
            throw std::runtime_error(std::string("insert failed: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        m_column = 0;
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_column = 0;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path).toStdString());
    return QString::fromUtf8(file.readAll());
}

void removeFile(const QString &path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw std::runtime_error(("cannot remove " + path).toStdString());
}

} // namespace

// Every paper is checked before anything is written. Codes are compared in upper case, so "ab1"
// and "AB1" clash. operationPosition advances only on 02 papers, which gives checkOperation each
// paper's rank.
void checkPapers(const QList<PaperSource> &papers, const QString &filesFolder)
{
    QSet<QString> codes;
    int operationPosition = 0;
    for (const PaperSource &paper : papers) {
        if (paper.code.isEmpty() || paper.code.size() > 10 || paper.code.contains(QLatin1Char('\'')))
            failPaper(paper, QStringLiteral("a paper code needs 1..10 characters and no single quote"));
        if (codes.contains(paper.code.toUpper()))
            failPaper(paper, QStringLiteral("paper code used twice"));
        codes.insert(paper.code.toUpper());
        if (paper.name.isEmpty() || paper.name.size() > 50)
            failPaper(paper, QStringLiteral("a paper name needs 1..50 characters"));
        if (paper.type == QLatin1String("01"))
            checkWritten(paper);
        else if (paper.type == QLatin1String("02"))
            checkOperation(paper, ++operationPosition, filesFolder);
        else
            failPaper(paper, QStringLiteral("paper type \"%1\" is neither 01 nor 02").arg(paper.type));
    }
}

void writeBank(const QString &schemaFile, const QList<PaperSource> &papers, const QString &filesFolder,
               const QString &output)
{
    const QString temp = output + QStringLiteral(".building");
    // Leftovers from an earlier aborted build are cleared, so SQLite creates a fresh file instead
    // of opening an old one or replaying its journal.
    removeFile(temp);
    removeFile(temp + QStringLiteral("-journal"));
    try {
        Db db;
        if (sqlite3_open_v2(QFile::encodeName(temp).constData(), &db.db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            throw std::runtime_error(("cannot create " + temp).toStdString());
        // These settings run before the schema because SQLite applies the page size and text
        // encoding only while the database is still empty.
        db.exec(QStringLiteral("PRAGMA page_size=4096; PRAGMA journal_mode=DELETE; PRAGMA encoding='UTF-8';"
                               " PRAGMA auto_vacuum=NONE;"));
        db.exec(readText(schemaFile));
        // Every row of every paper goes in under one transaction, so a throw before COMMIT leaves
        // nothing committed.
        db.exec(QStringLiteral("BEGIN"));

        // The Insert objects are declared after db, so they are destroyed first and their
        // statements are finalized before sqlite3_close runs.
        Insert paperRow(db, "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Subject,Exam_Time,Exam_Type,"
                            "Exam_FileName,Exam_File,Exam_AnswerFileName,Exam_AnswerFile) values(?,?,?,?,?,?,?,?,?)");
        Insert choiceRow(db, "insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,"
                             "Answer_D,Rec_Answer,Rec_Score,Rec_Analy) values(?,?,?,?,?,?,?,?,?,?)");
        Insert blankRow(db, "insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Answer,Rec_Score,Rec_Analy)"
                            " values(?,?,?,?,?,?)");
        Insert operationRow(db, "insert into tbl_Operation(Rec_ExamID,Rec_QNo,Rec_Title,Rec_Score,Rec_Analy)"
                                " values(?,?,?,?,?)");

        for (const PaperSource &paper : papers) {
            // An empty subject, or a time of zero or less, falls back to these defaults.
            const QString subject = paper.subject.isEmpty() ? QStringLiteral("C++语言程序设计") : paper.subject;
            const int time = paper.time > 0 ? paper.time : 90;
            paperRow.text(paper.code).text(paper.name).text(subject).integer(time).text(paper.type);
            if (paper.type == QLatin1String("02")) {
                const QString base = QStringLiteral("%1/%2/").arg(filesFolder, paper.code);
                // The starting archive holds only start; the answer archive holds start with
                // answer laid over it.
                paperRow.text(paper.fileName).blob(zipFolders({base + QStringLiteral("start")}));
                paperRow.text(paper.answerFileName)
                    .blob(zipFolders({base + QStringLiteral("start"), base + QStringLiteral("answer")}));
            } else {
                // A written paper binds NULL to the four file columns so that all nine parameters
                // are set.
                paperRow.null().null().null().null();
            }
            paperRow.run();

            // Rows go in by question number, whatever order the source lists them in.
            QList<ChoiceSource> choices = paper.choices;
            std::sort(choices.begin(), choices.end(),
                      [](const ChoiceSource &a, const ChoiceSource &b) { return a.number < b.number; });
            // Each choice and each fill-in question is stored with score 2, whatever its number of
            // blanks, so 35 choices give 70.
            for (const ChoiceSource &c : choices)
                choiceRow.text(paper.code).integer(c.number).text(renderDocument(c.title))
                    .text(renderDocument(c.optionA)).text(renderDocument(c.optionB))
                    .text(renderDocument(c.optionC)).text(renderDocument(c.optionD))
                    .text(c.answer).integer(2).text(renderDocument(c.analysis)).run();
            for (const BlankSource &b : paper.blanks)
                blankRow.text(paper.code).integer(b.number).text(renderDocument(b.title))
                    .text(b.answer).integer(2).text(renderDocument(b.analysis)).run();
            QList<OperationSource> operations = paper.operations;
            // stable_sort orders by type and keeps source order among questions of the same type.
            // The type itself is stored as the question number.
            std::stable_sort(operations.begin(), operations.end(),
                             [](const OperationSource &a, const OperationSource &b) { return a.type < b.type; });
            for (const OperationSource &o : operations)
                operationRow.text(paper.code).integer(o.type).text(renderDocument(o.title))
                    .integer(o.score).text(renderDocument(o.analysis)).run();
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        throw;
    }
    // rename() replaces an existing bank in one step on POSIX.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(output).constData()) != 0) {
        QFile::remove(temp);
        throw std::runtime_error(("cannot move the new bank to " + output).toStdString());
    }
}

} // namespace bankbuilder
