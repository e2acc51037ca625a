// Reading a compiled help file through the reader process.
#include "platform/help/hhctrl/chm_archive.h"

#include "platform/help/hhctrl/reader_protocol.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

namespace hhctrl {

namespace {

bool isPage(const QString &path)
{
    return path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// A tag's text between "<" and ">": its name (lower case), whether it closes, and
// the attributes "name" and "value" where it has them.
struct Tag {
    QString name;
    bool closing = false;
    QString nameAttribute;
    QString valueAttribute;
};

Tag readTag(QStringView text)
{
    Tag tag;
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < text.size() && text[i].isLetterOrNumber())
        ++i;
    tag.name = text.mid(nameStart, i - nameStart).toString().toLower();
    if (tag.name != QLatin1String("param"))
        return tag;
    while (i < text.size()) {
        while (i < text.size() && (text[i].isSpace() || text[i] == QLatin1Char('/')))
            ++i;
        const qsizetype keyStart = i;
        while (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char('=') && text[i] != QLatin1Char('/'))
            ++i;
        const QString key = text.mid(keyStart, i - keyStart).toString().toLower();
        while (i < text.size() && text[i].isSpace())
            ++i;
        QString value;
        if (i < text.size() && text[i] == QLatin1Char('=')) {
            ++i;
            while (i < text.size() && text[i].isSpace())
                ++i;
            if (i < text.size() && (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\''))) {
                const QChar quote = text[i++];
                const qsizetype valueStart = i;
                while (i < text.size() && text[i] != quote)
                    ++i;
                value = text.mid(valueStart, i - valueStart).toString();
                ++i;
            } else {
                const qsizetype valueStart = i;
                while (i < text.size() && !text[i].isSpace())
                    ++i;
                value = text.mid(valueStart, i - valueStart).toString();
            }
        }
        if (key == QLatin1String("name"))
            tag.nameAttribute = value;
        else if (key == QLatin1String("value"))
            tag.valueAttribute = value;
        if (key.isEmpty() && i == keyStart)
            ++i; // a stray character: step over it
    }
    return tag;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(bytes);
}

QString entryPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p;
}

bool ChmArchive::refuse(const QString &reason, bool readerUnavailable)
{
    close();
    m_error = reason;
    m_readerUnavailable = readerUnavailable;
    return false;
}

bool ChmArchive::changedOnDisk() const
{
    const QFileInfo info(m_fileName);
    return info.lastModified() != m_modified || info.size() != m_size;
}

bool ChmArchive::open(const QString &file)
{
    close();
    // Taken before the reader opens the file: a change made meanwhile shows later.
    const QFileInfo info(file);
    const QDateTime modified = info.lastModified();
    const qint64 size = info.size();
    const ReaderReply listing = m_reader.request(reader::kOpen, QFile::encodeName(file));
    if (listing.kind != ReaderReply::Ok)
        return refuse(listing.kind == ReaderReply::Missing ? QStringLiteral("文件头不是帮助文件的格式。") : listing.reason,
                      listing.kind == ReaderReply::Unavailable);
    for (const QByteArray &name : listing.data.split('\0'))
        if (!name.isEmpty()) {
            m_entries.append(QString::fromUtf8(name));
            m_lookup.insert(m_entries.last().toLower());
        }
    m_fileName = file;
    m_modified = modified;
    m_size = size;
    m_open = true;

    QByteArray system;
    if (!readWhole(QStringLiteral("/#SYSTEM"), &system))
        return false;
    m_system = parseSystem(system);
    const QStringList all = files();
    if (m_system.contentsFile.isEmpty() || !contains(m_system.contentsFile)) {
        m_system.contentsFile.clear();
        for (const QString &f : all)
            if (f.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                m_system.contentsFile = f;
                break;
            }
    }
    if (!m_system.contentsFile.isEmpty()) {
        QByteArray sitemap;
        if (!readWhole(m_system.contentsFile, &sitemap))
            return false;
        m_contents = parseSitemap(decodeText(sitemap));
    }
    if (m_system.defaultTopic.isEmpty() || !contains(m_system.defaultTopic)) {
        m_system.defaultTopic.clear();
        if (!m_contents.isEmpty())
            m_system.defaultTopic = m_contents.first().local;
        for (const QString &f : all)
            if (m_system.defaultTopic.isEmpty() && isPage(f))
                m_system.defaultTopic = f;
    }
    return true;
}

void ChmArchive::close()
{
    m_open = false;
    m_fileName.clear();
    m_modified = QDateTime();
    m_size = -1;
    m_error.clear();
    m_readerUnavailable = false;
    m_entries.clear();
    m_lookup.clear();
    m_system = SystemInfo();
    m_contents.clear();
}

// An entry read while opening: missing is no entry, anything else refuses the file.
bool ChmArchive::readWhole(const QString &path, QByteArray *data)
{
    if (!contains(path))
        return true;
    const ReaderReply reply = m_reader.request(reader::kRead, entryPath(path).toUtf8());
    if (reply.kind == ReaderReply::Refused || reply.kind == ReaderReply::Failed
        || reply.kind == ReaderReply::Unavailable)
        return refuse(reply.reason, reply.kind == ReaderReply::Unavailable);
    *data = reply.data;
    return true;
}

bool ChmArchive::contains(const QString &path) const { return m_open && m_lookup.contains(entryPath(path).toLower()); }

QByteArray ChmArchive::read(const QString &path)
{
    if (!contains(path)) {
        // A file given up goes on saying why; an entry it lacks has no reason.
        if (m_open)
            m_error.clear();
        return QByteArray();
    }
    m_error.clear();
    const int timeouts = m_reader.timeouts();
    ReaderReply reply = readEntry(path);
    // A reader that ended (killed, out of its CPU time, or failing on another
    // entry) is replaced once: a new one opens the file again and is asked
    // again. One that was stopped for taking too long on this entry is not:
    // another would take as long.
    if (reply.kind == ReaderReply::Failed && m_reader.timeouts() == timeouts)
        reply = readEntry(path);
    if (reply.kind == ReaderReply::Refused)
        m_error = reply.reason;
    if (reply.kind == ReaderReply::Failed || reply.kind == ReaderReply::Unavailable) {
        // The reader crashed or hung on this file, or none could be started:
        // nothing more is asked of it until the file is opened again.
        const QString file = m_fileName;
        refuse(reply.reason, reply.kind == ReaderReply::Unavailable);
        m_fileName = file;
    }
    return reply.kind == ReaderReply::Ok ? reply.data : QByteArray();
}

// The entry, asked of a reader that has this file open: a reader started anew,
// or one that opened another file meanwhile, opens it first.
ReaderReply ChmArchive::readEntry(const QString &path)
{
    const QByteArray file = QFile::encodeName(m_fileName);
    if (m_reader.openFile() != file) {
        ReaderReply opened = m_reader.request(reader::kOpen, file);
        if (opened.kind == ReaderReply::Missing || opened.kind == ReaderReply::Refused) {
            // The file no longer opens as it did: it cannot be read by its listing.
            opened.kind = ReaderReply::Failed;
            if (opened.reason.isEmpty())
                opened.reason = QStringLiteral("文件头不是帮助文件的格式。");
        }
        if (opened.kind != ReaderReply::Ok)
            return opened;
    }
    return m_reader.request(reader::kRead, entryPath(path).toUtf8());
}

// Files as the help file lists them to a reader: paths of pages and pictures,
// neither the file's own records ("/#...", "/$...", "::...") nor folders.
QStringList ChmArchive::files() const
{
    QStringList out;
    for (const QString &entry : m_entries)
        if (entry.startsWith(QLatin1Char('/')) && !entry.startsWith(QLatin1String("/#"))
            && !entry.startsWith(QLatin1String("/$")) && !entry.endsWith(QLatin1Char('/')))
            out.append(entry);
    return out;
}

// #SYSTEM: a 4-byte version, then records of a 2-byte code, a 2-byte length and
// that many bytes; code 0 names the contents file, 2 the default topic, 3 the title.
SystemInfo ChmArchive::parseSystem(const QByteArray &system)
{
    SystemInfo info;
    qsizetype pos = 4;
    while (pos + 4 <= system.size()) {
        const quint16 code = qFromLittleEndian<quint16>(system.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + pos + 2);
        pos += 4;
        if (pos + length > system.size())
            break;
        QByteArray value = system.mid(pos, length);
        pos += length;
        const qsizetype nul = value.indexOf('\0');
        if (nul >= 0)
            value.truncate(nul);
        const QString text = QString::fromLocal8Bit(value);
        if (code == 0)
            info.contentsFile = entryPath(text);
        else if (code == 2)
            info.defaultTopic = entryPath(text);
        else if (code == 3)
            info.title = decodeText(value);
    }
    return info;
}

// One pass over the tags, each character looked at once. The lists nest as the
// text says up to kMaxContentsDepth; deeper ones add to the deepest list.
QList<ContentsEntry> ChmArchive::parseSitemap(const QString &html)
{
    QList<ContentsEntry> root;
    QList<QList<ContentsEntry> *> stack{&root};
    ContentsEntry current;
    bool inObject = false;
    qsizetype depth = 0; // lists opened, the outermost one included
    int count = 0;
    qsizetype pos = 0;
    while (count < kMaxContentsEntries) {
        const qsizetype start = html.indexOf(QLatin1Char('<'), pos);
        if (start < 0)
            break;
        qsizetype end = start + 1;
        for (QChar quote; end < html.size(); ++end) {
            const QChar c = html.at(end);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        if (end >= html.size())
            break; // an unfinished tag ends the text
        const Tag tag = readTag(QStringView(html).mid(start + 1, end - start - 1));
        pos = end + 1;
        if (tag.name == QLatin1String("ul")) {
            if (!tag.closing) {
                ++depth;
                if (depth > 1) {
                    QList<ContentsEntry> *list = stack.last();
                    stack.append(stack.size() < kMaxContentsDepth && !list->isEmpty() ? &list->last().children : list);
                }
            } else if (depth > 0) {
                --depth;
                if (stack.size() > 1)
                    stack.removeLast();
            }
        } else if (tag.name == QLatin1String("object")) {
            if (!tag.closing) {
                inObject = true;
                current = ContentsEntry();
            } else if (inObject) {
                inObject = false;
                if (!current.name.isEmpty() && depth > 0) {
                    stack.last()->append(current);
                    ++count;
                }
            }
        } else if (tag.name == QLatin1String("param") && inObject) {
            const QString name = tag.nameAttribute.toLower();
            if (name == QLatin1String("name"))
                current.name = tag.valueAttribute.left(kMaxNameLength);
            else if (name == QLatin1String("local"))
                current.local = entryPath(tag.valueAttribute.left(kMaxNameLength));
        }
    }
    return root;
}

} // namespace hhctrl
