// The registry reader: string values of the machine part of the registry, read
// from the wine prefix's system.reg with a cap on what is read.
#include "platform/winshell/shell_parts.h"
#include "platform/winshell/winshell.h"

#include "platform/core/paths.h"

#include <QFile>
#include <QFileInfo>

#include <cctype>
#include <optional>

namespace platform {

using shell_parts::readAtMost;

namespace {

// "\x" stands for the character of the up to four hex digits that follow.
QChar readHexEscape(const QString &line, qsizetype &pos)
{
    int digits = 0;
    ushort code = 0;
    while (digits < 4 && pos < line.size() && isxdigit(line[pos].toLatin1())) {
        code = ushort(code * 16 + QStringView(line).mid(pos, 1).toUShort(nullptr, 16));
        ++pos;
        ++digits;
    }
    return digits ? QChar(code) : QLatin1Char('x');
}

// Reads one quoted string of the registry file starting after its opening quote;
// pos ends after the closing quote.
QString readQuoted(const QString &line, qsizetype &pos)
{
    QString out;
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return out;
        if (c != QLatin1Char('\\') || pos >= line.size()) {
            out += c;
            continue;
        }
        const QChar e = line[pos++];
        switch (e.unicode()) {
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'a': out += QChar(7); break;
        case 'b': out += QChar(8); break;
        case 'v': out += QChar(11); break;
        case 'f': out += QChar(12); break;
        case '0': out += QChar(0); break;
        case 'x': out += readHexEscape(line, pos); break;
        default: out += e; // \\ and \" and anything else stand for themselves
        }
    }
    return out;
}

QString decodeHexString(const QString &hex)
{
    QByteArray bytes;
    for (const QString &part : hex.split(QLatin1Char(','), Qt::SkipEmptyParts))
        bytes.append(char(part.trimmed().toUInt(nullptr, 16)));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    while (text.endsWith(QChar(0)))
        text.chop(1);
    return text;
}

QString normalKey(QString key)
{
    key.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    while (key.endsWith(QLatin1Char('\\')))
        key.chop(1);
    return key.toCaseFolded();
}

} // namespace

namespace {

// The most of system.reg that is read; wine's own files stay far below it.
constexpr qint64 kMaxRegistryBytes = 64 << 20;

// The lines of system.reg, with hex data that runs over several lines (each but
// the last ending in "\") joined into one. A file larger than the bound reads
// as empty.
QStringList registryLines(QFile &file)
{
    QStringList lines;
    const QByteArray bytes = readAtMost(file, kMaxRegistryBytes);
    if (bytes.size() > kMaxRegistryBytes)
        return lines;
    QString pending;
    bool continued = false;
    for (QString line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Appended in place and looked at once: a value of many lines costs no
        // more than its length.
        const bool hexData = continued || line.contains(QLatin1String("=hex"));
        if (continued)
            line = std::move(pending.append(line.trimmed()));
        continued = false;
        if (hexData && line.endsWith(QLatin1Char('\\'))) {
            line.chop(1);
            pending = std::move(line);
            continued = true;
            continue;
        }
        lines << line;
    }
    return lines;
}

// The string value valueName (case-folded; empty for the default value) of the
// key wantedKey (as normalKey gives it), or nothing.
std::optional<QString> registryValue(const QStringList &lines, const QString &wantedKey, const QString &wantedValue)
{
    bool inKey = false;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('['))) {
            qsizetype pos = 1;
            QString name;
            while (pos < line.size() && line[pos] != QLatin1Char(']')) {
                if (line[pos] == QLatin1Char('\\') && pos + 1 < line.size() && line[pos + 1] == QLatin1Char('\\')) {
                    name += QLatin1Char('\\');
                    pos += 2;
                } else if (line[pos] == QLatin1Char('\\') && pos + 1 < line.size() && line[pos + 1] == QLatin1Char('x')) {
                    pos += 2;
                    name += readHexEscape(line, pos);
                } else {
                    name += line[pos++];
                }
            }
            inKey = normalKey(name) == wantedKey;
            continue;
        }
        if (!inKey)
            continue;
        QString name;
        qsizetype pos;
        if (line.startsWith(QLatin1String("@="))) {
            pos = 2;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = 1;
            name = readQuoted(line, pos);
            if (pos >= line.size() || line[pos] != QLatin1Char('='))
                continue;
            ++pos;
        } else {
            continue;
        }
        if (name.toCaseFolded() != wantedValue)
            continue;

        const QString data = line.mid(pos);
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 1;
            return readQuoted(data, p);
        }
        if (data.startsWith(QLatin1String("str(2):\"")) || data.startsWith(QLatin1String("str(1):\""))) {
            qsizetype p = 8;
            return readQuoted(data, p);
        }
        if (data.startsWith(QLatin1String("hex(2):")) || data.startsWith(QLatin1String("hex(1):")))
            return decodeHexString(data.mid(7));
        return std::nullopt; // a number or binary data is not a string
    }
    return std::nullopt;
}

} // namespace

QString readRegistryString(const QString &rootKey, const QString &keyPath, const QString &valueName, bool *found)
{
    if (found)
        *found = false;
    const QString root = rootKey.toUpper();
    if (root != QLatin1String("HKEY_LOCAL_MACHINE") && root != QLatin1String("HKLM"))
        return QString();

    QFile file(QFileInfo(driveC()).absolutePath() + QStringLiteral("/system.reg"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = registryLines(file);
    const QString key = normalKey(keyPath);
    const QString value = valueName.isEmpty() ? QString() : valueName.toCaseFolded();

    // Our programs are 32-bit Windows programs: on a 64-bit prefix (wine's
    // default on amd64) their reads below SOFTWARE land in Wow6432Node, where
    // 32-bit installers such as Visual C++ 6.0's write. A value that only a
    // 64-bit tool wrote, at the literal key, is taken when that view has none.
    const QString software = QStringLiteral("software\\");
    const QString redirected = QStringLiteral("software\\wow6432node\\");
    const bool win64 = lines.contains(QStringLiteral("#arch=win64"));
    std::optional<QString> result;
    if (win64 && key.startsWith(software) && !key.startsWith(redirected))
        result = registryValue(lines, redirected + key.mid(software.size()), value);
    if (!result)
        result = registryValue(lines, key, value);
    if (!result)
        return QString();
    if (found)
        *found = true;
    return *result;
}

} // namespace platform
