// The archive extractor: sub-folders recreated, files replaced, names in UTF-8
// and in the GBK code page, hostile entries and archives that would unpack
// without bound refused before anything is written, and a failed unpack taking
// back what it wrote.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/zip/zip_extract.h"
#include "tests/support/crafted_zip.h"
#include "tests/support/test_main.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>

using testing_support::CraftedEntry;
using testing_support::craftZip;

// Tests the archive extractor end to end: it builds archives in memory, unpacks them into
// temporary folders, then compares what lands on disk and what error message is raised.
// Well-formed archives come from libzip's writer through makeZip. Hostile or malformed ones come
// from craftZip, which lets a row declare sizes, methods and shared bodies that makeZip does not
// set. everythingUnder snapshots a tree so a test can prove the disk is unchanged after a refusal
// or a rollback, and FileSizeLimit makes writes fail as on a full disk for one call. The metatype
// declaration lets CraftedEntry be a column type in QTest data tables.
Q_DECLARE_METATYPE(testing_support::CraftedEntry)

namespace {

// One entry for makeZip; a name ending in "/" becomes a folder entry and its data is ignored.
struct ZipEntry {
    QByteArray name; // as stored
    QByteArray data;
    // Passed to libzip as the name's encoding flag; the CP437 rows store their raw bytes without
    // the UTF-8 flag, so the reader sees an unflagged name.
    zip_flags_t encoding = ZIP_FL_ENC_UTF_8;
    // Marks the entry as a Unix symbolic link whose target is its data.
    bool symlink = false;
};

// Builds an archive in memory with libzip's writer.
QByteArray makeZip(const QList<ZipEntry> &entries)
{
    // The archive goes to a real file because zip_open takes a path; the folder and file are
    // removed when dir is destroyed, after the bytes are read back.
    QTemporaryDir dir;
    const QByteArray file = (dir.path() + QStringLiteral("/a.zip")).toLocal8Bit();
    int error = 0;
    // An open failure yields an empty array, which callers check with QVERIFY.
    zip_t *z = zip_open(file.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z)
        return {};
    // Each element shares its bytes with entry.data, so the pointers handed to libzip stay valid
    // as the list grows.
    QList<QByteArray> keep; // the sources borrow the bytes until zip_close
    for (const ZipEntry &entry : entries) {
        if (entry.name.endsWith('/')) {
            zip_dir_add(z, entry.name.constData(), entry.encoding);
            continue;
        }
        keep << entry.data;
        // Freeing flag 0 leaves the bytes owned by keep; libzip reads them only when the archive
        // is written.
        zip_source_t *source = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // ZIP_FL_OVERWRITE lets a later entry of the same name replace an earlier one instead of
        // failing.
        const zip_int64_t index = zip_file_add(z, entry.name.constData(), source, entry.encoding | ZIP_FL_OVERWRITE);
        // The Unix mode sits in the upper 16 bits of the external attributes; S_IFLNK there marks
        // the entry as a link pointing at its data.
        if (entry.symlink)
            zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                             zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    // zip_close writes the file; if it fails the caller gets an empty array.
    if (zip_close(z) != 0)
        return {};
    QFile in(QString::fromLocal8Bit(file));
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing file reads as "<missing>", so it never compares equal to expected contents, not
    // even to an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray gbk(const QString &text)
{
    // Produces the GBK bytes the tests store as an unflagged name.
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

void writeFile(const QString &path, const QByteArray &data)
{
    // Parent folders are made first so a path several levels deep can be written in one call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Everything under folder, relative, sorted; folders end in "/".
QStringList everythingUnder(const QString &folder)
{
    QStringList found;
    // Hidden and System make dot files and dangling links show up too. Without FollowSymlinks the
    // walk does not descend into a linked folder, so a link shows as one entry.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // isDir follows links, so a link to a folder also gets the trailing "/"; the mark tells an
        // empty folder from an empty file.
        found << QDir(folder).relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    // Sorting makes the list comparable whatever order the file system returns entries in.
    found.sort();
    return found;
}

// A bound on the size of any file this process writes: writes past it fail as
// on a full disk (EFBIG instead of ENOSPC), without a small file system.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Without ignoring SIGXFSZ, going past the limit would kill the test process instead of
        // failing the write with EFBIG.
        std::signal(SIGXFSZ, SIG_IGN);
        // The old limits are kept for the destructor; only the soft limit is lowered.
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restoring on destruction confines the bound to the scope the object lives in.
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    rlimit m_old;
};

} // namespace

// Each private slot is a test case run by QtTest; a slot ending in _data fills the table of rows,
// and its namesake runs once per row.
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
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void failureTakesBackWhatItWrote_data();
    void failureTakesBackWhatItWrote();
    void folderLinkedOffDriveC_data();
    void folderLinkedOffDriveC();
    void folderSwappedMeanwhileCarriesNothingOut_data();
    void folderSwappedMeanwhileCarriesNothingOut();
    void deliveredPapersPass();
};

void tst_zip::extractsWithSubFoldersAndReplaces()
{
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/wExam/84233633");
    QDir().mkpath(target + QStringLiteral("/sub"));
    QFile old(target + QStringLiteral("/sub/prog.cpp"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old file is longer than the replacement, so a write that did not truncate would leave
    // its tail and fail the comparison below.
    old.write("old contents that are longer than the new ones");
    old.close();

    // Folder entries sub/ and empty/ sit beside files, while deep/er has no folder entry and its
    // folders must come from the file name alone; data.txt is 70000 bytes, over 64 KiB.
    const QByteArray archive = makeZip({{"proj1.dsw", "workspace"},
                                        {"sub/", {}},
                                        {"sub/prog.cpp", "int main() {}\r\n"},
                                        {"deep/er/data.txt", QByteArray(70000, 'x')},
                                        {"empty/", {}}});
    QVERIFY(!archive.isEmpty());

    // Only files are counted: five entries minus the two folder entries gives 3.
    QCOMPARE(platform::extractZip(archive, target), 3);
    QCOMPARE(readFile(target + QStringLiteral("/proj1.dsw")), QByteArray("workspace"));
    QCOMPARE(readFile(target + QStringLiteral("/sub/prog.cpp")), QByteArray("int main() {}\r\n"));
    QCOMPARE(readFile(target + QStringLiteral("/deep/er/data.txt")), QByteArray(70000, 'x'));
    // An empty folder entry still makes a folder.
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
    // GBK bytes stored without the UTF-8 flag must still come back as the Chinese name, both
    // listed and extracted.
    QTest::newRow("gbk, no flag") << gbk(chinese) << int(ZIP_FL_ENC_CP437) << chinese;
    // The same unflagged storage with byte 0x82 must read as "résumé.txt", so unflagged names are
    // also read as CP437.
    QTest::newRow("cp437, no flag") << QByteArray("r\x82sum\x82.txt") << int(ZIP_FL_ENC_CP437)
                                    << QStringLiteral("résumé.txt");
    // A backslash in a stored name counts as a folder separator, so the file lands at
    // dir/file.txt.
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
    // The name is checked through the listing function here and, below, by where the file lands.
    QCOMPARE(platform::zipEntryNames(archive), QStringList{expected});

    QTemporaryDir dir;
    QCOMPARE(platform::extractZip(archive, dir.path()), 1);
    QCOMPARE(readFile(dir.path() + QLatin1Char('/') + expected), QByteArray("data"));
}

void tst_zip::refusesEntriesLeavingTheFolder_data()
{
    QTest::addColumn<QByteArray>("hostile");
    QTest::addColumn<bool>("symlink");

    // Relative to the target a/b, this row and "sub/../../escaped.txt" both resolve to
    // a/escaped.txt, which is checked below.
    QTest::newRow("parent folder") << QByteArray("../escaped.txt") << false;
    QTest::newRow("parent inside a path") << QByteArray("sub/../../escaped.txt") << false;
    QTest::newRow("parent with backslashes") << QByteArray("sub\\..\\..\\escaped.txt") << false;
    QTest::newRow("absolute") << QByteArray("/tmp/escaped.txt") << false;
    QTest::newRow("absolute with backslash") << QByteArray("\\escaped.txt") << false;
    QTest::newRow("drive letter") << QByteArray("C:/escaped.txt") << false;
    // "d:" with no slash is a path relative to a drive's current folder on Windows and must be
    // refused too.
    QTest::newRow("drive-relative") << QByteArray("d:escaped.txt") << false;
    // Built as a link entry whose data, "/etc/passwd", is the link target.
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
    // The refusal is a platform::Error; the checks after it show the harmless first entry was not
    // written either.
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::extractZip(archive, target));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("/first.txt")));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/escaped.txt")));
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/a/escaped.txt")));
    // No link may be made inside the target either.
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
    // The link exists before extraction, so "sub" is already a link to outside when the extractor
    // reaches it.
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
    // An empty field and plain text must raise rather than extract nothing.
    QTest::newRow("empty field") << QByteArray();
    QTest::newRow("not an archive") << QByteArray("this is plain text, not a zip file");
    const QByteArray good = makeZip({{"a.txt", QByteArray(1000, 'a')}});
    // Half an archive loses the central directory, which a zip file keeps at its end.
    QTest::newRow("cut short") << good.left(good.size() / 2);
}

void tst_zip::brokenArchiveRaises()
{
    QFETCH(QByteArray, archive);
    QTemporaryDir dir;
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::extractZip(archive, dir.path()));
    // Listing names raises on the same input.
    QVERIFY_THROWS_EXCEPTION(platform::Error, platform::zipEntryNames(archive));
    // The component reads the archive when it unpacks it, and nothing is written.
    platform::ZipExtractor extractor;
    extractor.setZipStream(archive);
    // DoAll is set so the extractor would write if it could read the archive.
    extractor.DoAll = true;
    extractor.DestDir = dir.path() + QStringLiteral("/out");
    QVERIFY_THROWS_EXCEPTION(platform::Error, extractor.UnZip());
    // The destination folder is not made before the archive proves readable.
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/out")));
}

void tst_zip::extractorComponentFollowsItsSettings()
{
    QTemporaryDir dir;
    // WINEPREFIX maps drive C into the temporary folder, so c:\wExam\1 below resolves to
    // drive_c/wExam/1 under it, as the checks show.
    qputenv("WINEPREFIX", dir.path().toLocal8Bit());
    const QByteArray archive = makeZip({{"top.txt", "1"}, {"sub/inner.txt", "2"}});

    platform::ZipExtractor unzip;
    unzip.setZipStream(archive);
    // Names come in archive order.
    QCOMPARE(unzip.entryNames(), (QStringList{QStringLiteral("top.txt"), QStringLiteral("sub/inner.txt")}));
    unzip.DestDir = QStringLiteral("c:\\wExam\\1");

    QCOMPARE(unzip.UnZip(), 0); // DoAll unset: nothing chosen, nothing written
    QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")));

    unzip.DoAll = true;
    unzip.RecreateDirs = false;
    // With RecreateDirs off, sub/inner.txt lands flat as 1/inner.txt; both files count, giving 2.
    QCOMPARE(unzip.UnZip(), 2);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/inner.txt")), QByteArray("2"));

    // Never keeps what is there.
    QFile edited(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt"));
    QVERIFY(edited.open(QIODevice::WriteOnly));
    edited.write("mine");
    edited.close();
    unzip.RecreateDirs = true;
    // Under the default overwrite mode, the edited top.txt is kept and only sub/inner.txt, new in
    // its recreated folder, is written: 1 file.
    QCOMPARE(unzip.UnZip(), 1);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")), QByteArray("mine"));
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/sub/inner.txt")), QByteArray("2"));
    unzip.OverwriteMode = platform::ZipOverwrite::Always;
    // With Always both files are written again, so top.txt goes back to "1".
    QCOMPARE(unzip.UnZip(), 2);
    QCOMPARE(readFile(dir.path() + QStringLiteral("/drive_c/wExam/1/top.txt")), QByteArray("1"));
}

// Archives that would unpack without bound, or that the extractor cannot
// unpack whole, are refused from what they declare: the box says why, and the
// folder is as it was (its own file not replaced, nothing added).
void tst_zip::refusedBeforeWriting_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("maxTotalBytes");
    QTest::addColumn<qint64>("maxEntries");
    QTest::addColumn<qint64>("keepFree");
    QTest::addColumn<QString>("says");

    // Every row starts with these two entries, so a write before the refusal would show as
    // keep.txt replaced or a sub folder added.
    const QList<CraftedEntry> first{{"keep.txt", "theirs"}, {"sub/new.txt", "new"}};
    // Default limits supply what a row does not change. In the first row, 64 << 10 = 65536 zero
    // bytes against a ceiling of 16 << 10 = 16384 must be refused from the declared size.
    const platform::ZipLimits usual;
    // A bomb kept small: 64 KB of zeros (a hundred bytes packed) over a 16 KB ceiling.
    QTest::newRow("unpacks past the ceiling")
        << craftZip(first + QList<CraftedEntry>{{"bomb.bin", QByteArray(64 << 10, '\0')}}) << qint64(16 << 10)
        << usual.maxEntries << usual.keepFree << QStringLiteral("解压后的文件超过16KB，一份试卷的文件不会这样大");
    // One 30 KB body (noise: it does not pack) that 200 more entries point at.
    QByteArray noise(30 << 10, '\0');
    // A fixed seed gives the same bytes every run; 30720 bytes fill 7680 words, the whole array.
    QRandomGenerator(13).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    QList<CraftedEntry> shared = first;
    shared << CraftedEntry{"body.bin", noise};
    for (int i = 0; i < 200; ++i)
        shared << CraftedEntry{QByteArray("copy") + QByteArray::number(i), {}, true, -1, -1, false, false, 2};
    // Noise keeps body.bin near 30 KiB packed, so 201 entries on that one body declare 201 × 30720
    // = 6,174,720 bytes from a single copy of the data.
    QTest::newRow("200 entries on one body") << craftZip(shared) << usual.maxTotalBytes << usual.maxEntries
                                             << usual.keepFree << QStringLiteral("其中的条目共用同一段压缩数据");
    QTest::newRow("encrypted entry")
        << craftZip(first + QList<CraftedEntry>{{"secret.txt", "data", false, -1, -1, true}}) << usual.maxTotalBytes
        << usual.maxEntries << usual.keepFree << QStringLiteral("其中的文件“secret.txt”已加密，无法解压");
    // The entry declares a compression method the extractor does not support, and the message
    // names the entry.
    QTest::newRow("compression not supported")
        << craftZip(first + QList<CraftedEntry>{{"odd.bin", "data", false, -1, 98}}) << usual.maxTotalBytes
        << usual.maxEntries << usual.keepFree << QStringLiteral("其中的文件“odd.bin”的压缩方式不受支持");
    // The two first entries plus three more make 5 against a limit of 4, and the message names
    // both numbers.
    QTest::newRow("too many entries")
        << craftZip(first + QList<CraftedEntry>{{"a", "1"}, {"b", "2"}, {"c", "3"}}) << usual.maxTotalBytes
        << qint64(4) << usual.keepFree << QStringLiteral("其中有5个条目，一份试卷的文件最多4个");
    // "a/" repeated 2000 times makes a 4005-character name, past the 260 in the message. In the
    // next row, "a/" times 129 plus "x" is 259 characters, so only its 129 levels against 64
    // refuse it.
    QTest::newRow("name of 2,000 folders")
        << craftZip(first + QList<CraftedEntry>{{QByteArray("a/").repeated(2000) + "x.txt", "deep"}})
        << usual.maxTotalBytes << usual.maxEntries << usual.keepFree << QStringLiteral("其中有文件名超过260个字符");
    // Within 260 characters, yet deeper than the folder could be emptied again.
    QTest::newRow("259 characters, 129 folders deep")
        << craftZip(first + QList<CraftedEntry>{{QByteArray("a/").repeated(129) + "x", "deep"}})
        << usual.maxTotalBytes << usual.maxEntries << usual.keepFree
        << QStringLiteral("其中有条目套在129层文件夹里，一份试卷的文件最多64层");
    // A folder entry alone, 65 levels deep, is one past 64 and is refused though it holds no file.
    QTest::newRow("empty folder 65 deep")
        << craftZip(first + QList<CraftedEntry>{{QByteArray("a/").repeated(65), {}}}) << usual.maxTotalBytes
        << usual.maxEntries << usual.keepFree << QStringLiteral("其中有条目套在65层文件夹里");
    // Keeping 2^60 bytes free can never be met, so the space check refuses even this small
    // archive.
    QTest::newRow("no room on the disk")
        << craftZip(first) << usual.maxTotalBytes << usual.maxEntries << (qint64(1) << 60)
        << QStringLiteral("磁盘空间不足，解压需要");
}

void tst_zip::refusedBeforeWriting()
{
    QFETCH(QByteArray, archive);
    QFETCH(qint64, maxTotalBytes);
    QFETCH(qint64, maxEntries);
    QFETCH(qint64, keepFree);
    QFETCH(QString, says);

    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/target");
    // The target already holds keep.txt with different contents, which must survive unchanged.
    writeFile(target + QStringLiteral("/keep.txt"), "mine");
    platform::ZipLimits limits;
    limits.maxTotalBytes = maxTotalBytes;
    limits.maxEntries = maxEntries;
    limits.keepFree = keepFree;

    QString message;
    try {
        // Overwrite is Always, so any write that got past the checks would replace keep.txt.
        platform::extractZip(archive, target, true, platform::ZipOverwrite::Always, limits);
    } catch (const platform::Error &error) {
        message = error.message();
    }
    // If nothing is thrown the message stays empty and these checks fail, so a missing refusal
    // cannot pass.
    QVERIFY2(message.startsWith(QStringLiteral("无法把题库中的压缩数据解压到文件夹“")), qPrintable(message));
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("压缩数据没有解压。")), qPrintable(message));
    // Only the target and keep.txt may exist afterwards: no sub folder and no partial file.
    QCOMPARE(everythingUnder(dir.path()), (QStringList{QStringLiteral("target/"), QStringLiteral("target/keep.txt")}));
    QCOMPARE(readFile(target + QStringLiteral("/keep.txt")), QByteArray("mine"));
}

// An unpack that fails on the way, after files were written: every file and
// folder it made goes, the file it replaced comes back, and a folder it had to
// make for the archive goes too.
void tst_zip::failureTakesBackWhatItWrote_data()
{
    QTest::addColumn<bool>("folderThere");
    QTest::addColumn<CraftedEntry>("last");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<QString>("says");

    // Each failure comes from the archive's last entry, after the others were written. big.bin
    // packs 10 MiB while declaring 16 bytes. The disk-full row bounds writes at 64 KiB, so the 256
    // KiB file fails partway; a zero limit leaves writes unbounded.
    const struct {
        const char *name;
        CraftedEntry last;
        qint64 fileSizeLimit;
        QString says;
    } failures[] = {
        {"declared 16 bytes, inflates to 10 MB", {"big.bin", QByteArray(10 << 20, 'z'), true, 16}, 0,
         QStringLiteral("其中的文件“big.bin”解压后比它记录的大小（16字节）更大")},
        {"shorter than declared", {"short.bin", QByteArray(100, 's'), false, 200}, 0,
         QStringLiteral("其中的文件“short.bin”已损坏")},
        {"disk full while writing", {"large.bin", QByteArray(256 << 10, 'l')}, 64 << 10,
         QStringLiteral("large.bin”：磁盘空间不足，压缩数据没有解压完")},
    };
    // Each failure runs twice: once into a folder that already holds keep.txt, once into a/b,
    // which does not exist yet.
    for (const auto &failure : failures) {
        QTest::addRow("%s, into the folder there", failure.name)
            << true << failure.last << failure.fileSizeLimit << failure.says;
        QTest::addRow("%s, into a new folder", failure.name)
            << false << failure.last << failure.fileSizeLimit << failure.says;
    }
}

void tst_zip::failureTakesBackWhatItWrote()
{
    QFETCH(bool, folderThere);
    QFETCH(CraftedEntry, last);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(QString, says);

    QTemporaryDir dir;
    // a/b is two levels below the temporary folder, so when it is missing the extractor makes
    // both, and both must go again.
    const QString target = dir.path() + QStringLiteral("/a/b");
    if (folderThere)
        writeFile(target + QStringLiteral("/keep.txt"), "mine");
    // The snapshot is taken after keep.txt is written and before extraction; the rollback must
    // restore it exactly.
    const QStringList before = everythingUnder(dir.path());
    // keep.txt appears twice and is replaced twice, yet only "mine", from before the first
    // replacement, may come back. sub/deeper has no entry, so its folder is made on the way and
    // must also go.
    const QByteArray archive = craftZip(
        {{"keep.txt", "theirs"}, {"sub/", {}}, {"sub/deeper/new.txt", QByteArray(1000, 'n')}, {"keep.txt", "twice"}, last});

    QString message;
    {
        // The limit lives only in this block, so it is lifted before the checks read files and
        // before the temporary folder is removed.
        std::unique_ptr<FileSizeLimit> limit;
        if (fileSizeLimit)
            limit = std::make_unique<FileSizeLimit>(rlim_t(fileSizeLimit));
        try {
            platform::extractZip(archive, target);
        } catch (const platform::Error &error) {
            message = error.message();
        }
    }
    QVERIFY2(message.contains(says), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("已解压的文件已经删除。")), qPrintable(message));
    // Equality with the snapshot covers every file and folder made, including a and a/b when they
    // were new.
    QCOMPARE(everythingUnder(dir.path()), before);
    if (folderThere)
        QCOMPARE(readFile(target + QStringLiteral("/keep.txt")), QByteArray("mine"));
}

// The candidate folder, or "c:\wExam" above it, made a link off drive C: the
// extractor refuses and writes nothing there. A link that stays on drive C is
// followed as before.
void tst_zip::folderLinkedOffDriveC_data()
{
    QTest::addColumn<QString>("linked"); // below drive C
    QTest::addColumn<bool>("offDriveC");
    // wExam itself becomes a link to a folder outside the prefix.
    QTest::newRow("c:\\wExam off drive C") << "wExam" << true;
    // wExam stays a real folder, and only the candidate folder 1 inside it links out.
    QTest::newRow("the candidate folder off drive C") << "wExam/1" << true;
    // The link points at another folder inside drive C and is followed.
    QTest::newRow("c:\\wExam to a folder on drive C") << "wExam" << false;
}

void tst_zip::folderLinkedOffDriveC()
{
    QFETCH(QString, linked);
    QFETCH(bool, offDriveC);

    QTemporaryDir dir;
    // The prefix is a fresh folder under the temporary one, so driveC() resolves inside it.
    qputenv("WINEPREFIX", (dir.path() + QStringLiteral("/prefix")).toLocal8Bit());
    const QString driveC = platform::driveC();
    const QString away = offDriveC ? dir.path() + QStringLiteral("/away") : driveC + QStringLiteral("/elsewhere");
    QDir().mkpath(away);
    // Makes the link's parent, drive C itself or its wExam, so the link can be created.
    QDir().mkpath(QFileInfo(driveC + QLatin1Char('/') + linked).path());
    QVERIFY(QFile::link(away, driveC + QLatin1Char('/') + linked));

    platform::ZipExtractor unzip;
    unzip.setZipStream(makeZip({{"proj1.dsw", "workspace"}, {"src/prog.cpp", "int main() {}"}}));
    unzip.DoAll = true;
    unzip.RecreateDirs = true;
    unzip.OverwriteMode = platform::ZipOverwrite::Always;
    unzip.DestDir = QStringLiteral("c:\\wExam\\1");
    // With the link kept on drive C, the extractor writes through wExam into elsewhere and makes
    // folder 1 there; the result is 2 files.
    if (!offDriveC) {
        QCOMPARE(unzip.UnZip(), 2);
        QCOMPARE(readFile(away + QStringLiteral("/1/src/prog.cpp")), QByteArray("int main() {}"));
        return;
    }
    QString message;
    try {
        unzip.UnZip();
    } catch (const platform::Error &error) {
        message = error.message();
    }
    // The message is compared whole, so its exact wording is part of what is tested.
    QCOMPARE(message, QStringLiteral("无法把题库中的压缩数据解压到文件夹“c:\\wExam\\1”：这个文件夹或它所在的文件夹"
                                     "是指向C盘以外的链接，文件没有写入。"));
    // away must stay empty: not even folder 1 is created there.
    QCOMPARE(everythingUnder(away), QStringList());
}

// Another program changes the target while it is unpacked: just before a file
// is made in "sub" (its folder checked and opened), "sub" is swapped for a link
// to a folder outside, or moved out, or the whole target is swapped. Nothing
// this unpack writes from then on lands outside, and taking back what it wrote
// touches nothing there (outside holds a file of the same name as one taken
// back); a swap that carries the target's folder away stops the unpack.
void tst_zip::folderSwappedMeanwhileCarriesNothingOut_data()
{
    QTest::addColumn<QString>("swapped"); // below the folder, made a link to outside or moved there
    QTest::addColumn<bool>("moved");      // moved out, no link in its place
    QTest::addColumn<bool>("stops");
    // The two sub rows stop the unpack with an error; the target row unpacks on without raising.
    QTest::newRow("sub swapped for a link outside") << "target/sub" << false << true;
    QTest::newRow("sub moved out") << "target/sub" << true << true;
    QTest::newRow("the target swapped for a link outside") << "target" << false << false;
}

void tst_zip::folderSwappedMeanwhileCarriesNothingOut()
{
    QFETCH(QString, swapped);
    QFETCH(bool, moved);
    QFETCH(bool, stops);
    QTemporaryDir dir;
    const QString target = dir.path() + QStringLiteral("/target");
    const QString outside = dir.path() + QStringLiteral("/outside");
    writeFile(target + QStringLiteral("/keep.txt"), "mine");
    writeFile(outside + QStringLiteral("/a.txt"), "theirs");
    // Lists a tree with each file's contents appended, so a changed file counts as a difference as
    // well as a new one.
    const auto contents = [](const QString &folder) {
        QStringList all = everythingUnder(folder);
        for (QString &entry : all)
            if (!entry.endsWith(QLatin1Char('/')))
                entry += QLatin1Char('=') + QString::fromUtf8(readFile(folder + QLatin1Char('/') + entry));
        return all;
    };

    QStringList outsideAfterSwap;
    // Called with each entry's name; it acts once, at sub/b.txt, because after the swap
    // outsideAfterSwap is non-empty, as outside already holds a.txt.
    platform::setZipEntryHook([&](const QString &entry) {
        if (entry != QLatin1String("sub/b.txt") || !outsideAfterSwap.isEmpty())
            return;
        const QString from = dir.path() + QLatin1Char('/') + swapped;
        // Moving sub out carries it and the sub/a.txt already written into outside/moved, which
        // then becomes part of the baseline.
        if (moved) {
            QVERIFY(QFile::rename(from, outside + QStringLiteral("/moved")));
        } else {
            // The original is renamed aside rather than deleted, then a link to outside takes its
            // name.
            QVERIFY(QFile::rename(from, from + QStringLiteral(".old")));
            QVERIFY(QFile::link(outside, from));
        }
        // The baseline is taken right after the swap, so everything written or taken back later is
        // measured against it.
        outsideAfterSwap = contents(outside);
    });
    // Clears the hook on every exit; it is declared after the locals the hook captures, so it runs
    // before they are destroyed.
    const auto noHook = qScopeGuard([] { platform::setZipEntryHook({}); });
    // sub/a.txt is written before the swap and sub/b.txt and sub/c.txt after it, while d.txt lies
    // outside sub.
    const QByteArray archive = craftZip({{"sub/a.txt", "A"}, {"sub/b.txt", "B"}, {"sub/c.txt", "C"}, {"d.txt", "D"}});
    bool raised = false;
    try {
        platform::extractZip(archive, target);
    } catch (const platform::Error &) {
        raised = true;
    }
    // Proves the hook ran and the swap happened.
    QVERIFY(!outsideAfterSwap.isEmpty());
    QCOMPARE(raised, stops);
    QCOMPARE(contents(outside), outsideAfterSwap);
    // outside/a.txt has the name of sub/a.txt, which was written before the swap and is taken back
    // when the unpack stops, so it shows the rollback did not act through the link.
    QCOMPARE(readFile(outside + QStringLiteral("/a.txt")), QByteArray("theirs"));
}

// Every paper of the delivered bank unpacks under the usual limits.
void tst_zip::deliveredPapersPass()
{
    sqlite3 *db = nullptr;
    // The bank is opened read-only from the folder named by ORAVIK_BIN_DIR.
    QCOMPARE(sqlite3_open_v2(ORAVIK_BIN_DIR "/Question.mdb", &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    // closeDb is declared before finish, so the statement is finalized first and the connection
    // closed after.
    auto closeDb = qScopeGuard([db] { sqlite3_close(db); });
    sqlite3_stmt *rows = nullptr;
    // Only type '02' papers are read; columns 1 and 2 hold each paper's archive and its answer
    // archive.
    QCOMPARE(sqlite3_prepare_v2(db, "select Exam_ID, Exam_File, Exam_AnswerFile from tbl_ExamInfo where Exam_Type='02'",
                                -1, &rows, nullptr),
             SQLITE_OK);
    auto finish = qScopeGuard([rows] { sqlite3_finalize(rows); });
    int papers = 0;
    while (sqlite3_step(rows) == SQLITE_ROW) {
        ++papers;
        for (int column : {1, 2}) {
            // Each blob is copied into a QByteArray of the reported length before the next step
            // can invalidate it.
            const QByteArray archive(static_cast<const char *>(sqlite3_column_blob(rows, column)),
                                     sqlite3_column_bytes(rows, column));
            QTemporaryDir dir;
            // Each archive must yield at least one file, and a failure reports the paper's
            // Exam_ID.
            QVERIFY2(platform::extractZip(archive, dir.path()) > 0,
                     reinterpret_cast<const char *>(sqlite3_column_text(rows, 0)));
        }
    }
    // Guards against a query that matches no rows, which would otherwise pass with nothing
    // checked.
    QVERIFY(papers > 0);
}

ORAVIK_TEST_MAIN(tst_zip)

#include "tst_zip.moc"
