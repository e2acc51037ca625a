// The archive extractor: sub-folders recreated, files replaced, names in UTF-8
// and in the GBK code page, and hostile entries refused before anything is written.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/zip/zip_extract.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <zip.h>

namespace {

struct ZipEntry {
    QByteArray name; // as stored
    QByteArray data;
    zip_flags_t encoding = ZIP_FL_ENC_UTF_8;
    bool symlink = false;
};

// Builds an archive in memory with libzip's writer.
QByteArray makeZip(const QList<ZipEntry> &entries)
{
    QTemporaryDir dir;
    const QByteArray file = (dir.path() + QStringLiteral("/a.zip")).toLocal8Bit();
    int error = 0;
    zip_t *z = zip_open(file.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return {};
    QList<QByteArray> keep; // the sources borrow the bytes until zip_close
    for (const ZipEntry &entry : entries) {
        if (entry.name.endsWith('/')) {
            zip_dir_add(z, entry.name.constData(), entry.encoding);
            continue;
        }
        keep << entry.data;
        zip_source_t *source = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(z, entry.name.constData(), source, entry.encoding | ZIP_FL_OVERWRITE);
        if (entry.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(z) != 0)
        return {};
    QFile in(QString::fromLocal8Bit(file));
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray gbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

} // namespace

class tst_zip : public QObject {
    Q_OBJECT
private slots:
    void extractsWithSubFoldersAndReplaces();
    void namesInEitherEncoding_data();
    void namesInEitherEncoding();
    void refusesEntriesLeavingTheFolder_data();
    void refusesEntriesLeavingTheFolder();
    void refusesWritingThroughALinkedFolder_data();
    void refusesWritingThroughALinkedFolder();
    void brokenArchiveRaises_data();
    void brokenArchiveRaises();
    void extractorComponentFollowsItsSettings();
};

void tst_zip::extractsWithSubFoldersAndReplaces()
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/wExam/84233633");
    QDir().mkpath(target + QStringLiteral("/sub"));
    QFile old(target + QStringLiteral("/sub/prog.cpp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents that are longer than the new ones");
    old.close();

    const QByteArray archive = makeZip({{"proj1.dsw", "workspace"},
                                        {"sub/", {}},
                                        {"sub/prog.cpp", "int main() {}\r\n"},
                                        {"deep/er/data.txt", QByteArray(70000, 'x')},
                                        {"empty/", {}}});
    QVERIFY(!archive.isEmpty());

    QCOMPARE(platform::extractZip(archive, target), 3);
    QCOMPARE(readFile(target + QStringLiteral("/proj1.dsw")), QByteArray("workspace"));
    QCOMPARE(readFile(target + QStringLiteral("/sub/prog.cpp")), QByteArray("int main() {}\r\n"));
    QCOMPARE(readFile(target + QStringLiteral("/deep/er/data.txt")), QByteArray(70000, 'x'));
    QVERIFY(QFileInfo(target + QStringLiteral("/empty")).isDir());

    // A second extraction replaces every file again without asking.
    QFile changed(target + QStringLiteral("/proj1.dsw"));
    QVERIFY(changed.open(QIODevice::WriteOnly));
    changed.write("edited by the candidate");
    changed.close();
    QCOMPARE(platform::extractZip(archive, target), 3);
    QCOMPARE(readFile(target + QStringLiteral("/proj1.dsw")), QByteArray("workspace"));
}

void tst_zip::namesInEitherEncoding_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("expected");

    const QString chinese = QStringLiteral("标准答案/考生.cpp");
    QTest::newRow("utf-8 flagged") << chinese.toUtf8() << int(ZIP_FL_ENC_UTF_8) << chinese;
    QTest::newRow("gbk, no flag") << gbk(chinese) << int(ZIP_FL_ENC_CP437) << chinese;
    QTest::newRow("cp437, no flag") << QByteArray("r\x82sum\x82.txt") << int(ZIP_FL_ENC_CP437)
                                    << QStringLiteral("résumé.txt");
    QTest::newRow("backslash separators") << QByteArray("dir\\file.txt") << int(ZIP_FL_ENC_CP437)
                                          << QStringLiteral("dir/file.txt");
}

void tst_zip::namesInEitherEncoding()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, encoding);
    QFETCH(QString, expected);

    const QByteArray archive = makeZip({{stored, "data", zip_flags_t(encoding)}});
    QVERIFY(!archive.isEmpty());
    QCOMPARE(platform::zipEntryNames(archive), QStringList{expected});

    QTemporaryDir dir;
    QCOMPARE(platform::extractZip(archive, dir.path()), 1);
    QCOMPARE(readFile(dir.path() + QLatin1Char('/') + expected), QByteArray("data"));
}

void tst_zip::refusesEntriesLeavingTheFolder_data()
{
    QTest::addColumn<QByteArray>("hostile");
    QTest::addColumn<bool>("symlink");

    QTest::newRow("parent folder") << QByteArray("../escaped.txt") << false;
    QTest::newRow("parent inside a path") << QByteArray("sub/../../escaped.txt") << false;
    QTest::newRow("parent with backslashes") << QByteArray("sub\\..\\..\\escaped.txt") << false;
    QTest::newRow("absolute") << QByteArray("/tmp/escaped.txt") << false;
    QTest::newRow("absolute with backslash") << QByteArray("\\escaped.txt") << false;
    QTest::newRow("drive letter") << QByteArray("C:/escaped.txt") << false;
    QTest::newRow("drive-relative") << QByteArray("d:escaped.txt") << false;
    QTest::newRow("symbolic link") << QByteArray("link") << true;
}

void tst_zip::refusesEntriesLeavingTheFolder()
{
    QFETCH(QByteArray, hostile);
    QFETCH(bool, symlink);

    // The harmless entry comes first: nothing may be written before the refusal.
    const QByteArray archive = makeZip({{"first.txt", "fine"}, {hostile, "/etc/passwd", ZIP_FL_ENC_CP437, symlink}});
    QVERIFY(!archive.isEmpty());

    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/a/b");
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::extractZip(archive, target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/first.txt")));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/escaped.txt")));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/a/escaped.txt")));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/link")));
}

void tst_zip::refusesWritingThroughALinkedFolder_data()
{
    QTest::addColumn<QByteArray>("entry"); // lies under "sub", a link to a folder outside
    QTest::newRow("file in the linked folder") << QByteArray("sub/planted.txt");
    QTest::newRow("new folder in the linked folder") << QByteArray("sub/made/");
    QTest::newRow("file in a new folder below it") << QByteArray("sub/made/planted.txt");
}

void tst_zip::refusesWritingThroughALinkedFolder()
{
    QFETCH(QByteArray, entry);
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/target");
    const QString outside = dir.path() + QStringLiteral("/outside");
    QDir().mkpath(target);
    QDir().mkpath(outside);
    QVERIFY(QFile::link(outside, target + QStringLiteral("/sub")));

    // The harmless entry comes first: nothing may be written before the refusal.
    const QByteArray archive = makeZip({{"first.txt", "fine"}, {entry, "x"}});
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::extractZip(archive, target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/first.txt")));
    // Not even an empty folder is made outside.
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_zip::brokenArchiveRaises_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::newRow("empty field") << QByteArray();
    QTest::newRow("not an archive") << QByteArray("this is plain text, not a zip file");
    const QByteArray good = makeZip({{"a.txt", QByteArray(1000, 'a')}});
    QTest::newRow("cut short") << good.left(good.size() / 2);
}

void tst_zip::brokenArchiveRaises()
{
    QFETCH(QByteArray, archive);
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::extractZip(archive, dir.path()));
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::zipEntryNames(archive));
    // The component reads the archive when it unpacks it, and nothing is written.
    platform::ZipExtractor extractor;
    extractor.setZipStream(archive);
    extractor.DoAll = true;
    extractor.DestDir = dir.path() + QStringLiteral("/out");
    QVERIFY_THROWS_EXCEPTION(platform::Error, extractor.UnZip());
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/out")));
}

void tst_zip::extractorComponentFollowsItsSettings()
{
    QTemporaryDir dir;
    qputenv("WINEPREFIX", dir.path().toLocal8Bit());
    const QByteArray archive = makeZip({{"top.txt", "1"}, {"sub/inner.txt", "2"}});

    platform::ZipExtractor unzip;
    unzip.setZipStream(archive);
    QCOMPARE(unzip.entryNames(), (QStringList{QStringLiteral("top.txt"), QStringLiteral("sub/inner.txt")}));
    unzip.DestDir = QStringLiteral("c:\\wExam\\1");

    QCOMPARE(unzip.UnZip(), 0); // DoAll unset: nothing chosen, nothing written
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")));

    unzip.DoAll = true;
    unzip.RecreateDirs = false;
    QCOMPARE(unzip.UnZip(), 2);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/inner.txt")), QByteArray("2"));

    // Never keeps what is there.
    QFile edited(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write("mine");
    edited.close();
    unzip.RecreateDirs = true;
    QCOMPARE(unzip.UnZip(), 1);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")), QByteArray("mine"));
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/sub/inner.txt")), QByteArray("2"));
    unzip.OverwriteMode = platform::ZipOverwrite::Always;
    QCOMPARE(unzip.UnZip(), 2);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")), QByteArray("1"));
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    tst_zip test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zip.moc"
