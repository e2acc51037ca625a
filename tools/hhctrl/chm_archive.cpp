// Reading a compiled help file with chmlib.
#include "chm_archive.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtEndian>

#include <chm_lib.h>

namespace hhctrl {

namespace {

// Turns a path into chmlib's form, so "html\intro.htm" becomes "/html/intro.htm", returned as
// UTF-8 bytes.
QByteArray objectPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return p.toUtf8();
}

// Enumeration callback that appends each entry path, read as UTF-8, to the QStringList given as
// context, and keeps the walk going.
int collect(chmFile *, chmUnitInfo *ui, void *context)
{
    static_cast<QStringList *>(context)->append(QString::fromUtf8(ui->path));
    return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

QString decodeText(const QByteArray &bytes)
{
    // Decodes by the encoding the bytes declare as HTML, and falls back to UTF-8 when that yields
    // no valid decoder.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder(bytes);
}

ChmArchive::~ChmArchive() { close(); }

bool ChmArchive::open(const QString &file)
{
    // Closing first clears the cached title, topic and contents path, so a failed open leaves the
    // archive closed with all of them empty.
    close();
    m_file = chm_open(QFile::encodeName(file).constData());
    if (!m_file)
        return false;
    m_fileName = file;
    readSystem();
    return true;
}

void ChmArchive::close()
{
    if (m_file)
        chm_close(m_file);
    m_file = nullptr;
    m_fileName.clear();
    m_title.clear();
    m_defaultTopic.clear();
    m_contentsFile.clear();
}

bool ChmArchive::contains(const QString &path) const
{
    chmUnitInfo ui;
    return m_file && chm_resolve_object(m_file, objectPath(path).constData(), &ui) == CHM_RESOLVE_SUCCESS;
}

QByteArray ChmArchive::read(const QString &path) const
{
    chmUnitInfo ui;
    if (!m_file || chm_resolve_object(m_file, objectPath(path).constData(), &ui) != CHM_RESOLVE_SUCCESS)
        return QByteArray();
    // Sized to the recorded length. A short or failed retrieve truncates the result, so an
    // unreadable entry comes back empty, like a missing one.
    QByteArray data(qsizetype(ui.length), Qt::Uninitialized);
    const LONGINT64 got = chm_retrieve_object(m_file, &ui, reinterpret_cast<unsigned char *>(data.data()), 0,
                                              LONGINT64(ui.length));
    data.truncate(got > 0 ? qsizetype(got) : 0);
    return data;
}

QStringList ChmArchive::files() const
{
    QStringList out;
    if (m_file)
        chm_enumerate(m_file, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, collect, &out);
    return out;
}

// #SYSTEM: a 4-byte version, then records of a 2-byte code, a 2-byte length and
// that many bytes; code 0 names the contents file, 2 the default topic, 3 the title.
void ChmArchive::readSystem()
{
    const QByteArray system = read(QStringLiteral("/#SYSTEM"));
    // Skips the version. For example, the bytes 03 00 06 00 'H' 'e' 'l' 'p' 00 00 give code 3,
    // length 6, and the title "Help" after the cut at the NUL.
    qsizetype pos = 4;
    while (pos + 4 <= system.size()) {
        const quint16 code = qFromLittleEndian<quint16>(system.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(system.constData() + pos + 2);
        pos += 4;
        // A record that runs past the end stops the scan. A later record with the same code
        // overwrites an earlier one.
        if (pos + length > system.size())
            break;
        QByteArray value = system.mid(pos, length);
        pos += length;
        const qsizetype nul = value.indexOf('\0');
        if (nul >= 0)
            value.truncate(nul);
        const QString text = QString::fromLocal8Bit(value);
        if (code == 0)
            m_contentsFile = QString::fromUtf8(objectPath(text));
        else if (code == 2)
            m_defaultTopic = QString::fromUtf8(objectPath(text));
        else if (code == 3)
            m_title = decodeText(value);
    }
    const QStringList all = files();
    // This must be settled before the default topic, whose fallback reads the contents tree
    // through it. A contents file that is unnamed or missing is replaced by the first listed .hhc
    // file.
    if (m_contentsFile.isEmpty() || !contains(m_contentsFile)) {
        m_contentsFile.clear();
        for (const QString &f : all)
            if (f.endsWith(QLatin1String(".hhc"), Qt::CaseInsensitive)) {
                m_contentsFile = f;
                break;
            }
    }
    if (m_defaultTopic.isEmpty() || !contains(m_defaultTopic)) {
        m_defaultTopic.clear();
        const QList<ContentsEntry> tree = contents();
        // The first top-level entry wins even when its local is empty. The loop below then takes
        // the first file ending in .htm or .html, compared case-sensitively.
        if (!tree.isEmpty())
            m_defaultTopic = tree.first().local;
        for (const QString &f : all)
            if (m_defaultTopic.isEmpty() && (f.endsWith(QLatin1String(".htm")) || f.endsWith(QLatin1String(".html"))))
                m_defaultTopic = f;
    }
}

QList<ContentsEntry> ChmArchive::contents() const
{
    if (m_contentsFile.isEmpty())
        return {};
    // Reads and parses again on every call.
    return parseSitemap(decodeText(read(m_contentsFile)));
}

QList<ContentsEntry> ChmArchive::parseSitemap(const QString &html)
{
    // Matches ul and object tags, both opening and closing, and param tags whose double-quoted
    // name comes before a double-quoted value. All other text is skipped.
    static const QRegularExpression token(
        QStringLiteral("<(/?)(ul|object)\\b[^>]*>|<param\\s+name\\s*=\\s*\"([^\"]*)\"\\s+value\\s*=\\s*\"([^\"]*)\"[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QList<ContentsEntry> root;
    QList<QList<ContentsEntry> *> stack{&root};
    ContentsEntry current;
    bool inObject = false;
    int depth = 0; // lists opened, the outermost one included
    auto it = token.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString tag = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (tag == QLatin1String("ul")) {
            if (!closing) {
                ++depth;
                // A nested list fills the children of the last entry added. With no entry yet, the
                // same list is pushed again so that its closing tag pops exactly one level.
                if (depth > 1 && !stack.last()->isEmpty())
                    stack.append(&stack.last()->last().children);
                else if (depth > 1)
                    stack.append(stack.last());
            } else if (depth > 0) {
                // A stray closing tag at depth zero changes nothing, and root is never popped.
                --depth;
                if (stack.size() > 1)
                    stack.removeLast();
            }
        } else if (tag == QLatin1String("object")) {
            if (!closing) {
                inObject = true;
                current = ContentsEntry();
            } else if (inObject) {
                inObject = false;
                // For example, a list holding object A, followed by a nested list holding object
                // B, yields A with child B. Unnamed objects, and objects outside every list, are
                // dropped.
                if (!current.name.isEmpty() && depth > 0)
                    stack.last()->append(current);
            }
        } else if (inObject) {
            const QString name = m.captured(3).toLower();
            if (name == QLatin1String("name"))
                current.name = m.captured(4);
            else if (name == QLatin1String("local"))
                current.local = QString::fromUtf8(objectPath(m.captured(4)));
        }
    }
    return root;
}

} // namespace hhctrl
