// The registry reader: string values of the machine part of the registry, read
// from the wine prefix's system.reg as a stream, keeping only the lines of the
// key looked for, with a cap on what is read.
#include "platform/winshell/shell_parts.h"
#include "platform/winshell/winshell.h"

#include "platform/core/paths.h"
#include "platform/core/whole_file.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringTokenizer>

#include <cctype>
#include <cerrno>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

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
    // Taken apart in place: a value of many bytes makes no list of its parts.
    for (const QStringView part : QStringTokenizer(hex, QLatin1Char(','), Qt::SkipEmptyParts))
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
// The longest line looked at, hex data over several lines joined: a string
// value is a path or a name, far shorter. Longer lines are passed over.
constexpr qsizetype kMaxLineBytes = 1 << 20;

// The key's name of a "[key] time" line.
QString keyName(const QString &line)
{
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
    return name;
}

// Looks for one value of one key (both as normalKey gives them; the value
// case-folded, empty for the default value) in the lines of system.reg as they
// come. The first line naming the value decides: a string, or nothing when its
// data is a number or binary.
class ValueSearch {
public:
    ValueSearch(QString key, QString value) : m_key(std::move(key)), m_value(std::move(value)) {}

    bool wantsValues() const { return m_inKey && !m_decided; }
    void enterKey(const QString &key) { m_inKey = key == m_key; }
    void valueLine(const QString &line)
    {
        if (!wantsValues())
            return;
        QString name;
        qsizetype pos;
        if (line.startsWith(QLatin1String("@="))) {
            pos = 2;
        } else if (line.startsWith(QLatin1Char('"'))) {
            pos = 1;
            name = readQuoted(line, pos);
            if (pos >= line.size() || line[pos] != QLatin1Char('='))
                return;
            ++pos;
        } else {
            return;
        }
        if (name.toCaseFolded() != m_value)
            return;
        m_decided = true;
        const QString data = line.mid(pos);
        if (data.startsWith(QLatin1Char('"'))) {
            qsizetype p = 1;
            m_result = readQuoted(data, p);
        } else if (data.startsWith(QLatin1String("str(2):\"")) || data.startsWith(QLatin1String("str(1):\""))) {
            qsizetype p = 8;
            m_result = readQuoted(data, p);
        } else if (data.startsWith(QLatin1String("hex(2):")) || data.startsWith(QLatin1String("hex(1):"))) {
            m_result = decodeHexString(data.mid(7));
        }
    }
    const std::optional<QString> &result() const { return m_result; }

private:
    QString m_key;
    QString m_value;
    bool m_inKey = false;
    bool m_decided = false;
    std::optional<QString> m_result;
};

// system.reg a line at a time, hex data that runs over several lines (each but
// the last ending in "\") joined into one; at most kMaxRegistryBytes are read.
// A line is looked at where it lies in the buffer; only joined ones are copied.
class RegistryLines {
public:
    explicit RegistryLines(int fd) : m_fd(fd) {}

    bool tooLarge() const { return m_total > kMaxRegistryBytes; }

    // The next line without its line end, valid until the next call; false at
    // the end, or once more than the file may hold has been read.
    bool next(QByteArrayView &line)
    {
        for (;;) {
            QByteArrayView physical;
            bool skipped = false;
            if (!readPhysical(physical, skipped))
                return false;
            const bool hexData = m_continued || physical.contains(QByteArrayView("=hex"));
            const QByteArrayView piece = m_continued ? physical.trimmed() : physical;
            const bool more = hexData && piece.endsWith('\\');
            if (!m_continued && !more) {
                if (skipped)
                    continue;
                line = physical;
                return true;
            }
            // A part of hex data over several lines, joined in place: a value
            // of many lines costs no more than its length.
            if (!m_continued) {
                m_pending.clear();
                m_passOver = false;
            }
            m_passOver = m_passOver || skipped || m_pending.size() + piece.size() > kMaxLineBytes;
            if (m_passOver)
                m_pending.clear();
            else
                m_pending.append(more ? piece.chopped(1) : piece);
            m_continued = more;
            if (more || m_passOver)
                continue;
            line = m_pending;
            return true;
        }
    }

private:
    // One line as it stands in the file; skipped tells one longer than
    // kMaxLineBytes, of which nothing is kept.
    bool readPhysical(QByteArrayView &line, bool &skipped)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_start);
            if (end >= 0 || m_eof) {
                if (end < 0 && m_start >= m_buffer.size() && !skipped)
                    return false;
                const qsizetype stop = end < 0 ? m_buffer.size() : end;
                line = skipped ? QByteArrayView() : QByteArrayView(m_buffer).sliced(m_start, stop - m_start);
                if (line.endsWith('\r'))
                    line.chop(1);
                m_start = end < 0 ? m_buffer.size() : end + 1;
                return true;
            }
            if (m_buffer.size() - m_start > kMaxLineBytes) {
                skipped = true; // the rest of this line is passed over
                m_start = m_buffer.size();
            }
            if (!fill())
                return false;
        }
    }

    bool fill()
    {
        if (tooLarge())
            return false;
        m_buffer.remove(0, m_start);
        m_start = 0;
        const qsizetype had = m_buffer.size();
        m_buffer.resize(had + kChunk);
        ssize_t got;
        do
            got = ::read(m_fd, m_buffer.data() + had, kChunk);
        while (got < 0 && errno == EINTR);
        m_buffer.resize(had + qMax<ssize_t>(got, 0));
        m_total += qMax<ssize_t>(got, 0);
        m_eof = got <= 0;
        return !tooLarge();
    }

    static constexpr qsizetype kChunk = 256 * 1024;
    int m_fd;
    QByteArray m_buffer;
    qsizetype m_start = 0;
    qint64 m_total = 0;
    bool m_eof = false;
    QByteArray m_pending; // a joined line so far
    bool m_continued = false;
    bool m_passOver = false; // the joined line has grown too long
};

} // namespace

QString readRegistryString(const QString &rootKey, const QString &keyPath, const QString &valueName, bool *found)
{
    if (found)
        *found = false;
    const QString root = rootKey.toUpper();
    if (root != QLatin1String("HKEY_LOCAL_MACHINE") && root != QLatin1String("HKLM"))
        return QString();

    // Only a regular file is read: a pipe in its place would keep the program
    // waiting for a writer, a link to a device would never end.
    const int fd = openRegularFile(QFileInfo(driveC()).absolutePath() + QStringLiteral("/system.reg"));
    if (fd < 0)
        return QString();
    const auto closer = qScopeGuard([fd] { ::close(fd); });
    const QString key = normalKey(keyPath);
    const QString value = valueName.isEmpty() ? QString() : valueName.toCaseFolded();

    // Our programs are 32-bit Windows programs: on a 64-bit prefix (wine's
    // default on amd64) their reads below SOFTWARE land in Wow6432Node, where
    // 32-bit installers such as Visual C++ 6.0's write. A value that only a
    // 64-bit tool wrote, at the literal key, is taken when that view has none.
    // Both are looked for in the one pass over the file; only the lines of
    // those two keys are taken apart, and nothing else is kept.
    const QString software = QStringLiteral("software\\");
    const QString redirected = QStringLiteral("software\\wow6432node\\");
    const bool redirectable = key.startsWith(software) && !key.startsWith(redirected);
    ValueSearch literal(key, value);
    ValueSearch wow64(redirectable ? redirected + key.mid(software.size()) : QString(), value);
    bool win64 = false;
    // A file larger than the bound reads as empty.
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size > kMaxRegistryBytes)
        return QString();
    RegistryLines lines(fd);
    QByteArrayView line;
    while (lines.next(line)) {
        if (line.startsWith('[')) {
            const QString name = normalKey(keyName(QString::fromUtf8(line)));
            literal.enterKey(name);
            if (redirectable)
                wow64.enterKey(name);
        } else if (line == "#arch=win64") {
            win64 = true;
        } else if (literal.wantsValues() || wow64.wantsValues()) {
            const QString text = QString::fromUtf8(line);
            literal.valueLine(text);
            wow64.valueLine(text);
        }
    }
    // One that grew past it meanwhile too.
    if (lines.tooLarge())
        return QString();
    std::optional<QString> result = win64 ? wow64.result() : std::nullopt;
    if (!result)
        result = literal.result();
    if (!result)
        return QString();
    if (found)
        *found = true;
    return *result;
}

} // namespace platform
