// MHTML parsing: the MIME tree's leaf parts come from the oravik_mime module
// (mime_parts.h); the first text/html part is the page and every other leaf
// part a resource.
#include "platform/web/mhtml.h"

#include "platform/core/modules.h"
#include "platform/web/mime_parts.h"

#include <QStringDecoder>
#include <QUrl>

namespace platform {

namespace {

QString decodeText(const QByteArray &body, const char *charset)
{
    QByteArray name = charset ? QByteArray(charset).trimmed() : QByteArray();
    if (name.isEmpty()) {
        // A page may name its character set only in its own <meta> tag.
        const QByteArray head = body.left(2048).toLower();
        const qsizetype at = head.indexOf("charset=");
        if (at >= 0) {
            qsizetype i = at + 8;
            while (i < head.size() && (head[i] == '"' || head[i] == '\''))
                ++i;
            qsizetype j = i;
            while (j < head.size() && (QChar::isLetterOrNumber(uchar(head[j])) || head[j] == '-' || head[j] == '_'))
                ++j;
            name = head.mid(i, j - i);
        }
    }
    if (name.isEmpty())
        name = "UTF-8";
    if (name.compare("gb2312", Qt::CaseInsensitive) == 0)
        name = "GB18030"; // a superset; pages labelled gb2312 often use GBK characters
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

bool looksLikeMime(const QByteArray &data)
{
    // A web archive starts with header lines; a bare page starts with markup.
    const QByteArray head = data.left(4096).trimmed().toLower();
    if (head.startsWith('<'))
        return false;
    return head.contains("content-type:");
}

} // namespace

MhtmlDocument MhtmlDocument::read(const QByteArray &data)
{
    MhtmlDocument doc;
    if (data.size() > MaxBytes) {
        doc.refusal = QStringLiteral("网页文件超过 %1 MB。").arg(MaxBytes >> 20);
        return doc;
    }
    if (!looksLikeMime(data)) {
        doc.html = decodeText(data, nullptr);
        return doc;
    }

    const auto parts = reinterpret_cast<MimePartsFunction>(moduleFunction(QStringLiteral("oravik_mime"), "oravik_mime_parts"));
    QList<MimePart> leaves;
    doc.isArchive = true;
    // Without the module a web archive shows as an empty page.
    const int outcome = parts ? parts(data, leaves) : MimeNone;
    if (outcome == MimeTooManyParts) {
        doc.refusal = QStringLiteral("网页文件包含的部分太多。");
        return doc;
    }
    if (outcome != MimeRead)
        return doc;
    bool haveHtml = false;
    for (const MimePart &part : std::as_const(leaves)) {
        if (!haveHtml && part.html) {
            haveHtml = true;
            doc.html = decodeText(part.body, part.charset.isEmpty() ? nullptr : part.charset.constData());
            doc.location = part.location;
            continue;
        }
        if (!part.location.isEmpty())
            doc.resources.insert(part.location, part.body);
        if (!part.id.isEmpty())
            doc.resources.insert(QStringLiteral("cid:") + part.id, part.body);
    }
    return doc;
}

QString MhtmlDocument::findKey(const QString &reference) const
{
    QString ref = reference.trimmed();
    if (ref.isEmpty())
        return {};
    if (resources.contains(ref))
        return ref;
    if (ref.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive)) {
        QString id = ref.mid(4);
        if (id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>')))
            id = id.mid(1, id.size() - 2);
        const QString key = QStringLiteral("cid:") + id;
        return resources.contains(key) ? key : QString();
    }
    if (!location.isEmpty()) {
        const QString resolved = QUrl(location).resolved(QUrl(ref)).toString();
        if (resources.contains(resolved))
            return resolved;
    }
    // Saved pages mix absolute and relative locations; the file name decides.
    const QString name = QUrl(ref).fileName();
    if (name.isEmpty())
        return {};
    for (auto it = resources.cbegin(); it != resources.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("cid:")) && QUrl(it.key()).fileName() == name)
            return it.key();
    }
    return {};
}

QByteArray MhtmlDocument::resource(const QString &reference) const
{
    const QString key = findKey(reference);
    return key.isEmpty() ? QByteArray() : resources.value(key);
}

bool MhtmlDocument::hasResource(const QString &reference) const
{
    return !findKey(reference).isEmpty();
}

} // namespace platform
