// MHTML parsing on GMime: walks the MIME tree, takes the first text/html part
// as the page and every other leaf part as a resource.
#include "platform/web/mhtml.h"

#include <QStringDecoder>
#include <QUrl>

// GLib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <mutex>

namespace platform {

namespace {

void initGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QByteArray decodedBody(GMimePart *part)
{
    GMimeDataWrapper *wrapper = g_mime_part_get_content(part);
    if (!wrapper)
        return {};
    GMimeStream *mem = g_mime_stream_mem_new();
    g_mime_data_wrapper_write_to_stream(wrapper, mem);
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem));
    QByteArray out(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
    g_object_unref(mem);
    return out;
}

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

void collect(GMimeObject *object, MhtmlDocument &doc, bool &haveHtml)
{
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multi = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multi);
        for (int i = 0; i < count; ++i)
            collect(g_mime_multipart_get_part(multi, i), doc, haveHtml);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (inner && g_mime_message_get_mime_part(inner))
            collect(g_mime_message_get_mime_part(inner), doc, haveHtml);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;

    GMimePart *part = GMIME_PART(object);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    const QByteArray body = decodedBody(part);
    const char *location = g_mime_part_get_content_location(part);
    const char *id = g_mime_object_get_content_id(object);

    if (!haveHtml && type && g_mime_content_type_is_type(type, "text", "html")) {
        haveHtml = true;
        doc.html = decodeText(body, g_mime_content_type_get_parameter(type, "charset"));
        doc.location = location ? QString::fromUtf8(location).trimmed() : QString();
        return;
    }
    if (location && *location)
        doc.resources.insert(QString::fromUtf8(location).trimmed(), body);
    if (id && *id)
        doc.resources.insert(QStringLiteral("cid:") + QString::fromUtf8(id).trimmed(), body);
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
    if (!looksLikeMime(data)) {
        doc.html = decodeText(data, nullptr);
        return doc;
    }

    initGMime();
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        bool haveHtml = false;
        if (GMimeObject *root = g_mime_message_get_mime_part(message))
            collect(root, doc, haveHtml);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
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
