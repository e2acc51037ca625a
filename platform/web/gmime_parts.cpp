// The oravik_mime module: a MIME message's leaf parts in document order, on
// GMime, walking into multiparts and attached messages.
#include "platform/web/mime_parts.h"

// GLib uses "signals" as a member name; Qt defines it as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <QtGlobal>

#include <mutex>

namespace {

void initGMime()
{
    // g_mime_init runs once per process, however many archives are read and from whichever thread
    // first reads one.
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Writing the content through its data wrapper into a memory stream decodes the transfer encoding;
// the bytes are copied out before the stream is released, since the byte array belongs to the
// stream. A part without content gives empty bytes.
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

// Whether the message stays within what the parser is given (mime_parts.h).
bool withinLimits(const QByteArray &data)
{
    int types = 0;
    int delimiters = 0;
    const char *p = data.constData();
    const char *end = p + data.size();
    bool lineStart = true;
    for (; p < end; ++p) {
        const char c = *p;
        // Any "--" at a line start counts, whether it is a real boundary or not; the first byte
        // counts as a line start. So "--a\r\n--b" counts two.
        if (lineStart && c == '-' && end - p >= 2 && p[1] == '-' && ++delimiters > platform::MaxMimeDelimiters)
            return false;
        // Any "content-type", in any case: a header name cannot be folded or encoded.
        if ((c == 'c' || c == 'C') && end - p >= 12 && qstrnicmp(p, "content-type", 12) == 0
            && ++types > platform::MaxMimeTypes)
            return false;
        // Set after either CR or LF, so CRLF and bare LF or CR endings all leave the next byte at
        // a line start.
        lineStart = c == '\n' || c == '\r';
    }
    return true;
}

void collect(GMimeObject *object, QList<platform::MimePart> &parts, int depth)
{
    // Checked on entering every node: once MaxMimeParts leaves are in, further siblings add
    // nothing. The root is depth 0, so leaves may sit at depth MaxMimeDepth but no deeper.
    if (parts.size() >= platform::MaxMimeParts || depth > platform::MaxMimeDepth)
        return;
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart *multi = GMIME_MULTIPART(object);
        const int count = g_mime_multipart_get_count(multi);
        for (int i = 0; i < count; ++i)
            collect(g_mime_multipart_get_part(multi, i), parts, depth + 1);
        return;
    }
    // An attached message is walked into through its own body, one level deeper; one without a
    // body adds nothing.
    if (GMIME_IS_MESSAGE_PART(object)) {
        GMimeMessage *inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        if (inner && g_mime_message_get_mime_part(inner))
            collect(g_mime_message_get_mime_part(inner), parts, depth + 1);
        return;
    }
    if (!GMIME_IS_PART(object))
        return;

    GMimePart *leaf = GMIME_PART(object);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    platform::MimePart part;
    part.body = decodedBody(leaf);
    // A missing charset parameter leaves charset empty, and decodeText then looks for one in the
    // page itself.
    part.html = type && g_mime_content_type_is_type(type, "text", "html");
    if (type)
        part.charset = QByteArray(g_mime_content_type_get_parameter(type, "charset"));
    const char *location = g_mime_part_get_content_location(leaf);
    const char *id = g_mime_object_get_content_id(object);
    part.location = location ? QString::fromUtf8(location).trimmed() : QString();
    part.id = id ? QString::fromUtf8(id).trimmed() : QString();
    parts.append(part);
}

} // namespace

extern "C" Q_DECL_EXPORT int oravik_mime_parts(const QByteArray &data, QList<platform::MimePart> &parts)
{
    // Refused before GMime is even set up, so an over-dense message costs only one scan of its
    // bytes.
    if (!withinLimits(data))
        return platform::MimeTooManyParts;
    initGMime();
    GMimeStream *stream = g_mime_stream_mem_new_with_buffer(data.constData(), size_t(data.size()));
    GMimeParser *parser = g_mime_parser_new_with_stream(stream);
    GMimeMessage *message = g_mime_parser_construct_message(parser, nullptr);
    if (message) {
        if (GMimeObject *root = g_mime_message_get_mime_part(message))
            collect(root, parts, 0);
        g_object_unref(message);
    }
    g_object_unref(parser);
    g_object_unref(stream);
    // A message that parses gives MimeRead even when it holds no leaf parts; only a parse failure
    // gives MimeNone.
    return message ? platform::MimeRead : platform::MimeNone;
}
