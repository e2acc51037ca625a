// What the student reads when something fails: each error of the archive, the help
// file, the movie and the question bank is a Chinese sentence that says what
// failed and names the file in one form, the programs' own Windows form; a
// library's words only on a line after it.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/help/htmlhelp.h"
#include "platform/movie/flash_player.h"
#include "platform/zip/zip_extract.h"
#include "tests/support/environment.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <functional>

using namespace platform;
using testing_support::ScriptedMessages;

// Makes something fail; returns the text the student is shown.
using Failure = std::function<QString()>;
Q_DECLARE_METATYPE(Failure)

namespace {

// The box the guard shows for what fn raises.
QString boxFor(const std::function<void()> &fn)
{
    ScriptedMessages boxes;
    guard(fn);
    if (boxes.shown().size() != 1 || boxes.shown()[0].icon != MsgIcon::Error)
        return QStringLiteral("(%1 boxes)").arg(boxes.shown().size());
    return boxes.shown()[0].text;
}

QByteArray makeZip(const QByteArray &name, const QByteArray &contents)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *z = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    zip_source_t *data = zip_source_buffer(z, contents.constData(), zip_uint64_t(contents.size()), 0);
    zip_file_add(z, name.constData(), data, ZIP_FL_ENC_UTF_8);
    zip_close(z);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    QByteArray bytes(qsizetype(size), '\0');
    zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

QString unzipInto(const QByteArray &archive, const QString &windowsFolder)
{
    return boxFor([&] {
        ZipExtractor unzip;
        unzip.setZipStream(archive);
        unzip.DoAll = true;
        unzip.RecreateDirs = true;
        unzip.OverwriteMode = ZipOverwrite::Always;
        unzip.DestDir = windowsFolder;
        unzip.UnZip();
    });
}

// The Windows form of a native path outside drive C, as wine names it.
QString onDriveZ(const QString &native) { return QStringLiteral("z:") + QString(native).replace('/', '\\'); }

} // namespace

class tst_error_texts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid() && m_program.isValid());
        QVERIFY(QDir().mkpath(m_prefix.path() + QStringLiteral("/drive_c/wExam/84233633/proj1/main.cpp")));
        QVERIFY(testing_support::TempProgramFolder::createEmptyBank(m_program.filePath(QStringLiteral("Question.mdb"))));
        QFile text(m_program.filePath(QStringLiteral("Video/01-01.swf")));
        QVERIFY(QDir().mkpath(m_program.filePath(QStringLiteral("Video"))));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("this is no movie at all");
        QFile notABank(m_program.filePath(QStringLiteral("Other.mdb")));
        QVERIFY(notABank.open(QIODevice::WriteOnly));
        notABank.write(QByteArray("Standard Jet DB\n").repeated(100));
    }

    void errorBoxes_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("file");   // as the sentence must name it
        QTest::addColumn<QString>("detail"); // the library's words on the next line, if any

        const QString program = m_program.path(); // like gAppPath: native, no closing separator
        const QString student = QStringLiteral("c:\\wExam\\84233633");

        QTest::newRow("archive: empty field")
            << Failure([=] { return unzipInto(QByteArray(), student); }) << student << QString();
        QTest::newRow("archive: not an archive")
            << Failure([=] { return unzipInto("plain text, no zip", student); }) << student << "Not a zip archive";
        QTest::newRow("archive: entry climbs out")
            << Failure([=] { return unzipInto(makeZip("../../evil.txt", "x"), student); }) << student
            << "../../evil.txt";
        QTest::newRow("archive: a folder where a file goes")
            << Failure([=] { return unzipInto(makeZip("proj1/main.cpp", "x"), student); })
            << student + QStringLiteral("\\proj1\\main.cpp") << QString();

        // The loader's state lasts for the run: the row without a control comes first.
        const QString help = program + QStringLiteral("\\help\\sj\\Help.chm");
        QTest::newRow("help file: no help control") << Failure([=] {
            setHtmlHelpLibraryPaths({program + QStringLiteral("/none/hhctrl.ocx")});
            return boxFor([&] { HtmlHelp(nullptr, help, HH_DISPLAY_TOPIC, 0); });
        }) << onDriveZ(program + QStringLiteral("/help/sj/Help.chm"))
           << "HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!";
        QTest::newRow("help file: missing") << Failure([=] {
            setHtmlHelpLibraryPaths({QStringLiteral(ORAVIK_HHCTRL)});
            return boxFor([&] { HtmlHelp(nullptr, help, HH_DISPLAY_TOPIC, 0); });
        }) << onDriveZ(program + QStringLiteral("/help/sj/Help.chm")) << QString();

        // The movie control shows its message in its own area.
        QTest::newRow("movie: missing") << Failure([=] {
            FlashPlayer player;
            player.setMovie(program + QStringLiteral("\\Video\\09-03.swf"));
            return player.loadError();
        }) << onDriveZ(program + QStringLiteral("/Video/09-03.swf")) << QString();
        QTest::newRow("movie: not a movie") << Failure([=] {
            FlashPlayer player;
            player.setMovie(program + QStringLiteral("\\Video\\01-01.swf"));
            return player.loadError();
        }) << onDriveZ(program + QStringLiteral("/Video/01-01.swf")) << QString();

        const auto query = [](const QString &bank, const QString &sql) {
            return boxFor([&] {
                db::Connection conn;
                conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + bank);
                db::Query q;
                q.setConnection(&conn);
                q.setSql(sql);
                q.open();
            });
        };
        QTest::newRow("bank: missing")
            << Failure([=] { return query(program + QStringLiteral("\\Missing.mdb"), "select * from tbl_ExamInfo"); })
            << onDriveZ(program + QStringLiteral("/Missing.mdb")) << QString();
        QTest::newRow("bank: not a database")
            << Failure([=] { return query(program + QStringLiteral("\\Other.mdb"), "select * from tbl_ExamInfo"); })
            << onDriveZ(program + QStringLiteral("/Other.mdb")) << "file is not a database";
        QTest::newRow("bank: statement fails")
            << Failure([=] { return query(program + QStringLiteral("\\Question.mdb"), "select * from tbl_Nothing"); })
            << onDriveZ(program + QStringLiteral("/Question.mdb")) << "no such table: tbl_Nothing\nselect * from tbl_Nothing";

        QTest::newRow("skin: missing bitmap") << Failure([=] {
            return boxFor([&] { Image().loadFromFile(program + QStringLiteral("\\Picture\\练习模式-1.bmp")); });
        }) << onDriveZ(program + QStringLiteral("/Picture/练习模式-1.bmp")) << QString();
    }
    void errorBoxes()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, file);
        QFETCH(QString, detail);
        const QString text = failure();
        const QString sentence = text.section(QLatin1Char('\n'), 0, 0);

        // One Chinese sentence first: it begins in Chinese and ends as a sentence.
        static const QRegularExpression han(QStringLiteral("^\\p{Han}"));
        QVERIFY2(han.match(sentence).hasMatch() && sentence.endsWith(QStringLiteral("。")), qPrintable(text));
        // It names the file, quoted, in the Windows form, and no path in another form.
        QVERIFY2(sentence.contains(QStringLiteral("“") + file + QStringLiteral("”")), qPrintable(text));
        QVERIFY2(!sentence.contains(QLatin1Char('/')), qPrintable(text));
        QVERIFY2(!text.contains(m_prefix.path()) && !text.contains(m_program.path()), qPrintable(text));
        // The library's own words, where they help, only after the sentence.
        QCOMPARE(text.section(QLatin1Char('\n'), 1), detail);
    }

private:
    testing_support::WinePrefix m_prefix;
    QTemporaryDir m_program;
};

ORAVIK_TEST_MAIN(tst_error_texts)

#include "tst_error_texts.moc"
