// libFuzzer entry for the batch runner: any bytes, written as the program writes
// its batch file, run against a scratch drive C holding a candidate folder and
// links that lead out of it, within it and nowhere. The run must end, and
// nothing outside drive C may change (checked after every input; the process
// aborts when it did).

#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/winshell/fuzz/scratch_prefix.h"
#include "platform/winshell/winshell.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString scratch;
QStringList outsideBefore;

void writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

void link(const QString &target, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::link(target, path);
}

// Every entry of the scratch folder but drive C, links as links.
QStringList outsideDriveC()
{
    const QString c = QDir::cleanPath(platform::driveC());
    QStringList out;
    QDirIterator it(scratch, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path == c || path.startsWith(c + QLatin1Char('/')))
            continue;
        const QFileInfo info(path);
        QString entry = path + QLatin1Char(' ');
        // A folder by its entries (its own times change as drive C is made again).
        if (info.isSymLink())
            entry += QStringLiteral("-> ") + info.symLinkTarget();
        else if (info.isDir())
            entry += QLatin1Char('/');
        else
            entry += QString::number(info.size()) + QLatin1Char(' ')
                   + QString::number(info.lastModified().toMSecsSinceEpoch());
        out << entry;
    }
    out.sort();
    return out;
}

// The same drive C before every input.
void resetDriveC(bool batchAsLinkOut)
{
    const QString c = platform::driveC();
    const QString out = scratch + QStringLiteral("/outside");
    QDir(c).removeRecursively();
    QDir().mkpath(c);
    for (const char *file : {"wExam/84233633/proj.dsw", "wExam/84233633/src/main.cpp", "w/a.txt", "w/b.tmp",
                             "w/s/c.tmp", "w/s/t/d.cpp"})
        writeFile(c + QLatin1Char('/') + QString::fromUtf8(file));
    writeFile(c + QStringLiteral("/wExam/84233633/标准答案文件/ans.cpp"));
    link(out, c + QStringLiteral("/out"));
    link(out + QStringLiteral("/sub"), c + QStringLiteral("/w/in"));
    link(out + QStringLiteral("/keep.txt"), c + QStringLiteral("/w/file.txt"));
    link(out + QStringLiteral("/none"), c + QStringLiteral("/gone"));
    link(c, c + QStringLiteral("/w/root"));
    link(c + QStringLiteral("/w"), c + QStringLiteral("/to-w"));
    link(scratch, c + QStringLiteral("/w/s/up"));
    link(QStringLiteral("../../.."), c + QStringLiteral("/w/s/rel"));
    if (batchAsLinkOut)
        link(out + QStringLiteral("/batch.txt"), c + QStringLiteral("/cmd_exe.bat"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    scratch = fuzzing::scratchFolder();
    const QString out = scratch + QStringLiteral("/outside");
    writeFile(out + QStringLiteral("/keep.txt"));
    writeFile(out + QStringLiteral("/sub/keep.txt"));
    writeFile(out + QStringLiteral("/sub/deeper/a.tmp"));
    writeFile(scratch + QStringLiteral("/p1/p2/prefix/system.reg"), "WINE REGISTRY Version 2\n");
    writeFile(scratch + QStringLiteral("/p1/a.txt"));
    writeFile(scratch + QStringLiteral("/p1/p2/b.tmp"));
    resetDriveC(false);
    outsideBefore = outsideDriveC();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    resetDriveC(size % 2 == 1);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!platform::replaceFile(platform::nativePath(QStringLiteral("c:\\cmd_exe.bat")), bytes).isEmpty())
        abort();
    const int id = platform::ShellExecute(nullptr, QStringLiteral("open"), QStringLiteral("c:\\cmd_exe.bat"),
                                          QString(), QString(), platform::SW_HIDE);
    if (id <= 32 || !platform::waitForShellCommand(id, 20000)) {
        fprintf(stderr, "batch run did not start or end\n");
        abort();
    }
    const QStringList now = outsideDriveC();
    if (now != outsideBefore) {
        for (const QString &entry : outsideBefore)
            if (!now.contains(entry))
                fprintf(stderr, "changed outside drive C: %s\n", qPrintable(entry));
        for (const QString &entry : now)
            if (!outsideBefore.contains(entry))
                fprintf(stderr, "made outside drive C: %s\n", qPrintable(entry));
        abort();
    }
    return 0;
}
