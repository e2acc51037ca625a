// Tag and bit-level encoding of our demonstration movies.
#include "tools/movies/swf_writer.h"

#include <QBuffer>
#include <QSet>

#include <zlib.h>

#include <cmath>
#include <vector>

namespace {

// Little-endian writers; each keeps only the low bits of its argument.
void putU8(QByteArray &b, uint v) { b.append(char(v & 0xFF)); }
void putU16(QByteArray &b, uint v) { putU8(b, v); putU8(b, v >> 8); }
void putU32(QByteArray &b, quint32 v) { putU16(b, v & 0xFFFF); putU16(b, v >> 16); }

// Packs bit fields most significant bit first, appending a byte each time eight bits have
// collected.
class Bits {
public:
    void ub(quint32 v, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            m_cur = (m_cur << 1) | ((v >> i) & 1u);
            if (++m_used == 8)
                flush();
        }
    }
    // Writes the low n bits of the two's-complement value, so −3 in 4 bits becomes 1101.
    void sb(qint32 v, int n) { ub(quint32(v) & (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1)), n); }
    // Smallest signed width that holds every value, at least 1. For 12800 (640 pixels in twips),
    // 14 bits hold only up to 8191, so 15 is returned.
    static int signedBits(std::initializer_list<qint32> values)
    {
        int n = 1;
        for (qint32 v : values) {
            int need = 1;
            while (need < 32 && (v < -(qint64(1) << (need - 1)) || v >= (qint64(1) << (need - 1))))
                ++need;
            n = std::max(n, need);
        }
        return n;
    }
    // Pads the last partial byte with zero bits before returning the bytes.
    QByteArray take()
    {
        if (m_used)
            ub(0, 8 - m_used);
        return m_out;
    }

private:
    void flush() { m_out.append(char(m_cur)); m_cur = 0; m_used = 0; }
    QByteArray m_out;
    uint m_cur = 0;
    int m_used = 0;
};

// A 5-bit width, then four values at that width; the 640×480 stage (12800×9600 twips) takes 15
// bits each, which is 65 bits padded to 9 bytes.
QByteArray rect(qint32 xmin, qint32 xmax, qint32 ymin, qint32 ymax)
{
    Bits b;
    const int n = Bits::signedBits({xmin, xmax, ymin, ymax});
    b.ub(quint32(n), 5);
    b.sb(xmin, n); b.sb(xmax, n); b.sb(ymin, n); b.sb(ymax, n);
    return b.take();
}

// Scale goes as 16.16 fixed point on both axes (20.0 becomes 1310720) and only when not 1.
// Rotation is never set, and a zero translation writes a 0 width and no values.
void matrixBits(Bits &b, double scale, qint32 tx, qint32 ty)
{
    if (scale != 1.0) {
        const qint32 s = qint32(std::lround(scale * 65536));
        const int n = Bits::signedBits({s});
        b.ub(1, 1); b.ub(quint32(n), 5); b.sb(s, n); b.sb(s, n);
    } else {
        b.ub(0, 1);
    }
    b.ub(0, 1); // no rotation
    const int n = (tx == 0 && ty == 0) ? 0 : Bits::signedBits({tx, ty});
    b.ub(quint32(n), 5);
    if (n) { b.sb(tx, n); b.sb(ty, n); }
}

QByteArray matrix(double scale, qint32 tx, qint32 ty)
{
    Bits b;
    matrixBits(b, scale, tx, ty);
    return b.take();
}

// Compresses at zlib level 9 into a buffer sized by compressBound, then trims it to the size
// compress2 reports.
QByteArray deflate(const QByteArray &raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
              uLong(raw.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

} // namespace

SwfWriter::SwfWriter(QSize stage, double frameRate, int version)
    : m_stage(stage), m_rate(frameRate), m_version(version)
{
}

void SwfWriter::rawTag(int code, const QByteArray &body)
{
    // The short header packs code << 6 with a length under 63. Otherwise 0x3F marks a 32-bit
    // length that follows. Codes 20, 21 and 36 always take the long form, and an empty showFrame
    // tag becomes 0x0040.
    if (body.size() < 0x3F && code != 20 && code != 21 && code != 36) {
        putU16(m_tags, uint(code << 6) | uint(body.size()));
    } else {
        putU16(m_tags, uint(code << 6) | 0x3F);
        putU32(m_tags, quint32(body.size()));
    }
    m_tags.append(body);
}

void SwfWriter::setBackground(const QColor &colour)
{
    QByteArray b;
    putU8(b, uint(colour.red())); putU8(b, uint(colour.green())); putU8(b, uint(colour.blue()));
    rawTag(9, b);
}

int SwfWriter::defineJpeg(const QImage &image, int quality)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality);
    QByteArray b;
    // Character ids are shared by bitmaps and shapes and come from one counter, so every define
    // call takes the next id.
    const int id = m_nextId++;
    putU16(b, uint(id));
    b.append(jpeg);
    rawTag(21, b);
    return id;
}

int SwfWriter::defineLossless(const QImage &source, bool withAlpha)
{
    const QImage image = source.convertToFormat(withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    std::vector<QRgb> colours;
    QHash<QRgb, int> index;
    // Distinct colours are counted only until the 257th turns up, which is enough to choose the
    // format.
    for (int y = 0; y < h && colours.size() <= 256; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            if (!index.contains(line[x])) {
                index.insert(line[x], int(colours.size()));
                colours.push_back(line[x]);
                if (colours.size() > 256)
                    break;
            }
    }
    QByteArray b;
    const int id = m_nextId++;
    putU16(b, uint(id));
    QByteArray raw;
    auto putColour = [&](QRgb c) {
        if (withAlpha) {
            putU8(raw, uint(qAlpha(c))); putU8(raw, uint(qRed(c))); putU8(raw, uint(qGreen(c))); putU8(raw, uint(qBlue(c)));
        } else {
            putU8(raw, 0); putU8(raw, uint(qRed(c))); putU8(raw, uint(qGreen(c))); putU8(raw, uint(qBlue(c)));
        }
    };
    // For up to 256 colours: format 3 with a palette (RGB, plus alpha when withAlpha) and one
    // index byte per pixel. Each row is padded to a multiple of four bytes, so a width of 14 gives
    // 16 bytes. The palette count is stored minus one.
    if (colours.size() <= 256) {
        putU8(b, 3);
        putU16(b, uint(w)); putU16(b, uint(h));
        putU8(b, uint(colours.size() - 1));
        for (QRgb c : colours) {
            putU8(raw, uint(qRed(c))); putU8(raw, uint(qGreen(c))); putU8(raw, uint(qBlue(c)));
            if (withAlpha)
                putU8(raw, uint(qAlpha(c)));
        }
        const int stride = (w + 3) & ~3;
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < stride; ++x)
                putU8(raw, x < w ? uint(index.value(line[x])) : 0);
        }
    } else {
        putU8(b, 5);
        putU16(b, uint(w)); putU16(b, uint(h));
        for (int y = 0; y < h; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x)
                putColour(line[x]);
        }
    }
    b.append(deflate(raw));
    rawTag(withAlpha ? 36 : 20, b);
    return id;
}

int SwfWriter::defineBitmapShape(int bitmapId, QSize size)
{
    // Sizes are in twips, 20 per pixel, and the bitmap fill matrix scales by 20 so one bitmap
    // pixel covers one pixel of the shape.
    const qint32 w = size.width() * 20, h = size.height() * 20;
    QByteArray b;
    const int id = m_nextId++;
    putU16(b, uint(id));
    b.append(rect(0, w, 0, h));
    putU8(b, 1);    // one fill style
    putU8(b, 0x41); // clipped bitmap
    putU16(b, uint(bitmapId));
    b.append(matrix(20.0, 0, 0));
    putU8(b, 0);    // no line styles
    Bits s;
    s.ub(1, 4);     // fill bits
    s.ub(0, 4);     // line bits
    // Move to the origin with fill style 0 = 1, then the four sides.
    s.ub(0, 1); s.ub(0, 1); s.ub(0, 1); s.ub(0, 1); s.ub(1, 1); s.ub(1, 1);
    s.ub(1, 5); s.sb(0, 1); s.sb(0, 1);
    s.ub(1, 1);
    // Straight edges store their bit width minus 2 in 4 bits, so the width is at least 2. The
    // 12800-twip side takes 15 bits, stored as 13.
    auto edge = [&s](qint32 delta, bool vertical) {
        const int n = std::max(2, Bits::signedBits({delta}));
        s.ub(1, 1); s.ub(1, 1); s.ub(quint32(n - 2), 4);
        s.ub(0, 1); s.ub(vertical ? 1 : 0, 1);
        s.sb(delta, n);
    };
    edge(w, false);
    edge(h, true);
    edge(-w, false);
    edge(-h, true);
    s.ub(0, 6); // end of shape
    b.append(s.take());
    rawTag(2, b);
    return id;
}

// Flags 0x06 mean a character and a matrix are given; the position is converted to twips.
void SwfWriter::place(int depth, int characterId, QPoint pixels)
{
    QByteArray b;
    putU8(b, 0x06);
    putU16(b, uint(depth));
    putU16(b, uint(characterId));
    b.append(matrix(1.0, pixels.x() * 20, pixels.y() * 20));
    rawTag(26, b);
}

// Scale and rotate fields are always written here, with m12 and m21 as the rotate pair; the
// translation is dx and dy times 20, rounded.
void SwfWriter::place(int depth, int characterId, const QTransform &m)
{
    auto fixed = [](double v) { return qint32(std::lround(v * 65536)); };
    const qint32 sx = fixed(m.m11()), sy = fixed(m.m22()), r0 = fixed(m.m12()), r1 = fixed(m.m21());
    const qint32 tx = qint32(std::lround(m.dx() * 20)), ty = qint32(std::lround(m.dy() * 20));
    Bits b;
    int n = Bits::signedBits({sx, sy});
    b.ub(1, 1); b.ub(quint32(n), 5); b.sb(sx, n); b.sb(sy, n);
    n = Bits::signedBits({r0, r1});
    b.ub(1, 1); b.ub(quint32(n), 5); b.sb(r0, n); b.sb(r1, n);
    n = Bits::signedBits({tx, ty});
    b.ub(quint32(n), 5); b.sb(tx, n); b.sb(ty, n);
    QByteArray body;
    putU8(body, 0x06);
    putU16(body, uint(depth));
    putU16(body, uint(characterId));
    body.append(b.take());
    rawTag(26, body);
}

// Flags 0x03 (move and character) swap the character at the depth while keeping its matrix.
void SwfWriter::replace(int depth, int characterId)
{
    QByteArray b;
    putU8(b, 0x03);
    putU16(b, uint(depth));
    putU16(b, uint(characterId));
    rawTag(26, b);
}

// Flags 0x05 (move and matrix) only reposition what is already at the depth.
void SwfWriter::move(int depth, QPoint pixels)
{
    QByteArray b;
    putU8(b, 0x05);
    putU16(b, uint(depth));
    b.append(matrix(1.0, pixels.x() * 20, pixels.y() * 20));
    rawTag(26, b);
}

void SwfWriter::remove(int depth)
{
    QByteArray b;
    putU16(b, uint(depth));
    rawTag(28, b);
}

void SwfWriter::showFrame()
{
    // Each frame is an empty tag, and the count goes into the header written by finish.
    rawTag(1, {});
    ++m_frames;
}

// The frame rate is 8.8 fixed point, so 5.0 is stored as 1280. The length field is the
// uncompressed size (body plus the 8 bytes of signature, version and length), and with compression
// only the part after those 8 bytes is deflated.
QByteArray SwfWriter::finish(bool compress)
{
    QByteArray body = rect(0, m_stage.width() * 20, 0, m_stage.height() * 20);
    putU16(body, uint(std::lround(m_rate * 256)));
    putU16(body, uint(m_frames));
    body.append(m_tags);
    putU16(body, 0); // End
    QByteArray file(compress ? "CWS" : "FWS");
    putU8(file, uint(m_version));
    putU32(file, quint32(body.size() + 8));
    file.append(compress ? deflate(body) : body);
    return file;
}
