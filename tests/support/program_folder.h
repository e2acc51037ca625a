// A throw-away program folder for tests: a fresh copy of the question bank (the
// built one, or a given file) and links to the built skin, help and video folders.
// apply() points the shared paths and the data module's connection at it; the
// destructor points them back.
#pragma once

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace platform::db {
class Query;
}

namespace testing_support {

class TempProgramFolder {
public:
    // Copies bankFile, by default ${ORAVIK_BIN_DIR}/Question.mdb. When that is
    // missing, "Question.mdb" is made from bank/schema.sql with empty tables.
    explicit TempProgramFolder(const QString &bankFile = QString());
    ~TempProgramFolder();

    TempProgramFolder(const TempProgramFolder &) = delete;
    TempProgramFolder &operator=(const TempProgramFolder &) = delete;

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); } // without a closing separator
    QString bankFile() const;                      // path() + "/Question.mdb"

    // Sets gAppPath and gPicturePath to this folder and, when DM_Exam exists,
    // re-points its connection to this folder's Question.mdb. Create DM_Exam
    // first: its creation sets the paths from the running program's folder.
    void apply();

    // Runs SQL (one or more statements) on the bank copy through a connection of
    // its own, for fixtures; returns whether it ran, error gets SQLite's message.
    bool exec(const QString &sql, QString *error = nullptr) const;

    // A bank with the schema and no rows, at file.
    static bool createEmptyBank(const QString &file, QString *error = nullptr);

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
    bool m_applied = false;
    QString m_savedAppPath;
    QString m_savedPicturePath;
    QString m_savedConnectionString;
};

// A throw-away program folder of the coming test's own in place of `folder`
// (for a test's init()): the old one goes with its bank, the paths and the data
// module's connection move to the new one, and the fixture's rows go into its
// bank. False when any of it fails (error gets SQLite's message).
bool renewProgramFolder(std::unique_ptr<TempProgramFolder> &folder, const QString &fixture = QString(),
                        QString *error = nullptr);

// The first column of the first row of a select over DM_Exam's connection, with
// one bound value for each "?"; a null QVariant when it has no row.
QVariant dbValue(const QString &sql, const QVariantList &values = {});

// The values bound to a query's statement, each as text, joined by "|".
QString boundValues(const platform::db::Query *query);

} // namespace testing_support
