// The throw-away program folder of tests.
#include "tests/support/program_folder.h"

#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/db/dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace testing_support {

namespace {

// Opens the file read-write, and creates it only when create is true, so exec() on a missing bank
// fails instead of making an empty one. It runs every statement of sql through one sqlite3_exec
// call and closes the handle even when opening failed.
bool runScript(const QString &file, const QString &sql, bool create, QString *error)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    int rc = sqlite3_open_v2(file.toUtf8().constData(), &db, flags, nullptr);
    char *message = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    // Only sqlite3_exec sets message. When opening failed, message is still null, so the text
    // comes from sqlite3_errmsg on the handle instead.
    if (rc != SQLITE_OK && error)
        *error = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return rc == SQLITE_OK;
}

} // namespace

// The folder is valid only when the temporary directory exists and a bank is in place. If either
// step fails, m_valid stays false and nothing is linked.
TempProgramFolder::TempProgramFolder(const QString &bankFile)
{
    if (!m_dir.isValid())
        return;
    const QString bin = QStringLiteral(ORAVIK_BIN_DIR);
    const QString source = bankFile.isEmpty() ? bin + QStringLiteral("/Question.mdb") : bankFile;
    // There are three cases. An existing source is copied. A missing default source is replaced by
    // a bank made from the schema. A given file that is missing leaves the folder invalid.
    if (QFileInfo::exists(source)) {
        if (!QFile::copy(source, this->bankFile()))
            return;
        // Owner read and write are set on the copy so that SQLite can write to it, whatever
        // permissions the source had.
        QFile::setPermissions(this->bankFile(), QFile::ReadOwner | QFile::WriteOwner);
        // The delivered bank in the build may have been used by a program run
        // from there: tests start from its papers alone, with no attempts.
        if (bankFile.isEmpty()
            && !runScript(this->bankFile(),
                          QStringLiteral("delete from tbl_ExamQuestion; delete from tbl_ExamMain;"
                                         "delete from sqlite_sequence where name='tbl_ExamMain';"),
                          false, nullptr))
            return;
    } else if (bankFile.isEmpty()) {
        if (!createEmptyBank(this->bankFile()))
            return;
    } else {
        return;
    }
    // Only folders that exist in the build are linked, and a failed link is ignored: validity
    // rests on the bank alone.
    for (const char *folder : {"Picture", "help", "Video"}) {
        const QString target = bin + QLatin1Char('/') + QLatin1String(folder);
        if (QFileInfo(target).isDir())
            QFile::link(target, m_dir.filePath(QLatin1String(folder)));
    }
    m_valid = true;
}

TempProgramFolder::~TempProgramFolder()
{
    // A folder that was never applied changed no shared state, so it restores nothing.
    if (!m_applied)
        return;
    gAppPath = m_savedAppPath;
    gPicturePath = m_savedPicturePath;
    if (DM_Exam)
        DM_Exam->conn->setConnectionString(m_savedConnectionString);
}

QString TempProgramFolder::bankFile() const { return m_dir.filePath(QStringLiteral("Question.mdb")); }

void TempProgramFolder::apply()
{
    // The values are saved on the first apply() only. A second call still leaves the destructor
    // restoring the values from before this folder, not this folder's own.
    if (!m_applied) {
        m_savedAppPath = gAppPath;
        m_savedPicturePath = gPicturePath;
        m_savedConnectionString = DM_Exam ? DM_Exam->conn->connectionString() : QString();
        m_applied = true;
    }
    gAppPath = path();
    gPicturePath = gAppPath + QStringLiteral("\\Picture\\");
    if (DM_Exam)
        DM_Exam->conn->setConnectionString(BankConnectionString(gAppPath));
}

bool TempProgramFolder::exec(const QString &sql, QString *error) const
{
    // This runs on its own connection to the copy, not through DM_Exam's, and never creates the
    // file.
    return runScript(bankFile(), sql, false, error);
}

bool TempProgramFolder::createEmptyBank(const QString &file, QString *error)
{
    QFile schema(QStringLiteral(ORAVIK_SOURCE_DIR "/bank/schema.sql"));
    if (!schema.open(QIODevice::ReadOnly)) {
        if (error)
            *error = schema.errorString();
        return false;
    }
    return runScript(file, QString::fromUtf8(schema.readAll()), true, error);
}

bool renewProgramFolder(std::unique_ptr<TempProgramFolder> &folder, const QString &fixture, QString *error)
{
    // The old folder's destructor restores the program's own paths before the new folder's apply()
    // saves them. The values restored at the end are therefore never a previous test's folder.
    folder.reset(); // first: the new one takes over the paths it gives back
    folder = std::make_unique<TempProgramFolder>();
    if (!folder->isValid())
        return false;
    folder->apply();
    // One transaction: a fixture of hundreds of rows is written at once.
    return fixture.isEmpty() || folder->exec(QStringLiteral("begin;") + fixture + QStringLiteral(";commit;"), error);
}

// DM_Exam must exist. Values bind to the "?" marks in order.
QVariant dbValue(const QString &sql, const QVariantList &values)
{
    platform::db::Query query;
    query.setConnection(DM_Exam->conn);
    query.setSql(sql, values);
    query.open();
    return query.isEmpty() ? QVariant() : query.field(0).value();
}

// No escaping is done. For example, the values 3 and "a" give "3|a", and no values give an empty
// text.
QString boundValues(const platform::db::Query *query)
{
    QStringList texts;
    for (const QVariant &value : query->values())
        texts.append(value.toString());
    return texts.join(QLatin1Char('|'));
}

} // namespace testing_support
