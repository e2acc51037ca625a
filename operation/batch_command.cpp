// The hidden batch file: written whole in place of the one before, then
// started through the shell without waiting for it.
#include "operation/batch_command.h"

#include "platform/core/error.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "platform/winshell/winshell.h"

#include <QApplication>
#include <QStringEncoder>
#include <QWidget>

int RunBatchCommand(const QString &cmd)
{
    const QString batchFile = QStringLiteral("c:\\cmd_exe.bat");
    QStringEncoder gbk("GBK");
    const QByteArray line = gbk.isValid() ? gbk.encode(cmd + QStringLiteral("\r\n")) : (cmd + "\r\n").toLocal8Bit();
    // Never through a link in its place: that could write anywhere on the disk.
    const QString failure = platform::replaceFile(platform::nativePath(batchFile), line);
    if (!failure.isEmpty())
        platform::raiseFileError(QStringLiteral("无法写入批处理文件%1。"), batchFile, failure);
    return platform::ShellExecute(QApplication::activeWindow(), QStringLiteral("open"), batchFile, QString(),
                                  QString(), platform::SW_HIDE);
}
