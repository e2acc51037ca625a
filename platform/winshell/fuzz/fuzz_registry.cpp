// libFuzzer entry for the system.reg reader: any bytes as the prefix's
// system.reg, read for a few fixed values and for the key and value named by the
// input's first line ("key|value"); no crash, hang or unbounded memory.

#include "platform/winshell/fuzz/scratch_prefix.h"
#include "platform/winshell/winshell.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
QString systemReg;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    systemReg = fuzzing::scratchFolder() + QStringLiteral("/p1/p2/prefix/system.reg");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(systemReg);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fprintf(stderr, "cannot write %s: %s\n", qPrintable(systemReg), qPrintable(file.errorString()));
            abort();
        }
        file.write(bytes);
    }
    const QString first = QString::fromUtf8(bytes.left(bytes.indexOf('\n')));
    const qsizetype bar = first.indexOf(QLatin1Char('|'));
    bool found = false;
    (void)platform::readRegistryString(QStringLiteral("HKLM"), first.left(bar), bar < 0 ? QString() : first.mid(bar + 1),
                                       &found);
    (void)platform::readRegistryString(QStringLiteral("HKEY_LOCAL_MACHINE"),
                                       QStringLiteral("\\SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual C++"),
                                       QStringLiteral("ProductDir"), &found);
    (void)platform::readRegistryString(QStringLiteral("HKLM"), QStringLiteral("Software\\Oravik"), QString(), &found);
    return 0;
}
