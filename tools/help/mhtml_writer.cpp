// The web archive writer of the help maker.
#include "mhtml_writer.h"

namespace help {

namespace {
// Parts are split on this boundary. Quoted-printable output never holds "=_", and base64 output
// has no "-", so no body line can match it.
const QByteArray kBoundary = "----=_Oravik_Help_Boundary_0001";
const QByteArray kCrLf = "\r\n";
} // namespace

QByteArray quotedPrintable(const QByteArray &data)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    int column = 0;
    // Breaks the line with a soft "=" when the piece would pass column 75, so no line exceeds 76
    // characters. For example, at column 74 the escape "=3D" would reach 77, so it starts a new
    // line.
    auto put = [&](const QByteArray &piece) {
        if (column + piece.size() > 75) {
            out += "=\r\n";
            column = 0;
        }
        out += piece;
        column += int(piece.size());
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const unsigned char c = uchar(data[i]);
        // An LF becomes CRLF and a CR is dropped, so LF and CRLF endings both come out as CRLF.
        if (c == '\n') {
            out += kCrLf;
            column = 0;
            continue;
        }
        if (c == '\r')
            continue;
        const bool lineEnd = i + 1 >= data.size() || data[i + 1] == '\n';
        // A space just before an LF or at the end of the data is escaped as =20. Tabs, control
        // bytes and non-ASCII bytes are always escaped.
        const bool plain = (c >= 33 && c <= 126 && c != '=') || (c == ' ' && !lineEnd);
        if (plain)
            put(QByteArray(1, char(c)));
        else
            {
            // For example, byte 0xE9 gives "=E9".
            const char escaped[3] = {'=', hex[c >> 4], hex[c & 15]};
            put(QByteArray(escaped, 3));
        }
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // For example, 100 bytes give 136 base64 characters, written as lines of 76 and 60, each
    // ending in CRLF.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + kCrLf;
    return out;
}

QByteArray writeMhtml(const Page &page)
{
    QByteArray out;
    out += "MIME-Version: 1.0" + kCrLf;
    out += "Subject: =?utf-8?B?" + page.title.toUtf8().toBase64() + "?=" + kCrLf;
    out += "Content-Type: multipart/related;" + kCrLf;
    out += "\ttype=\"text/html\";" + kCrLf;
    out += "\tboundary=\"" + kBoundary + "\"" + kCrLf;
    out += kCrLf;
    out += "This is a multi-part message in MIME format." + kCrLf + kCrLf;

    // The page is the first part, which multipart/related takes as its root.
    out += "--" + kBoundary + kCrLf;
    out += "Content-Type: text/html; charset=\"utf-8\"" + kCrLf;
    out += "Content-Transfer-Encoding: quoted-printable" + kCrLf;
    out += "Content-Location: " + page.location.toUtf8() + kCrLf + kCrLf;
    out += quotedPrintable(page.html.toUtf8()) + kCrLf + kCrLf;

    for (const Picture &picture : page.pictures) {
        out += "--" + kBoundary + kCrLf;
        out += "Content-Type: " + picture.mimeType + kCrLf;
        out += "Content-Transfer-Encoding: base64" + kCrLf;
        out += "Content-Location: " + picture.location.toUtf8() + kCrLf;
        out += "Content-ID: <" + picture.contentId.toUtf8() + ">" + kCrLf + kCrLf;
        out += base64Lines(picture.data) + kCrLf;
    }
    out += "--" + kBoundary + "--" + kCrLf;
    return out;
}

} // namespace help
