// The delivered question bank as the programs rely on it: the builder is run on
// the sources in the tree, and the bank it writes is checked table by table,
// archive by archive and document by document; then the builder's own refusals.
#include "platform/core/guard.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <sqlite3.h>
#include <zip.h>

namespace {

// ORAVIK_SOURCE_DIR must expand to a string literal, because it is joined to the suffix by
// adjacent-literal concatenation.
const QString kSourceDir = QStringLiteral(ORAVIK_SOURCE_DIR "/tools/bankbuilder");
// The schema file is the builder's first argument, ahead of the sources folder and the output
// path.
const QString kSchema = QStringLiteral(ORAVIK_SOURCE_DIR "/bank/schema.sql");

// Runs the builder; returns its exit code (-1 when it could not run).
int runBuilder(const QString &sources, const QString &output, QString *errors = nullptr)
{
    QProcess builder;
    builder.start(QStringLiteral(BANKBUILDER_EXE), {kSchema, sources, output});
    // The builder has two minutes. A timeout returns -1 before stderr is read, so errors stays as
    // the caller passed it.
    if (!builder.waitForFinished(120000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(builder.readAllStandardError());
    // A crash returns -1 instead of whatever exit code QProcess holds. A normal exit returns the
    // builder's own code, 1 for a refused source.
    return builder.exitStatus() == QProcess::NormalExit ? builder.exitCode() : -1;
}

// A missing or unreadable file gives an empty array. For that reason buildIsReproducible checks
// the first read is non-empty before comparing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Read-only rows of one statement, columns as QVariant (blobs as QByteArray).
class Bank {
public:
    // The bank is opened read-only. sqlite3_open_v2 may set m_db even when it fails, and the
    // destructor closes it in either case.
    bool open(const QString &path)
    {
        return sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    }
    ~Bank() { sqlite3_close(m_db); }

    // Prepares one statement, steps through every row, and maps each column by the type stored in
    // that cell. A statement that fails to prepare logs a warning and yields no rows, so a caller
    // that expects rows fails on the empty list.
    QList<QVariantList> rows(const QString &sql) const
    {
        QList<QVariantList> result;
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            qWarning("bad statement %s: %s", qPrintable(sql), sqlite3_errmsg(m_db));
            return result;
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_NULL: row << QVariant(); break;
                case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(stmt, c))); break;
                case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(stmt, c)); break;
                case SQLITE_BLOB:
                    row << QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                               sqlite3_column_bytes(stmt, c)));
                    break;
                default:
                    // This branch covers text. sqlite3_column_bytes is read after
                    // sqlite3_column_text, so it gives the UTF-8 byte length used to decode.
                    row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                      sqlite3_column_bytes(stmt, c)));
                }
            }
            result << row;
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Returns the first column of each row as text. A NULL cell becomes an empty string, which is
    // what the empty-document checks rely on.
    QStringList column(const QString &sql) const
    {
        QStringList out;
        for (const QVariantList &row : rows(sql))
            out << row.value(0).toString();
        return out;
    }

private:
    sqlite3 *m_db = nullptr;
};

// These are the three document forms the question columns may hold. documentsInAllThreeFormats
// needs every one of them to appear.
enum class Format { Html, Rtf, Plain };

// Decides by the opening characters only, and case-sensitively. A document beginning "<HTML>" or
// with leading spaces therefore counts as Plain.
Format formatOf(const QString &document)
{
    if (document.startsWith(QLatin1String("{\\rtf")))
        return Format::Rtf;
    if (document.startsWith(QLatin1String("<!DOCTYPE HTML PUBLIC")) || document.startsWith(QLatin1String("<html>")))
        return Format::Html;
    return Format::Plain;
}

// An archive entry name that stays inside the folder it is unpacked into.
bool staysInside(const QString &name)
{
    // Rejects absolute names, backslashes and colons, since any of them could point outside the
    // target folder.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1Char(':')))
        return false;
    // A "." or ".." part fails: "proj1/../x" splits into proj1, .., x and is rejected, while
    // "proj1/a.cpp" passes. A directory entry's trailing slash only adds an empty last part, which
    // is allowed.
    const QStringList parts = name.split(QLatin1Char('/'));
    return !parts.contains(QLatin1String("..")) && !parts.contains(QLatin1String("."));
}

// Unpacks a ZIP held in memory into `target` with libzip, as the exam window
// does; entry names that would leave the folder are reported and skipped.
bool unpack(const QByteArray &archive, const QString &target, QStringList *names, QStringList *escaping)
{
    zip_error_t error;
    zip_error_init(&error);
    // freep is 0, so libzip reads the QByteArray's bytes without taking or freeing them. The
    // archive therefore has to stay alive until zip_discard.
    zip_source_t *source = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    zip_t *za = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    if (!za) {
        // The source is freed here only when opening failed. Once zip_open_from_source succeeds,
        // the archive owns the source and zip_discard releases both.
        zip_source_free(source);
        return false;
    }
    bool ok = true;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, i, ZIP_FL_ENC_GUESS));
        *names << name;
        if (!staysInside(name)) {
            *escaping << name;
            continue;
        }
        const QString path = target + QLatin1Char('/') + name;
        // Entry names ending in '/' are folders. They are created but not read.
        if (name.endsWith(QLatin1Char('/'))) {
            ok = QDir().mkpath(path) && ok;
            continue;
        }
        // Parent folders are created for files whose folder has no entry of its own in the
        // archive.
        QDir().mkpath(QFileInfo(path).absolutePath());
        zip_stat_t st;
        zip_file_t *zf = zip_fopen_index(za, i, 0);
        // An entry that cannot be opened or stat'ed makes the whole result false, but the loop
        // goes on to the later entries.
        if (!zf || zip_stat_index(za, i, 0, &st) != 0) {
            ok = false;
            continue;
        }
        QByteArray data(int(st.size), '\0');
        // ok is ANDed after each step, so one bad entry keeps the result false without stopping
        // the rest. A short read counts as a failure.
        ok = zip_fread(zf, data.data(), st.size) == zip_int64_t(st.size) && ok;
        zip_fclose(zf);
        QFile out(path);
        ok = out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && ok;
    }
    // Closes the archive without writing anything back to the buffer.
    zip_discard(za);
    return ok;
}

// Copies the bank sources (papers and archive folders) so a test can break one.
bool copyTree(const QString &from, const QString &to)
{
    // Only files are walked, so empty folders are not copied. Each file's path relative to from is
    // recreated under to.
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString dest = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(dest).absolutePath()) || !QFile::copy(file, dest))
            return false;
    }
    return true;
}

} // namespace

// initTestCase builds one bank into a temporary folder and opens it, and most cases read that
// shared bank. buildIsReproducible and brokenSourcesKeepTheOldBank run the builder again, each on
// a folder of its own.
class tst_bankbuilder : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_bankFile = m_dir.filePath(QStringLiteral("Question.mdb"));
        QString errors;
        QCOMPARE(runBuilder(kSourceDir, m_bankFile, &errors), 0);
        // The builder may write to stderr on a successful build, but no line tagged "bankbuilder:"
        // is allowed.
        QVERIFY2(errors.isEmpty() || !errors.contains(QLatin1String("bankbuilder:")), qPrintable(errors));
        QVERIFY(m_bank.open(m_bankFile));
    }

    void columnOrderThatPositionalReadersNeed()
    {
        QCOMPARE(m_bank.column(QStringLiteral("select name from pragma_table_info('tbl_ExamInfo')")).value(0),
                 QStringLiteral("Exam_ID"));
        const QStringList main = m_bank.column(QStringLiteral("select name from pragma_table_info('tbl_ExamMain')"));
        // Exam_ID and Exam_Code must be the first two columns of tbl_ExamMain, in that order.
        QCOMPARE(main.mid(0, 2), (QStringList{QStringLiteral("Exam_ID"), QStringLiteral("Exam_Code")}));
        // The draws read a paper's code as the first column of "select *".
        const auto rows = m_bank.rows(QStringLiteral("select * from tbl_ExamInfo where Exam_Type='01'"));
        QVERIFY(!rows.isEmpty());
        QVERIFY(rows.first().value(0).toString().startsWith(QLatin1String("BS")));
    }

    void papersAndCodes()
    {
        const auto papers = m_bank.rows(QStringLiteral(
            "select Exam_ID, Exam_Name, Exam_Subject, Exam_Time, Exam_Type from tbl_ExamInfo"));
        int written = 0, operation = 0;
        for (const QVariantList &p : papers) {
            const QString code = p.at(0).toString();
            // The statements in these tests splice codes between single quotes, so a code may hold
            // none. Its length must be 1 to 10.
            QVERIFY2(!code.contains(QLatin1Char('\'')) && !code.isEmpty() && code.size() <= 10, qPrintable(code));
            QVERIFY2(!p.at(1).toString().isEmpty() && p.at(1).toString().size() <= 50, qPrintable(code));
            QCOMPARE(p.at(2).toString(), QStringLiteral("C++语言程序设计"));
            // Every paper is timed at 90.
            QCOMPARE(p.at(3).toLongLong(), 90);
            const QString type = p.at(4).toString();
            QVERIFY2(type == QLatin1String("01") || type == QLatin1String("02"), qPrintable(code));
            (type == QLatin1String("01") ? written : operation)++;
        }
        // At least three papers of each type must exist.
        QVERIFY(written >= 3);
        QVERIFY(operation >= 3);
        // Questions belong to papers of the right type.
        QVERIFY(m_bank.rows(QStringLiteral("select 1 from tbl_Choice c left join tbl_ExamInfo e on e.Exam_ID=c.Rec_ExamID"
                                           " where e.Exam_Type is not '01'")).isEmpty());
        QVERIFY(m_bank.rows(QStringLiteral("select 1 from tbl_Blank c left join tbl_ExamInfo e on e.Exam_ID=c.Rec_ExamID"
                                           " where e.Exam_Type is not '01'")).isEmpty());
        QVERIFY(m_bank.rows(QStringLiteral("select 1 from tbl_Operation c left join tbl_ExamInfo e on e.Exam_ID=c.Rec_ExamID"
                                           " where e.Exam_Type is not '02'")).isEmpty());
    }

    void writtenPapersHave35ChoicesAnd15Blanks()
    {
        bool twoBlanks = false, alternatives = false, quote = false;
        QSet<QString> letters;
        for (const QString &code : m_bank.column(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='01'"))) {
            const auto choices = m_bank.rows(QStringLiteral(
                "select Rec_QNo, Rec_Answer, Rec_Score from tbl_Choice where Rec_ExamID='%1' order by Rec_QNo").arg(code));
            // Each written paper has exactly 35 choices, numbered 1 to 35 with no gaps.
            QCOMPARE(choices.size(), 35);
            for (int i = 0; i < 35; ++i) {
                QCOMPARE(choices.at(i).at(0).toLongLong(), i + 1);
                const QString answer = choices.at(i).at(1).toString();
                QVERIFY2(QRegularExpression(QStringLiteral("^[A-D]$")).match(answer).hasMatch(),
                         qPrintable(code + QLatin1Char(' ') + answer));
                letters << answer;
                // Every choice is worth 2 points.
                QCOMPARE(choices.at(i).at(2).toDouble(), 2.0);
            }

            const auto blanks = m_bank.rows(QStringLiteral(
                "select Rec_QNo, Rec_Answer, Rec_Score from tbl_Blank where Rec_ExamID='%1' order by Rec_QNo").arg(code));
            // Counts blanks across all of the paper's fill-in questions, not the questions
            // themselves.
            int parts = 0;
            for (int i = 0; i < blanks.size(); ++i) {
                QCOMPARE(blanks.at(i).at(0).toLongLong(), i + 1);
                QCOMPARE(blanks.at(i).at(2).toDouble(), 2.0);
                const QString answer = blanks.at(i).at(1).toString();
                // '#' separates the blanks of one question and '@' the accepted forms of one
                // blank. For example, "4@four#3" is two blanks, and the first has two forms.
                const QStringList split = answer.split(QLatin1Char('#'));
                parts += int(split.size());
                // Across the whole bank there must be at least one two-blank answer, one with
                // alternatives, and one holding a quote.
                twoBlanks = twoBlanks || split.size() == 2;
                alternatives = alternatives || answer.contains(QLatin1Char('@'));
                quote = quote || answer.contains(QLatin1Char('\''));
                for (const QString &blank : split)
                    for (const QString &alternative : blank.split(QLatin1Char('@')))
                        QVERIFY2(!alternative.trimmed().isEmpty(), qPrintable(code + QLatin1Char(' ') + answer));
            }
            // Every delivered paper has the examination's fifteen blanks, so a
            // paper answered right throughout totals 100.
            QVERIFY2(parts == 15, qPrintable(code + QLatin1Char(' ') + QString::number(parts)));
        }
        QVERIFY(twoBlanks);
        QVERIFY(alternatives);
        QVERIFY(quote);
        // All four letters occur as answers somewhere in the bank.
        QCOMPARE(letters.size(), 4);
    }

    void operationCodesCarryTheirListPosition()
    {
        // The repeat launcher reads the paper number from the code; the draws
        // count the record number in this very statement's order.
        const auto rows = m_bank.rows(QStringLiteral("select * from tbl_ExamInfo where Exam_Type='02'"));
        QVERIFY(rows.size() >= 3);
        for (int i = 0; i < rows.size(); ++i) {
            const QString code = rows.at(i).at(0).toString();
            // In this statement's row order, the third character of the i-th code is the digit i +
            // 1: rows 0, 1, 2 need codes like SJ1, SJ2, SJ3.
            QVERIFY2(code.size() >= 3 && code.at(2) == QChar(u'1' + i), qPrintable(code));
        }
    }

    void operationPapersHaveAllThreeTypes()
    {
        for (const QString &code : m_bank.column(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='02'"))) {
            // Each operation paper needs all three question types. Types 1 and 3 are worth 30 and
            // type 2 is worth 40, for a total of 100.
            for (int type = 1; type <= 3; ++type) {
                const auto rows = m_bank.rows(QStringLiteral(
                    "select Rec_Score from tbl_Operation where Rec_QNo=%1 and Rec_ExamID='%2'").arg(type).arg(code));
                QVERIFY2(!rows.isEmpty(), qPrintable(code));
                for (const QVariantList &row : rows)
                    QCOMPARE(row.at(0).toLongLong(), type == 2 ? 40 : 30);
            }
            // No operation question may have a number outside 1 to 3.
            QVERIFY(m_bank.rows(QStringLiteral("select 1 from tbl_Operation where Rec_ExamID='%1'"
                                               " and Rec_QNo not in (1,2,3)").arg(code)).isEmpty());
        }
    }

    // Makes two rows per operation paper, one for its starting archive and one for its answer
    // archive.
    void archives_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("nameColumn");
        for (const QString &code : m_bank.column(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='02'"))) {
            QTest::newRow(qPrintable(code + QStringLiteral(" starting files")))
                << code << QStringLiteral("Exam_File") << QStringLiteral("Exam_FileName");
            QTest::newRow(qPrintable(code + QStringLiteral(" answer files")))
                << code << QStringLiteral("Exam_AnswerFile") << QStringLiteral("Exam_AnswerFileName");
        }
    }
    void archives()
    {
        QFETCH(QString, code);
        QFETCH(QString, column);
        QFETCH(QString, nameColumn);
        // Column names and the code are spliced in, since SQL cannot bind column names.
        const auto rows = m_bank.rows(QStringLiteral("select %1, %2 from tbl_ExamInfo where Exam_ID='%3'")
                                          .arg(column, nameColumn, code));
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.first().at(1).toString().endsWith(QLatin1String(".zip")));
        const QByteArray archive = rows.first().at(0).toByteArray();
        // The blob must open with the ZIP local-header signature.
        QVERIFY(archive.startsWith("PK\x03\x04"));

        QTemporaryDir target;
        QStringList names, escaping;
        // Unpacking must succeed, and no entry name may leave the folder.
        QVERIFY(unpack(archive, target.path(), &names, &escaping));
        QVERIFY2(escaping.isEmpty(), qPrintable(escaping.join(QLatin1Char(','))));

        const QDir root(target.path());
        // The top level holds exactly proj1, proj2 and proj3, compared in entryList's default name
        // order.
        QCOMPARE(root.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("proj1"), QStringLiteral("proj2"), QStringLiteral("proj3")}));
        for (const QString &proj : {QStringLiteral("proj1"), QStringLiteral("proj2"), QStringLiteral("proj3")})
            QVERIFY2(!QDir(root.filePath(proj)).entryList({QStringLiteral("*.cpp")}, QDir::Files).isEmpty(),
                     qPrintable(proj));
        // subFolder needs a name with two or more slashes, such as "proj1/sub/a.cpp". chineseName
        // needs a character in U+4E00 to U+9FFF.
        bool subFolder = false, chineseName = false;
        for (const QString &name : names) {
            subFolder = subFolder || name.count(QLatin1Char('/')) >= 2;
            for (const QChar c : name)
                chineseName = chineseName || (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF);
        }
        QVERIFY(subFolder);
        QVERIFY(chineseName);
    }

    void answerFilesDifferFromStartingFiles()
    {
        for (const QVariantList &row : m_bank.rows(QStringLiteral(
                 "select Exam_ID, Exam_File, Exam_AnswerFile from tbl_ExamInfo where Exam_Type='02'"))) {
            QTemporaryDir start, answer;
            QStringList names, escaping;
            // The two archives go into separate folders. The name lists are reused and not checked
            // here.
            QVERIFY(unpack(row.at(1).toByteArray(), start.path(), &names, &escaping));
            QVERIFY(unpack(row.at(2).toByteArray(), answer.path(), &names, &escaping));
            // Every question's project holds at least one finished file.
            for (const QString &proj : {QStringLiteral("proj1"), QStringLiteral("proj2"), QStringLiteral("proj3")}) {
                bool changed = false;
                QDirIterator it(answer.filePath(proj), QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString file = it.next();
                    // A file missing from the starting archive reads as empty, so a file new to
                    // the answers counts as changed.
                    const QString twin = start.filePath(QDir(answer.path()).relativeFilePath(file));
                    changed = changed || readFile(file) != readFile(twin);
                }
                QVERIFY2(changed, qPrintable(row.at(0).toString() + QLatin1Char(' ') + proj));
            }
        }
    }

    void everyQuestionHasItsDocuments()
    {
        // Lists every question whose text, options or commentary is NULL or empty, labelled by
        // paper, kind and number, so a failure names each one.
        const QStringList empty = m_bank.column(QStringLiteral(
            "select Rec_ExamID || ' choice ' || Rec_QNo from tbl_Choice where"
            " ifnull(Rec_Title,'')='' or ifnull(Answer_A,'')='' or ifnull(Answer_B,'')='' or ifnull(Answer_C,'')=''"
            " or ifnull(Answer_D,'')='' or ifnull(Rec_Analy,'')=''"
            " union all select Rec_ExamID || ' blank ' || Rec_QNo from tbl_Blank where"
            " ifnull(Rec_Title,'')='' or ifnull(Rec_Analy,'')=''"
            " union all select Rec_ExamID || ' operation ' || Rec_QNo from tbl_Operation where"
            " ifnull(Rec_Title,'')='' or ifnull(Rec_Analy,'')=''"));
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QLatin1String(", "))));
    }

    void documentsInAllThreeFormats()
    {
        const QStringList documents = m_bank.column(QStringLiteral(
            "select Rec_Title from tbl_Choice union all select Answer_A from tbl_Choice"
            " union all select Answer_B from tbl_Choice union all select Answer_C from tbl_Choice"
            " union all select Answer_D from tbl_Choice union all select Rec_Analy from tbl_Choice"
            " union all select Rec_Title from tbl_Blank union all select Rec_Analy from tbl_Blank"
            " union all select Rec_Title from tbl_Operation union all select Rec_Analy from tbl_Operation"));
        int html = 0, rtf = 0, plain = 0, pictures = 0;
        // The captures are picw, pich, picwgoal, pichgoal and the hex picture data, which may be
        // broken by whitespace.
        const QRegularExpression pict(QStringLiteral(
            "\\{\\\\pict\\\\jpegblip\\\\picw(\\d+)\\\\pich(\\d+)\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)\\s*([0-9a-fA-F\\s]+)\\}"));
        for (const QString &doc : documents) {
            switch (formatOf(doc)) {
            case Format::Html: {
                ++html;
                QVERIFY(Qt::mightBeRichText(doc));
                QTextDocument parsed;
                parsed.setHtml(doc);
                // The HTML has to yield visible text once parsed, not only markup.
                QVERIFY(!parsed.toPlainText().trimmed().isEmpty());
                break;
            }
            case Format::Rtf: {
                ++rtf;
                QVERIFY(doc.contains(QLatin1String("\\ansicpg936")));
                // Chinese text goes as code page 936 byte pairs, never as raw characters.
                QVERIFY(QRegularExpression(QStringLiteral("\\\\'[89a-f][0-9a-f]\\\\'[4-9a-f][0-9a-f]")).match(doc).hasMatch());
                // The RTF must be pure ASCII, with all non-ASCII text escaped.
                for (const QChar c : doc)
                    QVERIFY(c.unicode() < 0x80);
                // Braces must balance once escaped ones are discounted. For "{a\{b}", the count is
                // 2 opening minus 1 escaped against 1 closing.
                QCOMPARE(doc.count(QLatin1Char('{')) - doc.count(QLatin1String("\\{")),
                         doc.count(QLatin1Char('}')) - doc.count(QLatin1String("\\}")));
                auto it = pict.globalMatch(doc);
                while (it.hasNext()) {
                    const auto m = it.next();
                    ++pictures;
                    QByteArray hex = m.captured(5).toLatin1();
                    // Whitespace inside the hex run is removed before decoding.
                    hex.replace(' ', "").replace('\r', "").replace('\n', "");
                    const QImage image = QImage::fromData(QByteArray::fromHex(hex), "JPEG");
                    QVERIFY(!image.isNull());
                    // The declared picw and pich must match the decoded JPEG's size.
                    QCOMPARE(image.width(), m.captured(1).toInt());
                    QCOMPARE(image.height(), m.captured(2).toInt());
                    // The goal width is in twips, 15 per pixel, so a 120-pixel picture declares
                    // 1800.
                    QCOMPARE(m.captured(3).toInt(), image.width() * 15);
                }
                break;
            }
            case Format::Plain:
                ++plain;
                QVERIFY2(!Qt::mightBeRichText(doc), qPrintable(doc));
                break;
            }
        }
        // Each format, and at least one embedded picture, occurs somewhere in the bank.
        QVERIFY(html > 0);
        QVERIFY(rtf > 0);
        QVERIFY(plain > 0);
        QVERIFY(pictures > 0);
        // Most documents are in the programs' own format.
        QVERIFY(html > rtf + plain);
    }

    void buildIsReproducible()
    {
        QTemporaryDir dir;
        const QString second = dir.filePath(QStringLiteral("again.mdb"));
        // The pause is just over a second, so a second-resolution time stamp written into the bank
        // would differ between the two builds.
        QTest::qSleep(1100); // a time stamp taken from the clock would now differ
        QCOMPARE(runBuilder(kSourceDir, second), 0);
        const QByteArray a = readFile(m_bankFile);
        QVERIFY(!a.isEmpty());
        // The two builds must be byte-identical.
        QVERIFY(a == readFile(second));
        // The builder leaves nothing but its output beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("again.mdb")});
    }

    void brokenSourcesKeepTheOldBank_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // Each row names a source file and changes the first occurrence of from into to. message
        // is a phrase the builder's error must contain.
        QTest::newRow("choice missing") << "papers/BS01.txt" << "@choice 35 " << "@choice 36 " << "choice number 36";
        QTest::newRow("answer outside A..D") << "papers/BS02.txt" << "@choice 7 D" << "@choice 7 E" << "not one of A..D";
        // Adding "#64" makes that answer two blanks, so the paper has 16 in all.
        QTest::newRow("sixteen blanks") << "papers/BS03.txt" << "@answer 63\n" << "@answer 63#64\n" << "16 blanks";
        QTest::newRow("gap in fill-in numbers") << "papers/BS02.txt" << "@blank 11" << "@blank 12" << "12 found where 11";
        QTest::newRow("empty blank") << "papers/BS01.txt" << "@answer 4#3\n" << "@answer 4##3\n" << "empty blank";
        QTest::newRow("quote in code") << "papers/BS01.txt" << "@paper BS01" << "@paper BS'01" << "single quote";
        QTest::newRow("code too long") << "papers/BS01.txt" << "@paper BS01" << "@paper BS01234567890" << "1..10";
        QTest::newRow("position not in code") << "papers/SJ2.txt" << "@paper SJ2" << "@paper SJ7" << "must be 2";
        QTest::newRow("type missing") << "papers/SJ3.txt" << "@operation 3 30" << "@operation 2 40" << "no question of type 3";
        QTest::newRow("wrong points") << "papers/SJ1.txt" << "@operation 2 40" << "@operation 2 30" << "worth 30, not 40";
        // Dropping the @analy tag leaves the question without its commentary.
        QTest::newRow("commentary missing") << "papers/BS03.txt" << "@analy 队列只允许" << "队列只允许" << "lacks its text or commentary";
        // Removing the "@format rtf" line leaves a picture in a document that is not RTF.
        QTest::newRow("picture outside RTF") << "papers/BS01.txt" << "@choice 3 A\n@format rtf\n" << "@choice 3 A\n" << "only RTF";
    }
    void brokenSourcesKeepTheOldBank()
    {
        QFETCH(QString, file);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString sources = dir.filePath(QStringLiteral("src"));
        // Only the papers and files folders are copied into the edited source tree.
        QVERIFY(copyTree(kSourceDir + QStringLiteral("/papers"), sources + QStringLiteral("/papers")));
        QVERIFY(copyTree(kSourceDir + QStringLiteral("/files"), sources + QStringLiteral("/files")));
        const QString path = sources + QLatin1Char('/') + file;
        QString text = QString::fromUtf8(readFile(path));
        QVERIFY2(text.contains(from), qPrintable(from));
        // Only the first occurrence is replaced, matching the test's single check that from is
        // present.
        text.replace(text.indexOf(from), from.size(), to);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toUtf8());
        out.close();

        const QString bank = dir.filePath(QStringLiteral("Question.mdb"));
        QFile old(bank);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A marker file stands where the bank goes, so its bytes show whether the builder touched
        // it.
        old.write("the old bank");
        old.close();

        QString errors;
        // A refused source makes the builder exit with 1.
        QCOMPARE(runBuilder(sources, bank, &errors), 1);
        QVERIFY2(errors.contains(message), qPrintable(errors));
        QCOMPARE(readFile(bank), QByteArray("the old bank"));
        // No partial or temporary output may remain beside the kept bank.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Question.mdb")});
    }

private:
    // Members are destroyed in reverse order, so m_bank closes the database before m_dir removes
    // the folder that holds it.
    QTemporaryDir m_dir;
    QString m_bankFile;
    Bank m_bank;
};

ORAVIK_TEST_MAIN(tst_bankbuilder)

#include "tst_bankbuilder.moc"
