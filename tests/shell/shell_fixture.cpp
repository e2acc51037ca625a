/*
 * Builds the files the shell tests run against. ProgramFolder's constructor writes one
 * flat-coloured bitmap per skin stem and state, the background and banner bitmaps, and two help
 * pages under each help folder; apply() then points the program's path globals at that folder.
 * Colours come from stateColour and bannerColour, so a test can tell which file a widget shows by
 * reading one pixel. makeBank builds a SQLite file from the schema in the source tree plus one
 * exam row per paper; connectionStringFor wraps a bank path in the connection string the program
 * reads.
 */
#include "shell_fixture.h"

#include "bank/pub_head.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <sqlite3.h>

namespace shell_testing {

QColor stateColour(const QString &suffix)
{
    // Any suffix other than "-2.bmp" or "-3.bmp", including "-1.bmp", gives red, so each of the
    // three states has its own colour.
    if (suffix == QLatin1String("-2.bmp"))
        return QColor(0, 200, 0);
    if (suffix == QLatin1String("-3.bmp"))
        return QColor(0, 0, 200);
    return QColor(200, 0, 0);
}

QColor bannerColour(const QString &fileName)
{
    // Only the exact name "banner_bs.bmp" gets yellow; every other name gets cyan.
    return fileName == QLatin1String("banner_bs.bmp") ? QColor(200, 200, 0) : QColor(0, 200, 200);
}

namespace {

QSize stemSize(int index)
{
    // Sizes are picked by the 1-based stem index. For example, index 7 gives 203x32, index 11
    // gives 60x24, 12 gives 53x23, and 25 (the extra stem appended after the table) gives 203x32
    // because it is above 24.
    if (index >= 1 && index <= 6)
        return {153, 45};
    if ((index >= 7 && index <= 10) || (index >= 14 && index <= 16) || index > 24)
        return {203, 32};
    if (index == 12 || index == 13)
        return {53, 23};
    return {60, 24};
}

void writeBitmap(const QString &path, QSize size, const QColor &colour)
{
    // RGB32 has no alpha channel, so a pixel read back from the loaded picture compares equal to
    // the fill colour; the result of save is not checked.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "BMP");
}

} // namespace

// m_dir is declared before m_path, so the temporary directory already exists when its path is read
// here; m_own records whether that temporary directory is the one in use.
ProgramFolder::ProgramFolder(const QString &folder)
    : m_path(folder.isEmpty() ? m_dir.path() : folder), m_own(folder.isEmpty())
{
    QDir root(m_path);
    root.mkpath(QStringLiteral("Picture"));
    root.mkpath(QStringLiteral("help/bs"));
    root.mkpath(QStringLiteral("help/sj"));
    const QStringList suffixes{QStringLiteral("-1.bmp"), QStringLiteral("-2.bmp"), QStringLiteral("-3.bmp")};
    QStringList stems;
    // Entry 10 is the running program's: both programs' stems are here.
    for (int i = 1; i <= 24; ++i)
        stems << (i == 10 ? QStringLiteral("开始笔试") : cImageNames[i]);
    // Appended after the 24 table entries, so it gets index 25 in the size lookup.
    stems << QStringLiteral("登陆");
    for (int i = 0; i < stems.size(); ++i) {
        for (const QString &suffix : suffixes)
            writeBitmap(picture(stems[i] + suffix), stemSize(i + 1), stateColour(suffix));
    }
    writeBitmap(picture(QStringLiteral("音乐开启.bmp")), {24, 24}, Qt::yellow);
    writeBitmap(picture(QStringLiteral("音乐关闭.bmp")), {24, 24}, Qt::cyan);
    writeBitmap(picture(QStringLiteral("main_back.bmp")), {800, 600}, Qt::lightGray);
    writeBitmap(picture(QStringLiteral("dlg_back.bmp")), {248, 309}, Qt::lightGray);
    for (const QString &banner : {QStringLiteral("banner_bs.bmp"), QStringLiteral("banner_sj.bmp")})
        writeBitmap(picture(banner), {790, 68}, bannerColour(banner));
    for (const QString &folder : {QStringLiteral("bs"), QStringLiteral("sj")}) {
        for (const QString &page : {QStringLiteral("使用说明"), QStringLiteral("读者服务")}) {
            // Writes four pages, two per help folder. The result of open is not checked, and each
            // QFile closes when it goes out of scope at the end of its iteration.
            QFile file(root.filePath(QStringLiteral("help/%1/%2.mht").arg(folder, page)));
            file.open(QIODevice::WriteOnly);
            file.write(QStringLiteral("<html><body><p>%1 %2</p></body></html>").arg(folder, page).toUtf8());
        }
    }
}

ProgramFolder::~ProgramFolder()
{
    // Only a folder the caller passed in is cleaned here, and only the two subfolders this fixture
    // made; other files in it stay. The temporary directory is removed by QTemporaryDir's own
    // destructor.
    if (!m_own) {
        QDir(m_path + QStringLiteral("/Picture")).removeRecursively();
        QDir(m_path + QStringLiteral("/help")).removeRecursively();
    }
}

void ProgramFolder::apply() const
{
    gAppPath = path();
    // gPicturePath is built with backslashes, while picture() uses forward slashes, so tests
    // compare load paths against gPicturePath rather than against picture().
    gPicturePath = path() + QStringLiteral("\\Picture\\");
}

QString ProgramFolder::picture(const QString &name) const
{
    return m_path + QStringLiteral("/Picture/") + name;
}

void ProgramFolder::removePicture(const QString &name) const
{
    QFile::remove(picture(name));
}

QString makeBank(const QString &folder, const QList<Paper> &papers)
{
    // The result is a SQLite database file, whatever its extension suggests. It is created or
    // opened by sqlite3_open below.
    const QString file = QDir(folder).filePath(QStringLiteral("Question.mdb"));
    QFile schemaFile(QStringLiteral(ORAVIK_SOURCE_DIR "/bank/schema.sql"));
    schemaFile.open(QIODevice::ReadOnly);
    QByteArray sql = schemaFile.readAll();
    // Values are placed into the SQL text as they stand through arg(); each paper adds one
    // statement after the schema.
    for (const Paper &paper : papers) {
        sql += QStringLiteral("\nINSERT INTO tbl_ExamInfo (Exam_ID, Exam_Name, Exam_Type) VALUES ('%1','%2','%3');")
                   .arg(paper.code, paper.name, paper.type)
                   .toUtf8();
    }
    sqlite3 *db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    char *error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first failure. The failure is
    // only logged, and the file path is returned either way.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("bank fixture: %s", error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return file;
}

QString connectionStringFor(const QString &bankFile)
{
    // Plain concatenation: a bank at "/t/Question.mdb" gives
    // "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/t/Question.mdb;Mode=Share Deny None".
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + bankFile +
           QStringLiteral(";Mode=Share Deny None");
}

} // namespace shell_testing
