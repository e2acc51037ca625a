// Windows paths mapped to native ones and back, drive C, the program's folder,
// and where links lead.
#include "platform/core/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

QString driveC()
{
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::homePath() + QStringLiteral("/.wine");
    // Trailing slashes are trimmed, so WINEPREFIX "/opt/w/" gives "/opt/w/drive_c".
    while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    return prefix + QStringLiteral("/drive_c");
}

QString nativePath(const QString &windowsPath)
{
    QString path = windowsPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only drive C is mapped; "D:\a" stays "D:/a" with its slashes turned.
    if (path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].toLower() == QLatin1Char('c'))
        path = driveC() + path.mid(2);
    return path;
}

QString windowsPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    // The path goes through nativePath first, so Windows-form input also works, and cleanPath
    // removes ".." and doubled slashes before comparing.
    const QString native = QDir::cleanPath(nativePath(path));
    const QString c = QDir::cleanPath(driveC());
    QString form;
    // The match is against c plus "/", so a sibling such as ".../drive_cx" is not taken as drive
    // C.
    if (native == c || native.startsWith(c + QLatin1Char('/')))
        form = QStringLiteral("c:") + native.mid(c.size());
    else if (native.startsWith(QLatin1Char('/')))
        form = QStringLiteral("z:") + native;
    else
        form = native; // relative, or on another drive letter
    form.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // A bare drive gets its root separator, so driveC() itself comes out as "c:\".
    if (form.size() == 2 && form[1] == QLatin1Char(':'))
        form += QLatin1Char('\\');
    return form;
}

QString resolvedPath(const QString &nativePath)
{
    QString existing = QDir::cleanPath(QDir(nativePath).absolutePath());
    QString rest;
    for (;;) {
        const QFileInfo info(existing);
        // A dangling link counts as found, so its empty canonical path returns empty instead of
        // walking above it.
        if (info.exists() || info.isSymLink()) {
            const QString real = info.canonicalFilePath(); // empty for a dangling link
            return real.isEmpty() ? QString() : QDir::cleanPath(real + rest);
        }
        // The walk goes up until something exists and collects the missing names. For "/a/b/c"
        // with only "/a" on disk, rest is "/b/c".
        const QString up = info.path();
        // At the root, path() gives back the same text, which ends the walk.
        if (up == existing)
            return QString();
        rest.prepend(QLatin1Char('/') + info.fileName());
        existing = up;
    }
}

bool isInside(const QString &folder, const QString &path)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // The separator is added unless already there, so "/home/u" does not contain "/home/ux".
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool staysOnDriveC(const QString &nativePath)
{
    // Both sides are resolved, so a drive C that is itself a link still compares; an empty result
    // never counts as inside.
    return isInside(resolvedPath(driveC()), resolvedPath(nativePath));
}

QString programFolder()
{
    QString file = QCoreApplication::applicationFilePath();
    if (file.isEmpty())
        return QString();
    // The folder part keeps its closing separator; drop that one character.
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    // For "/opt/x/app", left gives "/opt/x/", and one character less is "/opt/x".
    return file.left(slash + 1).chopped(1);
}

QString windowsPathOnDisk(const QString &windowsPath)
{
    const QString native = nativePath(windowsPath);
    // A path that exists as written is returned without listing any folder.
    if (QFileInfo::exists(native))
        return native;
    const QString root = QDir::cleanPath(driveC());
    const QString clean = QDir::cleanPath(native);
    // Paths off drive C come back as mapped.
    if (!clean.startsWith(root + QLatin1Char('/')))
        return native;
    const QString realRoot = resolvedPath(root);
    QString path = root;
    for (const QString &part : clean.mid(root.size() + 1).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString next = path + QLatin1Char('/') + part;
        // Names are looked up only in folders that lie on drive C once links are
        // resolved: a folder a link leads to elsewhere is not read.
        if (!QFileInfo::exists(next) && isInside(realRoot, resolvedPath(path))) {
            const QString folded = part.toCaseFolded();
            const QStringList names =
                QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &name : names) {
                if (name.toCaseFolded() == folded) {
                    next = path + QLatin1Char('/') + name;
                    break;
                }
            }
        }
        // An unmatched part stays as written, and the parts below it are then looked up in a
        // folder that does not exist.
        path = next;
    }
    return path;
}

} // namespace platform
