// The shell fuzzers' scratch wine prefix, made once per process and removed
// at its end; the code-page module compiled in.
#include "platform/winshell/fuzz/scratch_prefix.h"

#include "platform/core/code_pages.h"

#include <QDir>

#include <cstdlib>

extern "C" void oravik_to_unicode(int codePage, const QByteArray &bytes, QString &text);

QString platform::codePageToUnicode(int codePage, const QByteArray &bytes)
{
    QString text;
    oravik_to_unicode(codePage, bytes, text);
    return text;
}

namespace fuzzing {

namespace {

QString &scratch()
{
    static QString folder;
    return folder;
}

void removeScratch() { QDir(scratch()).removeRecursively(); }

} // namespace

QString scratchFolder()
{
    if (!scratch().isEmpty())
        return scratch();
    QByteArray name = QDir::tempPath().toLocal8Bit() + "/oravik-fuzz-XXXXXX";
    if (!mkdtemp(name.data()))
        abort();
    scratch() = QString::fromLocal8Bit(name);
    QDir().mkpath(scratch() + QStringLiteral("/p1/p2/prefix/drive_c"));
    setenv("WINEPREFIX", (name + "/p1/p2/prefix").constData(), 1);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    atexit(removeScratch);
    return scratch();
}

} // namespace fuzzing
