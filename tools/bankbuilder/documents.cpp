// The three document writers. The source is split into blocks first: a
// paragraph per text line (`code` spans inline), fenced code lines kept as they
// are, and picture lines.
#include "tools/bankbuilder/documents.h"

#include <QFont>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <iconv.h>

#include <stdexcept>

namespace bankbuilder {

namespace {

// One unit of output: a paragraph's trimmed text, one code line as written, or the name inside a
// picture line.
struct Block {
    enum Kind { Paragraph, Code, PictureLine } kind = Paragraph;
    QString text;
};

// A line that is only ``` toggles the fence and is itself dropped. Inside a fence every line,
// blank or indented, stays as it is, and an unclosed fence makes all later lines code. Outside a
// fence, blank lines are dropped.
QList<Block> splitBlocks(const DocumentSource &document)
{
    QList<Block> blocks;
    bool inFence = false;
    for (const QString &line : document.lines) {
        if (line.trimmed() == QLatin1String("```")) {
            inFence = !inFence;
            continue;
        }
        if (inFence) {
            blocks.append({Block::Code, line});
        } else if (line.trimmed().isEmpty()) {
            continue;
        } else if (line.trimmed().startsWith(QLatin1String("[[picture:")) && line.trimmed().endsWith(QLatin1String("]]"))) {
            const QString t = line.trimmed();
            // mid strips the 10-character "[[picture:" prefix and the 2-character "]]":
            // "[[picture:a.jpg]]" has 17 characters, so mid(10, 5) gives "a.jpg".
            blocks.append({Block::PictureLine, t.mid(10, t.size() - 12)});
        } else {
            blocks.append({Block::Paragraph, line.trimmed()});
        }
    }
    return blocks;
}

// A paragraph's runs: even indexes plain text, odd indexes `code`.
QStringList inlineRuns(const QString &paragraph)
{
    // "call `f()` now" splits into "call ", "f()" and " now". An unmatched backtick makes the rest
    // of the line code.
    return paragraph.split(QLatin1Char('`'));
}

QString withoutBackticks(const QString &paragraph)
{
    return inlineRuns(paragraph).join(QString());
}

QByteArray toGbk(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no GBK converter available");
    // The output buffer is twice the UTF-8 length plus slack; the truncate below uses outLeft to
    // cut off the unused tail.
    QByteArray out(utf8.size() * 2 + 8, '\0');
    char *in = const_cast<char *>(utf8.constData());
    size_t inLeft = utf8.size();
    char *dst = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
    iconv_close(cd);
    // iconv returns -1 when a character has no GBK form, so such text stops the build instead of
    // being replaced.
    if (rc == static_cast<size_t>(-1))
        throw std::runtime_error(("text not representable in code page 936: " + text).toStdString());
    out.truncate(out.size() - static_cast<int>(outLeft));
    return out;
}

QString rtfEscape(const QString &text)
{
    QString out;
    // Bytes at or above 0x80 become \'hh hex escapes, which are read through the code page 936
    // declared in the RTF header. Backslash and braces are RTF syntax, so they are escaped.
    for (const char c : toGbk(text)) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80)
            out += QStringLiteral("\\'%1").arg(b, 2, 16, QLatin1Char('0'));
        else if (c == '\\' || c == '{' || c == '}')
            out += QLatin1String("\\") + QLatin1Char(c);
        else if (c == '\t')
            out += QLatin1String("\\tab ");
        else
            out += QLatin1Char(c);
    }
    return out;
}

// HTML and plain documents reject pictures, so only renderRtf has to resolve picture names.
void requireNoPicture(const QList<Block> &blocks, const char *format)
{
    for (const Block &b : blocks)
        if (b.kind == Block::PictureLine)
            throw std::runtime_error(QStringLiteral("picture \"%1\" in a %2 document: only RTF documents hold pictures")
                                         .arg(b.text, QLatin1String(format)).toStdString());
}

} // namespace

QString renderHtml(const DocumentSource &document)
{
    const QList<Block> blocks = splitBlocks(document);
    requireNoPicture(blocks, "html");

    QTextDocument doc;
    // Fixed rather than taken from the machine, so the text is the same everywhere.
    doc.setDefaultFont(QFont(QStringLiteral("宋体"), 10));
    QTextCharFormat plain;
    QTextCharFormat mono;
    mono.setFontFamilies({QStringLiteral("Courier New")});
    mono.setFontFixedPitch(true);
    QTextBlockFormat paragraphFormat;
    QTextBlockFormat codeFormat;
    codeFormat.setNonBreakableLines(true);

    // The first block reuses the empty block that a new QTextDocument already holds, and later
    // blocks are inserted, so no empty leading paragraph appears.
    QTextCursor cursor(&doc);
    bool first = true;
    for (const Block &block : blocks) {
        const bool code = block.kind == Block::Code;
        if (first)
            cursor.setBlockFormat(code ? codeFormat : paragraphFormat);
        else
            cursor.insertBlock(code ? codeFormat : paragraphFormat, code ? mono : plain);
        first = false;
        if (code) {
            cursor.setBlockCharFormat(mono);
            cursor.insertText(block.text, mono);
        } else {
            const QStringList runs = inlineRuns(block.text);
            for (int i = 0; i < runs.size(); ++i)
                if (!runs.at(i).isEmpty())
                    cursor.insertText(runs.at(i), i % 2 ? mono : plain);
        }
    }
    return doc.toHtml();
}

QString renderRtf(const DocumentSource &document)
{
    const QList<Block> blocks = splitBlocks(document);
    // Font 0 is the default text font, its name escaped like any other text. Font 1 is Courier
    // New, which code lines and code runs switch to.
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
        "{\\fonttbl{\\f0\\fnil\\fcharset134 %1;}{\\f1\\fmodern\\fcharset0 Courier New;}}\r\n"
        "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ").arg(rtfEscape(QStringLiteral("宋体")));
    for (const Block &block : blocks) {
        switch (block.kind) {
        case Block::Paragraph: {
            rtf += QLatin1String("\\pard\\f0\\fs20 ");
            const QStringList runs = inlineRuns(block.text);
            for (int i = 0; i < runs.size(); ++i) {
                if (runs.at(i).isEmpty())
                    continue;
                rtf += i % 2 ? QLatin1String("{\\f1 ") + rtfEscape(runs.at(i)) + QLatin1Char('}')
                             : rtfEscape(runs.at(i));
            }
            rtf += QLatin1String("\\par\r\n");
            break;
        }
        case Block::Code:
            rtf += QLatin1String("\\pard\\f1\\fs20 ") + rtfEscape(block.text) + QLatin1String("\\par\r\n");
            break;
        case Block::PictureLine: {
            const Picture picture = pictureNamed(block.text);
            // Goal sizes are in twips at 15 per pixel, so a 200 by 100 picture gets picwgoal3000
            // and pichgoal1500.
            rtf += QStringLiteral("\\pard\\qc{\\pict\\jpegblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\r\n")
                       .arg(picture.width).arg(picture.height)
                       .arg(picture.width * 15).arg(picture.height * 15);
            const QByteArray hex = picture.jpeg.toHex();
            // The JPEG bytes are written as hex in lines of 128 characters, which is 64 bytes per
            // line.
            for (int i = 0; i < hex.size(); i += 128)
                rtf += QString::fromLatin1(hex.mid(i, 128)) + QLatin1String("\r\n");
            rtf += QLatin1String("}\\par\r\n");
            break;
        }
        }
    }
    rtf += QLatin1String("}\r\n");
    return rtf;
}

// Code lines stay verbatim and paragraphs lose their backticks. Lines are joined by \n with no
// trailing newline.
QString renderPlain(const DocumentSource &document)
{
    const QList<Block> blocks = splitBlocks(document);
    requireNoPicture(blocks, "text");
    QStringList lines;
    for (const Block &block : blocks)
        lines << (block.kind == Block::Code ? block.text : withoutBackticks(block.text));
    return lines.join(QLatin1Char('\n'));
}

// Any format other than "rtf" or "text" renders as HTML.
QString renderDocument(const DocumentSource &document)
{
    if (document.format == QLatin1String("rtf"))
        return renderRtf(document);
    if (document.format == QLatin1String("text"))
        return renderPlain(document);
    return renderHtml(document);
}

} // namespace bankbuilder
