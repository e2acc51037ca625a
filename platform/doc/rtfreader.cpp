// The RTF reader: one pass over the bytes with a stack of group states. Text
// is gathered in runs of equal character formatting and inserted through one
// QTextCursor; bytes of the document's code pages are decoded per run, so the
// two bytes of a GBK character meet even when written as separate escapes.

#include "platform/doc/rtfreader.h"

#include "platform/core/code_pages.h"
#include "platform/doc/jpeg.h"

#include <QBuffer>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QImageReader>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <vector>

namespace platform {

namespace {

// Letters of a control word kept at the most; a longer name is cut to 32 letters and then matches
// no known word.
constexpr int MaxWordLength = 32;
// Parameters stop growing past a billion, which keeps value * 10 within qint64 and the clamped
// result within int.
constexpr qint64 MaxNumber = 1'000'000'000;
// At 15 twips per pixel this bound is 2112 pixels.
constexpr int MaxTwips = 31'680; // 22 inches
constexpr double TwipsPerPixel = 15.0; // 1440 twips per inch at 96 dpi

// Where ordinary text bytes of the current group go: the document, nowhere, a font name, a colour
// entry or picture data.
enum class Dest { Text, Skip, FontTable, ColorTable, Picture };

// Compared as a whole by the defaulted ==, so ensureFormat starts a new run when any field
// differs. halfPoints 24 is 12 points; color and highlight are indices into the colour table, 0
// meaning none set.
struct CharProps {
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int vertical = 0; // 1 superscript, -1 subscript
    int color = 0;
    int highlight = 0;
    bool operator==(const CharProps &) const = default;
};

struct State {
    Dest dest = Dest::Text;
    CharProps chars;
    int uc = 1;
    bool inUpr = false;
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0;
};

// The name's raw bytes are gathered as they arrive and decoded only in fontName, with the code
// page that \fcharset or \cpg set. closed is set by ';', after which further text bytes are not
// added to the name.
struct FontDef {
    QByteArray nameBytes;
    int codePage = 0; // 0: the document's
    bool closed = false;
    QString name;
    bool decoded = false;
};

enum class PictKind { None, Jpeg, Png };

// nibble holds the first hex digit of a pair until its second arrives, -1 when none is held.
// overflow, once set, makes finishPicture drop the picture. The goals are in twips, the scales in
// percent.
struct Picture {
    PictKind kind = PictKind::None;
    QByteArray bytes;
    int nibble = -1;
    bool overflow = false;
    int goalW = 0, goalH = 0;
    int scaleX = 100, scaleY = 100;
};

// Maps a font table's \fcharset to a code page; 0 for any charset not listed, which
// currentCodePage and fontName read as the document's code page.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0; // ANSI, default, symbol: the document's code page
    }
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// ASCII-only tests, whatever the locale.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Raw (unescaped) bytes above 127 are not RTF, but a column stored as Unicode
// text hands them to us as UTF-8: read them so when the whole input is UTF-8.
bool rawBytesAreUtf8(const QByteArray &data)
{
    // Input without any byte of 0x80 or above answers false: there are no raw high bytes to read
    // either way.
    bool high = false;
    for (char c : data)
        if (uchar(c) >= 0x80) {
            high = true;
            break;
        }
    if (!high)
        return false;
    // One stateless decode of the whole input: a single invalid sequence anywhere makes every raw
    // high byte go through the code pages instead.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(data);
    return !decoder.hasError();
}

class Parser {
public:
    Parser(const QByteArray &data, QTextDocument *doc, const RtfReader::Limits &limits,
           RtfReader::PictureDecoder decoder)
        : m_data(data), m_doc(doc), m_limits(limits), m_decoder(decoder), m_cursor(doc),
          m_utf8Raw(rawBytesAreUtf8(data))
    {
        // The reservation is capped at 65 entries; a larger maxDepth lets the vector grow past it
        // as groups open.
        m_stack.reserve(size_t(qMin(limits.maxDepth, 64)) + 1);
        // The base state; closeGroup never pops it.
        m_stack.push_back(State());
    }

    void run();

private:
    State &st() { return m_stack.back(); }

    void openGroup();
    void closeGroup();
    void controlWord();
    void controlSymbol(char c);
    void word(const QByteArray &name, bool hasParam, int param);
    void textWord(const QByteArray &name, bool hasParam, int param);
    void textByte(char c);
    void hexByte();
    void binary(int count);

    void beforeContent();
    void ensureFormat();
    void appendText(const QString &text);
    void appendByte(char c);
    void flushBytes();
    void flushRun();
    void endParagraph();
    void applyBlockFormat();
    int currentCodePage();
    QString fontName(int index);
    QTextCharFormat charFormat(const CharProps &props);
    void finishPicture();
    void addColor();

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    QTextDocument *m_doc;
    RtfReader::Limits m_limits;
    RtfReader::PictureDecoder m_decoder;
    QTextCursor m_cursor;
    bool m_utf8Raw;

    std::vector<State> m_stack;
    // Groups opened past maxDepth: while this is positive nothing is pushed and everything but
    // \bin payloads is ignored, and each '}' counts one back down.
    int m_overflow = 0;
    // Set by \* and consumed by the next control word, whichever it is.
    bool m_star = false;
    int m_ucSkip = 0;

    // The code page until \ansicpg, \mac or \pc sets another.
    int m_docCodePage = 1252;
    int m_defaultFont = -1;
    QHash<int, FontDef> m_fonts;
    int m_tableFont = -1; // the font entry being read in the font table
    QList<QColor> m_colors;
    int m_red = -1, m_green = -1, m_blue = -1;

    // The current run's decoded text, in the format m_runProps describes.
    QString m_text;
    CharProps m_runProps;
    // Non-ASCII bytes waiting to be decoded together in m_bytesCodePage, so multibyte characters
    // split over several \' escapes meet.
    QByteArray m_bytes;
    int m_bytesCodePage = 0;
    // Tabs owed for \cell words, written only when content follows.
    int m_pendingTabs = 0;

    Picture m_pict;
    int m_pictures = 0;
    // One budget per read, shared by every picture of the document.
    PictureBudget m_budget{m_limits.pictures()};
};

void Parser::run()
{
    // The cursor is made again after clear, at the start of the emptied document.
    m_doc->clear();
    m_cursor = QTextCursor(m_doc);
    const qsizetype size = m_data.size();
    // Leading whitespace is passed over; the rest is parsed whatever it starts with.
    while (m_pos < size && (m_data[m_pos] == ' ' || m_data[m_pos] == '\t' || m_data[m_pos] == '\r' || m_data[m_pos] == '\n'))
        ++m_pos;
    while (m_pos < size) {
        const char c = m_data[m_pos++];
        switch (c) {
        case '{': openGroup(); break;
        case '}': closeGroup(); break;
        case '\\': controlWord(); break;
        // Raw line breaks are not text in RTF; paragraphs end only at \par and the like, or at an
        // escaped line break.
        case '\r':
        case '\n': break;
        default: textByte(c); break;
        }
    }
    // A truncated document ends all its open groups.
    while (m_overflow > 0 || m_stack.size() > 1)
        closeGroup();
    // The last run and the base state's paragraph format are applied once every open group has
    // closed.
    flushRun();
    applyBlockFormat();
    // The mark that ends the last paragraph opens no empty line of its own.
    if (m_doc->blockCount() > 1 && m_cursor.block().length() == 1) {
        // Drops the empty block that the last paragraph's insertBlock opened: "a\par b\par" gives
        // two blocks, not three.
        m_cursor.deletePreviousChar();
    }
}

void Parser::openGroup()
{
    m_ucSkip = 0;
    m_star = false;
    // The stack holds at most maxDepth + 1 states: with maxDepth 2, the third nested '{' only
    // counts as overflow.
    if (m_overflow > 0 || int(m_stack.size()) > m_limits.maxDepth) {
        ++m_overflow;
        return;
    }
    // A new group starts as a copy of its parent's state.
    m_stack.push_back(m_stack.back());
}

void Parser::closeGroup()
{
    m_ucSkip = 0;
    m_star = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1)
        return; // an unbalanced closing brace
    const Dest ended = st().dest;
    m_stack.pop_back();
    // Nested groups inside \pict inherit the Picture destination, so only leaving the outermost
    // one finishes the picture.
    if (ended == Dest::Picture && st().dest != Dest::Picture)
        finishPicture();
    // Once the font table ends, later bytes are no longer added to its last font's name.
    if (ended == Dest::FontTable && st().dest != Dest::FontTable)
        m_tableFont = -1;
}

void Parser::controlWord()
{
    const qsizetype size = m_data.size();
    // A backslash at the very end of the input is ignored.
    if (m_pos >= size)
        return;
    const char first = m_data[m_pos];
    // Any non-letter after the backslash is a control symbol of one character.
    if (!isLetter(first)) {
        ++m_pos;
        controlSymbol(first);
        return;
    }
    QByteArray name;
    // Every letter is consumed even when the name is already full.
    while (m_pos < size && isLetter(m_data[m_pos])) {
        if (name.size() < MaxWordLength)
            name += m_data[m_pos];
        ++m_pos;
    }
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    // A '-' is a sign only when a digit follows it; otherwise it stays in the input and is read as
    // text.
    if (m_pos + 1 < size && m_data[m_pos] == '-' && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < size && isDigit(m_data[m_pos])) {
        hasParam = true;
        // Digits past the bound are still consumed: \fs99999999999 yields a billion here, which
        // textWord then bounds to 600.
        if (value <= MaxNumber)
            value = value * 10 + (m_data[m_pos] - '0');
        ++m_pos;
    }
    value = qMin(value, MaxNumber);
    // One space after a control word delimits it and is not text.
    if (m_pos < size && m_data[m_pos] == ' ')
        ++m_pos;
    word(name, hasParam, int(negative ? -value : value));
}

void Parser::controlSymbol(char c)
{
    // \* leaves m_ucSkip as it is.
    if (c == '*') {
        m_star = true;
        return;
    }
    if (c == '\'') {
        hexByte();
        return;
    }
    m_star = false;
    if (m_overflow > 0)
        return;
    if (st().dest != Dest::Text) {
        // Escaped backslashes and braces inside a font-table entry become part of the name.
        if (st().dest == Dest::FontTable && m_tableFont >= 0 && (c == '\\' || c == '{' || c == '}'))
            m_fonts[m_tableFont].nameBytes += c;
        return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    switch (c) {
    case '\\':
    case '{':
    case '}': appendByte(c); break;
    case '~': appendText(QString(QChar(0x00A0))); break;
    case '_': appendText(QString(QChar(0x2011))); break;
    case '\r':
    case '\n': endParagraph(); break;
    case '\t': appendText(QStringLiteral("\t")); break;
    default: break; // optional hyphen, index marks
    }
}

void Parser::hexByte()
{
    m_star = false;
    const qsizetype size = m_data.size();
    int value = 0;
    int digits = 0;
    // At most two hex digits are read: "\'4g" reads the single digit 4 and leaves 'g' as text.
    while (digits < 2 && m_pos < size) {
        const int h = hexValue(m_data[m_pos]);
        if (h < 0)
            break;
        value = value * 16 + h;
        ++digits;
        ++m_pos;
    }
    if (digits == 0 || m_overflow > 0)
        return;
    const char byte = char(value);
    switch (st().dest) {
    case Dest::Text:
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        appendByte(byte);
        break;
    case Dest::FontTable:
        // Escaped bytes join the font name until its ';'.
        if (m_tableFont >= 0 && !m_fonts[m_tableFont].closed)
            m_fonts[m_tableFont].nameBytes += byte;
        break;
    default: break;
    }
}

void Parser::binary(int count)
{
    // Bounded by the bytes left, and 0 for a negative count: \bin100 with 40 bytes left passes
    // over 40.
    const qsizetype n = qBound<qsizetype>(0, qsizetype(count), m_data.size() - m_pos);
    // The payload is always passed over, even in ignored groups or other destinations, so raw data
    // is never parsed as RTF; it is kept only in a picture that has not yet overflowed.
    if (st().dest == Dest::Picture && m_overflow == 0 && !m_pict.overflow) {
        if (m_pict.bytes.size() + n > m_limits.maxPictureBytes)
            m_pict.overflow = true;
        else
            m_pict.bytes += m_data.mid(m_pos, n);
    }
    m_pos += n;
}

void Parser::word(const QByteArray &name, bool hasParam, int param)
{
    // Captured and cleared at once, so \* applies to this word only.
    const bool star = m_star;
    m_star = false;
    // Handled before the overflow check so a payload inside ignored groups is still passed over.
    if (name == "bin") {
        binary(hasParam ? param : 0);
        return;
    }
    if (m_overflow > 0)
        return;
    State &s = st();
    switch (s.dest) {
    case Dest::Skip:
        if (name == "ud" && s.inUpr)
            s.dest = Dest::Text;
        return;
    case Dest::FontTable:
        // Each \fN starts a fresh entry, replacing any earlier entry of the same number.
        if (name == "f" && hasParam) {
            m_tableFont = param;
            m_fonts[param] = FontDef();
        } else if (name == "fcharset" && m_tableFont >= 0) {
            m_fonts[m_tableFont].codePage = charsetCodePage(param);
        } else if (name == "cpg" && m_tableFont >= 0 && param > 0) {
            m_fonts[m_tableFont].codePage = param;
        } else if (star) {
            s.dest = Dest::Skip; // alternative names, panose numbers
        }
        return;
    case Dest::ColorTable:
        // Components are clamped to 0 to 255 and taken into the table only at the next ';' by
        // addColor.
        if (name == "red")
            m_red = qBound(0, param, 255);
        else if (name == "green")
            m_green = qBound(0, param, 255);
        else if (name == "blue")
            m_blue = qBound(0, param, 255);
        else if (star)
            s.dest = Dest::Skip;
        return;
    case Dest::Picture:
        if (name == "jpegblip")
            m_pict.kind = PictKind::Jpeg;
        else if (name == "pngblip")
            m_pict.kind = PictKind::Png;
        else if (name == "picwgoal")
            m_pict.goalW = qBound(0, param, MaxTwips * 10);
        else if (name == "pichgoal")
            m_pict.goalH = qBound(0, param, MaxTwips * 10);
        else if (name == "picscalex")
            m_pict.scaleX = qBound(1, param, 1000);
        else if (name == "picscaley")
            m_pict.scaleY = qBound(1, param, 1000);
        else if (star)
            s.dest = Dest::Skip;
        return;
    case Dest::Text: break;
    }

    // Destinations.
    static const QSet<QByteArray> skipped = {
        "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
        "footerf", "footnote", "annotation", "filetbl", "revtbl", "listtable", "listoverridetable",
        "pgdsctbl", "rsidtbl", "nonshppict", "xmlnstbl", "themedata", "colorschememapping",
        "latentstyles", "datastore", "author", "operator", "title", "subject", "keywords", "doccomm",
        "comment", "company", "buptim", "creatim", "printim", "revtim", "fldinst", "pn", "pnseclvl",
        "template", "private"};
    // Groups whose content is read as ordinary text.
    static const QSet<QByteArray> passed = {"shppict", "fldrslt", "field", "ud", "result", "pntext", "listtext"};
    if (name == "fonttbl") {
        s.dest = Dest::FontTable;
        m_tableFont = -1;
        return;
    }
    if (name == "colortbl") {
        s.dest = Dest::ColorTable;
        m_red = m_green = m_blue = -1;
        return;
    }
    if (name == "pict") {
        s.dest = Dest::Picture;
        // Each \pict starts a fresh picture, discarding any that was being gathered.
        m_pict = Picture();
        return;
    }
    if (name == "upr") {
        // The plain-text copy of a Unicode group; the \ud copy inside is read.
        s.dest = Dest::Skip;
        s.inUpr = true;
        return;
    }
    if (skipped.contains(name)) {
        s.dest = Dest::Skip;
        return;
    }
    if (passed.contains(name))
        return;
    // A starred destination not listed above is skipped.
    if (star) {
        s.dest = Dest::Skip; // a destination we do not know
        return;
    }
    // Everything else is a formatting or special-character word; unknown ones fall through
    // textWord and change nothing.
    textWord(name, hasParam, param);
}

void Parser::textWord(const QByteArray &name, bool hasParam, int param)
{
    State &s = st();
    CharProps &c = s.chars;
    // A toggle without a parameter, or with a non-zero one, turns on: \b and \b1 on, \b0 off.
    const bool on = !hasParam || param != 0;
    // Control words count as one character while skipping a \u fallback; a
    // further \u (the second half of a surrogate pair) ends the fallback.
    if (name == "u")
        m_ucSkip = 0;
    // While a fallback is being skipped each control word counts as one character.
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (name == "par" || name == "sect" || name == "page")
        endParagraph();
    else if (name == "line")
        appendText(QString(QChar::LineSeparator));
    else if (name == "tab")
        appendText(QStringLiteral("\t"));
    else if (name == "cell" || name == "nestcell")
        ++m_pendingTabs;
    else if (name == "row") {
        m_pendingTabs = 0;
        endParagraph();
    } else if (name == "u" && hasParam) {
        int code = param < 0 ? param + 65536 : param;
        if (code <= 0 || code > 0xFFFF)
            code = 0xFFFD;
        appendText(QString(QChar(char16_t(code))));
        m_ucSkip = s.uc;
    } else if (name == "uc")
        s.uc = qBound(0, param, 16);
    else if (name == "ansicpg" && param > 0)
        m_docCodePage = param;
    else if (name == "mac")
        m_docCodePage = 10000;
    else if (name == "pc")
        m_docCodePage = 437;
    else if (name == "pca")
        m_docCodePage = 850;
    else if (name == "deff")
        m_defaultFont = param;
    else if (name == "plain")
        c = CharProps{.font = m_defaultFont};
    else if (name == "pard") {
        s.align = Qt::AlignLeft;
        s.li = s.ri = s.fi = s.sb = s.sa = 0;
    } else if (name == "b")
        c.bold = on;
    else if (name == "i")
        c.italic = on;
    else if (name == "ul" || name == "uld" || name == "uldb" || name == "ulw" || name == "uldash" || name == "ulth")
        c.underline = on;
    else if (name == "ulnone")
        c.underline = false;
    else if (name == "strike" || name == "striked")
        c.strike = on;
    else if (name == "v")
        c.hidden = on;
    else if (name == "super")
        c.vertical = 1;
    else if (name == "sub")
        c.vertical = -1;
    else if (name == "nosupersub")
        c.vertical = 0;
    else if (name == "fs")
        c.halfPoints = qBound(2, hasParam ? param : 24, 600);
    else if (name == "f")
        c.font = param;
    else if (name == "cf")
        c.color = qMax(0, param);
    else if (name == "highlight" || name == "cb" || name == "chcbpat")
        c.highlight = qMax(0, param);
    else if (name == "ql")
        s.align = Qt::AlignLeft;
    else if (name == "qc")
        s.align = Qt::AlignHCenter;
    else if (name == "qr")
        s.align = Qt::AlignRight;
    else if (name == "qj")
        s.align = Qt::AlignJustify;
    else if (name == "li")
        s.li = qBound(-MaxTwips, param, MaxTwips);
    else if (name == "ri")
        s.ri = qBound(-MaxTwips, param, MaxTwips);
    else if (name == "fi")
        s.fi = qBound(-MaxTwips, param, MaxTwips);
    else if (name == "sb")
        s.sb = qBound(0, param, MaxTwips);
    else if (name == "sa")
        s.sa = qBound(0, param, MaxTwips);
    else if (name == "emdash")
        appendText(QString(QChar(0x2014)));
    else if (name == "endash")
        appendText(QString(QChar(0x2013)));
    else if (name == "bullet")
        appendText(QString(QChar(0x2022)));
    else if (name == "lquote")
        appendText(QString(QChar(0x2018)));
    else if (name == "rquote")
        appendText(QString(QChar(0x2019)));
    else if (name == "ldblquote")
        appendText(QString(QChar(0x201C)));
    else if (name == "rdblquote")
        appendText(QString(QChar(0x201D)));
    else if (name == "emspace" || name == "enspace" || name == "qmspace")
        appendText(QStringLiteral(" "));
}

void Parser::textByte(char c)
{
    if (m_overflow > 0)
        return;
    switch (st().dest) {
    // Only the Text destination leaves the switch; the others consume the byte and return.
    case Dest::Text:
        break;
    case Dest::Picture: {
        const int h = hexValue(c);
        if (h < 0 || m_pict.overflow)
            return;
        // Two hex digits make one byte; characters between them that are not hex are ignored, so
        // "4\n1" gives 0x41.
        if (m_pict.nibble < 0) {
            m_pict.nibble = h;
            return;
        }
        // Checked before appending: the first byte over maxPictureBytes sets overflow and the
        // whole picture is later dropped.
        if (m_pict.bytes.size() >= m_limits.maxPictureBytes) {
            m_pict.overflow = true;
            return;
        }
        m_pict.bytes += char(m_pict.nibble * 16 + h);
        m_pict.nibble = -1;
        return;
    }
    case Dest::FontTable:
        if (m_tableFont >= 0) {
            FontDef &font = m_fonts[m_tableFont];
            // ';' ends the name; bytes after it until the next \f are ignored.
            if (c == ';')
                font.closed = true;
            else if (!font.closed)
                font.nameBytes += c;
        }
        return;
    case Dest::ColorTable:
        // Each ';' ends one colour entry; an empty first entry becomes the invalid "auto" colour
        // at index 0.
        if (c == ';')
            addColor();
        return;
    case Dest::Skip: return;
    }
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (c == '\t') {
        appendText(QStringLiteral("\t"));
        return;
    }
    // m_pos is already past the lead byte; its continuation bytes are taken with it, so E4 B8 AD
    // appends three bytes as one character.
    if (uchar(c) >= 0x80 && m_utf8Raw) {
        // One UTF-8 character: the lead byte and its continuation bytes.
        qsizetype end = m_pos;
        while (end < m_data.size() && (uchar(m_data[end]) & 0xC0) == 0x80)
            ++end;
        appendText(QString::fromUtf8(m_data.constData() + m_pos - 1, end - m_pos + 1));
        m_pos = end;
        return;
    }
    appendByte(c);
}

void Parser::addColor()
{
    // No component gives an invalid colour, which charFormat never applies; missing components of
    // a partial entry read 0.
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colors.append(QColor()); // "auto"
    else
        m_colors.append(QColor(qMax(0, m_red), qMax(0, m_green), qMax(0, m_blue)));
    m_red = m_green = m_blue = -1;
}

void Parser::beforeContent()
{
    if (m_pendingTabs > 0) {
        const int tabs = m_pendingTabs;
        m_pendingTabs = 0;
        // Two owed \cell words give two tabs before the content.
        appendText(QString(tabs, QLatin1Char('\t')));
    }
}

void Parser::ensureFormat()
{
    // A run ends only when content arrives under different properties, not when the properties
    // change.
    if (m_runProps == st().chars)
        return;
    flushRun();
    m_runProps = st().chars;
}

void Parser::appendText(const QString &text)
{
    beforeContent();
    ensureFormat();
    // Pending bytes are decoded first, so the text keeps its order.
    flushBytes();
    m_text += text;
}

void Parser::appendByte(char c)
{
    beforeContent();
    ensureFormat();
    const int codePage = currentCodePage();
    // A change of code page decodes the bytes gathered under the previous one.
    if (!m_bytes.isEmpty() && codePage != m_bytesCodePage)
        flushBytes();
    // ASCII goes straight into the text only when no bytes are pending; otherwise it joins them,
    // so a double-byte character whose second byte is below 0x80 is decoded whole.
    if (m_bytes.isEmpty() && uchar(c) < 0x80) {
        m_text += QLatin1Char(c); // ASCII reads alike in every code page
        return;
    }
    m_bytesCodePage = codePage;
    m_bytes += c;
}

void Parser::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_text += codePageToUnicode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
}

void Parser::flushRun()
{
    flushBytes();
    if (m_text.isEmpty())
        return;
    // A hidden run is flushed but inserted nowhere.
    if (!m_runProps.hidden)
        m_cursor.insertText(m_text, charFormat(m_runProps));
    m_text.clear();
}

void Parser::applyBlockFormat()
{
    const State &s = st();
    QTextBlockFormat format;
    format.setAlignment(s.align);
    // Twips to pixels: \li1440 gives a 96-pixel left margin.
    format.setLeftMargin(s.li / TwipsPerPixel);
    format.setRightMargin(s.ri / TwipsPerPixel);
    format.setTextIndent(s.fi / TwipsPerPixel);
    format.setTopMargin(s.sb / TwipsPerPixel);
    format.setBottomMargin(s.sa / TwipsPerPixel);
    // Applied just before insertBlock, so a paragraph takes the properties in force at its end.
    m_cursor.setBlockFormat(format);
}

void Parser::endParagraph()
{
    m_pendingTabs = 0;
    flushRun();
    applyBlockFormat();
    m_cursor.insertBlock();
}

int Parser::currentCodePage()
{
    // The run's font or else the default; an unknown font or one without a code page reads in the
    // document's.
    const int font = st().chars.font >= 0 ? st().chars.font : m_defaultFont;
    const auto it = m_fonts.constFind(font);
    if (it != m_fonts.constEnd() && it->codePage > 0)
        return it->codePage;
    return m_docCodePage;
}

QString Parser::fontName(int index)
{
    auto it = m_fonts.find(index);
    if (it == m_fonts.end())
        return {};
    // Decoded once, at first use, with the code page known by then.
    if (!it->decoded) {
        it->decoded = true;
        it->name = codePageToUnicode(it->codePage > 0 ? it->codePage : m_docCodePage, it->nameBytes).trimmed();
    }
    return it->name;
}

QTextCharFormat Parser::charFormat(const CharProps &p)
{
    QTextCharFormat format;
    const QString family = fontName(p.font >= 0 ? p.font : m_defaultFont);
    if (!family.isEmpty())
        format.setFontFamilies({family});
    // 24 half-points give 12 points.
    format.setFontPointSize(p.halfPoints / 2.0);
    format.setFontWeight(p.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(p.italic);
    format.setFontUnderline(p.underline);
    format.setFontStrikeOut(p.strike);
    if (p.vertical != 0)
        format.setVerticalAlignment(p.vertical > 0 ? QTextCharFormat::AlignSuperScript
                                                   : QTextCharFormat::AlignSubScript);
    // Index 0, indices past the table and auto entries set no colour.
    if (p.color > 0 && p.color < m_colors.size() && m_colors[p.color].isValid())
        format.setForeground(m_colors[p.color]);
    if (p.highlight > 0 && p.highlight < m_colors.size() && m_colors[p.highlight].isValid())
        format.setBackground(m_colors[p.highlight]);
    return format;
}

void Parser::finishPicture()
{
    // m_pict is reset so the next picture starts clean.
    Picture pict = std::move(m_pict);
    m_pict = Picture();
    // Dropped when it had no known kind, overflowed, held no bytes, or ended inside ignored
    // groups.
    if (pict.kind == PictKind::None || pict.overflow || pict.bytes.isEmpty() || m_overflow > 0)
        return;
    // Counted before decoding, decoded or not: a picture that fails late (a
    // JPEG of many scans) costs its work all the same.
    if (m_budget.admit(pictureCost(pict.bytes)) != PictureBudget::Admitted)
        return;
    // The decoder the reader was given, under the reader's limits.
    const QImage image = m_decoder(pict.bytes, m_limits);
    if (image.isNull())
        return;

    // A goal in twips becomes pixels, else the image's own size; then scaled and clamped: picwgoal
    // 3000 gives 200 pixels, and picscalex 50 makes it 100.
    double w = pict.goalW > 0 ? pict.goalW / TwipsPerPixel : image.width();
    double h = pict.goalH > 0 ? pict.goalH / TwipsPerPixel : image.height();
    w = qBound(1.0, w * pict.scaleX / 100.0, double(m_limits.maxPictureSide));
    h = qBound(1.0, h * pict.scaleY / 100.0, double(m_limits.maxPictureSide));

    // Each picture gets its own name within this document, under which its image is stored as a
    // resource.
    const QUrl url(QStringLiteral("rtfpict:%1").arg(++m_pictures));
    m_doc->addResource(QTextDocument::ImageResource, url, image);
    // Owed tabs and the current run are written first, so the picture lands after them.
    beforeContent();
    ensureFormat();
    flushRun();
    QTextImageFormat format;
    format.setName(url.toString());
    format.setWidth(w);
    format.setHeight(h);
    m_cursor.insertImage(format);
}

} // namespace

void RtfReader::read(const QByteArray &rtf, QTextDocument *document) const
{
    // A new parser per read: nothing carries from one document to the next.
    Parser(rtf, document, m_limits, m_decoder).run();
}

QImage RtfReader::decodePicture(const QByteArray &bytes, const Limits &limits)
{
    // A JPEG goes to decodeJpeg; any other data goes through QImageReader, which detects the
    // format itself.
    const qint64 pixels = limits.maxPicturePixels;
    if (bytes.startsWith("\xFF\xD8"))
        return decodeJpeg(bytes, limits.maxPictureSide, pixels);
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // The size comes from the header before any pixels are allocated; an unreadable header gives a
    // null image.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > limits.maxPictureSide || size.height() > limits.maxPictureSide
        || qint64(size.width()) * size.height() > pixels)
        return {};
    // The limit is in megabytes at four bytes a pixel: 16,777,216 pixels allow 65 MB, and never
    // more than 1024.
    reader.setAllocationLimit(int(qMin<qint64>(pixels * 4 / (1024 * 1024) + 1, 1024)));
    return reader.read();
}

} // namespace platform
