// Reader of our demonstration movies: header, bounded decompression, the tags
// our builder writes, and painting of one frame. Everything read is checked
// against the data left and the limits in swf.h; the budgets there are checked
// once the movie is read, before it can play.
#include "platform/movie/swf.h"

#include "platform/core/error.h"
#include "platform/doc/jpeg.h"
#include "platform/doc/page_pictures.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform::swf {
namespace {

// Tag codes as they sit in the upper ten bits of each tag header; any code not listed here is
// counted in m_skipped and passed over whole.
enum Tag {
    TagEnd = 0,
    TagShowFrame = 1,
    TagDefineShape = 2,
    TagRemoveObject = 5,
    TagSetBackgroundColor = 9,
    TagDefineBitsLossless = 20,
    TagDefineBitsJPEG2 = 21,
    TagDefineShape2 = 22,
    TagPlaceObject2 = 26,
    TagRemoveObject2 = 28,
    TagDefineShape3 = 32,
    TagDefineBitsLossless2 = 36,
};

// Inflates at most maxOut bytes; false when the stream is broken or longer.
// A stream that ends early gives what it held (truncated files still play).
bool inflateBounded(const char *data, qsizetype size, qsizetype maxOut, QByteArray *out, bool allowShort)
{
    out->clear();
    if (maxOut <= 0)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    // The output is sized to the limit first and inflate writes straight into it, so no more than
    // maxOut bytes are produced; it is cut back to total_out afterwards, so a false return may
    // still leave partial output.
    out->resize(maxOut);
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(size);
    zs.next_out = reinterpret_cast<Bytef *>(out->data());
    zs.avail_out = uInt(maxOut);
    // One call with Z_FINISH and all the input: inflate either reaches the stream end, fills the
    // output (Z_BUF_ERROR with avail_out 0), or runs out of input.
    int rc = inflate(&zs, Z_FINISH);
    const qsizetype produced = qsizetype(zs.total_out);
    inflateEnd(&zs);
    out->resize(produced);
    if (rc == Z_STREAM_END)
        return true;
    // Output full before the stream end means the stream holds more than maxOut; only callers that
    // allow short get the first maxOut bytes.
    if (rc == Z_BUF_ERROR && zs.avail_out == 0) // more data than allowed
        return allowShort;
    // Input used up before the end is accepted only when allowShort is set and something came out;
    // any other code, such as a data error, fails.
    return allowShort && produced > 0 && (rc == Z_BUF_ERROR || rc == Z_OK);
}

// Little-endian byte reader with a bit cursor for packed fields. The first read past the end
// clears m_ok and moves the position to the end, so each later read also fails and returns 0;
// callers read several fields and check ok() once.
class Reader {
public:
    Reader(const char *data, qsizetype size) : m_data(reinterpret_cast<const uchar *>(data)), m_size(size) {}

    bool ok() const { return m_ok; }
    qsizetype pos() const { return m_pos; }
    // Reports 0 after a failure, so loops that test left() stop there.
    qsizetype left() const { return m_ok ? m_size - m_pos : 0; }

    uint u8()
    {
        // Byte reads drop any partly read byte left by bit reads; align only clears m_bit because
        // m_pos already points past that byte.
        align();
        if (m_pos + 1 > m_size) return fail();
        return m_data[m_pos++];
    }
    uint u16()
    {
        align();
        if (m_pos + 2 > m_size) return fail();
        // Little-endian: bytes 0x34 then 0x12 give 0x1234.
        uint v = m_data[m_pos] | (uint(m_data[m_pos + 1]) << 8);
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        align();
        if (m_pos + 4 > m_size) return fail();
        quint32 v = m_data[m_pos] | (quint32(m_data[m_pos + 1]) << 8) | (quint32(m_data[m_pos + 2]) << 16)
                    | (quint32(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return v;
    }
    QByteArray bytes(qsizetype n)
    {
        align();
        // A negative count or one past the end fails and gives an empty array.
        if (n < 0 || m_pos + n > m_size) { fail(); return {}; }
        QByteArray b(reinterpret_cast<const char *>(m_data + m_pos), n);
        m_pos += n;
        return b;
    }
    // Points at m_pos, which after bit reads is already past the partly read byte; used to hand
    // the rest of a tag to zlib without copying.
    const char *here() const { return reinterpret_cast<const char *>(m_data + m_pos); }
    void skip(qsizetype n)
    {
        align();
        if (n < 0 || m_pos + n > m_size) { fail(); return; }
        m_pos += n;
    }

    // Bits are taken most significant first, loading a byte when the current one is used up: from
    // byte 0xA0 (1010 0000), ub(3) gives 5 and leaves five bits.
    quint32 ub(int bits)
    {
        quint32 v = 0;
        for (int i = 0; i < bits; ++i) {
            if (m_bit == 0) {
                if (m_pos >= m_size) return fail();
                m_cur = m_data[m_pos++];
                m_bit = 8;
            }
            --m_bit;
            v = (v << 1) | ((m_cur >> m_bit) & 1u);
        }
        return v;
    }
    qint32 sb(int bits)
    {
        if (bits == 0) return 0;
        quint32 v = ub(bits);
        // Sign extension from the top bit read: five bits 11110 (30) become -2.
        if (bits < 32 && (v & (1u << (bits - 1))))
            v |= ~((1u << bits) - 1);
        return qint32(v);
    }
    // 16.16 fixed point: a field holding 0x10000 gives 1.0.
    double fb(int bits) { return sb(bits) / 65536.0; }
    void align() { m_bit = 0; }

    // A 5-bit width, then four signed fields of that width in the order xmin, xmax, ymin, ymax,
    // then byte alignment; values are in twentieths of a pixel, as readMovie divides by 20.
    QRectF rect()
    {
        const int n = int(ub(5));
        const qint32 xmin = sb(n), xmax = sb(n), ymin = sb(n), ymax = sb(n);
        align();
        return QRectF(QPointF(xmin, ymin), QPointF(xmax, ymax));
    }
    // The scale pair and the rotate/skew pair each sit behind a one-bit flag with their own 5-bit
    // width; the translation is always present and stays in twentieths of a pixel, scaled later by
    // the stage transform.
    QTransform matrix()
    {
        double sx = 1, sy = 1, r0 = 0, r1 = 0;
        if (ub(1)) {
            const int n = int(ub(5));
            sx = fb(n);
            sy = fb(n);
        }
        if (ub(1)) {
            const int n = int(ub(5));
            r0 = fb(n);
            r1 = fb(n);
        }
        const int n = int(ub(5));
        const double tx = sb(n), ty = sb(n);
        align();
        // QTransform takes m11, m12, m21, m22, dx, dy, so r0 and r1 land in the off-diagonal
        // cells.
        return QTransform(sx, r0, r1, sy, tx, ty);
    }

private:
    // Returns 0 so the readers can write return fail(); moving to the end makes here() point past
    // the data.
    uint fail() { m_ok = false; m_pos = m_size; return 0; }
    const uchar *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    uint m_cur = 0;
    int m_bit = 0;
    bool m_ok = true;
};

bool bitmapSizeAllowed(qint64 w, qint64 h)
{
    // qint64 keeps w * h from overflowing; zero or negative sides are refused before the limits.
    return w > 0 && h > 0 && w <= MaxBitmapSide && h <= MaxBitmapSide && w * h <= MaxBitmapPixels;
}

// r reads one tag from its start, so end is that tag's length and the caller has already read the
// bitmap id. Format 3 is a colour table with one index byte per pixel, 4 is two bytes per pixel
// with 5-bit channels, 5 is four bytes per pixel; other formats give a null image.
QImage readLossless(Reader &r, qsizetype end, bool withAlpha, PictureBudget &budget)
{
    const uint format = r.u8();
    const int w = int(r.u16());
    const int h = int(r.u16());
    if (!r.ok() || !bitmapSizeAllowed(w, h))
        return {};
    // Counted before inflating: data that ends short costs its time too.
    if (budget.admit(PictureCost{"lossless", QSize(w, h), 0}) != PictureBudget::Admitted)
        return {};
    QByteArray pixels;
    if (format == 3) {
        const int colours = int(r.u8()) + 1;
        const int entry = withAlpha ? 4 : 3;
        // Index rows are padded to four bytes: w = 5 gives a stride of 8.
        const qsizetype stride = (w + 3) & ~3;
        // Table then rows: 256 colours with alpha and a 5 x 2 image expect 1024 + 16 = 1040 bytes;
        // colours runs from 1 to 256.
        const qsizetype expect = qsizetype(colours) * entry + stride * h;
        // The data runs to the tag's end and must inflate to exactly the expected size, short or
        // long giving a null image.
        if (!r.ok() || !inflateBounded(r.here(), end - r.pos(), expect, &pixels, false) || pixels.size() != expect)
            return {};
        const uchar *p = reinterpret_cast<const uchar *>(pixels.constData());
        // 256 entries so any index byte is in range, even past the colours given; unused entries
        // are zero.
        std::vector<QRgb> table(256, qRgba(0, 0, 0, 0));
        for (int i = 0; i < colours; ++i) {
            const uchar *e = p + i * entry;
            table[std::size_t(i)] = withAlpha ? qRgba(e[0], e[1], e[2], e[3]) : qRgb(e[0], e[1], e[2]);
        }
        QImage img(w, h, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        const uchar *rows = p + qsizetype(colours) * entry;
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = table[rows[y * stride + x]];
        }
        return img;
    }
    if (format == 4) {
        // Two bytes per pixel, rows padded to four: w = 3 gives 6 bytes, rounded to 8.
        const qsizetype stride = (qsizetype(w) * 2 + 3) & ~3;
        const qsizetype expect = stride * h;
        if (!inflateBounded(r.here(), end - r.pos(), expect, &pixels, false) || pixels.size() != expect)
            return {};
        const uchar *p = reinterpret_cast<const uchar *>(pixels.constData());
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // The pixel is read high byte first; red, green and blue are five bits each from
                // bit 10 down, scaled so 31 gives 255 and 16 gives 131.
                const uint v = (uint(p[y * stride + 2 * x]) << 8) | p[y * stride + 2 * x + 1];
                line[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
            }
        }
        return img;
    }
    if (format == 5) {
        // Rows here are not padded: w * h * 4 bytes, alpha (or an unused byte) first, then red,
        // green, blue.
        const qsizetype expect = qsizetype(w) * h * 4;
        if (!inflateBounded(r.here(), end - r.pos(), expect, &pixels, false) || pixels.size() != expect)
            return {};
        const uchar *p = reinterpret_cast<const uchar *>(pixels.constData());
        QImage img(w, h, withAlpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const uchar *e = p + (qsizetype(y) * w + x) * 4;
                if (withAlpha) {
                    // Stored premultiplied; a colour above its alpha is clamped.
                    const uint a = e[0];
                    // The image format is premultiplied, so values are stored as read after the
                    // clamp: alpha 128 with red 200 keeps red 128.
                    line[x] = qRgba(std::min<uint>(e[1], a), std::min<uint>(e[2], a), std::min<uint>(e[3], a), a);
                } else {
                    line[x] = qRgb(e[1], e[2], e[3]);
                }
            }
        }
        return img;
    }
    return {};
}

// A shape our way: its bounds and its first bitmap or solid fill. The shape
// records are not read: every shape we play is the rectangle of its bounds.
bool readShape(Reader &r, int tag, Shape *shape)
{
    // Bounds are read first; a fill count byte of 0xFF is followed by a 16-bit count, except in
    // the first shape tag.
    shape->bounds = r.rect();
    uint count = r.u8();
    if (count == 0xFF && tag != TagDefineShape)
        count = r.u16();
    bool found = false;
    for (uint i = 0; i < count && r.ok(); ++i) {
        const uint type = r.u8();
        if (type == 0x00) {
            const uint red = r.u8(), green = r.u8(), blue = r.u8();
            // Solid fills carry alpha only in the third shape tag; the others are opaque.
            const uint alpha = tag == TagDefineShape3 ? r.u8() : 255;
            // Only the first fill is kept, but later fills are still read so a broken one still
            // fails the shape.
            if (!found) {
                shape->colour = QColor(int(red), int(green), int(blue), int(alpha));
                shape->bitmapId = -1;
                found = true;
            }
        } else if (type >= 0x40 && type <= 0x43) {
            const int id = int(r.u16());
            const QTransform m = r.matrix();
            if (!found) {
                shape->bitmapId = id;
                shape->fillMatrix = m;
                found = true;
            }
        } else {
            return false; // gradients and the like are not ours
        }
    }
    // At least one fill is needed, and isValid needs a positive width and height; a shape refused
    // here is not stored.
    return r.ok() && found && shape->bounds.isValid();
}

// Stage pixels one placed object paints: its shape's bounds, and for a bitmap
// fill the bitmap's own rectangle too, as placed, clipped to the stage.
qint64 placementPaint(const Placement &placement, const std::map<int, Shape> &shapes,
                      const std::map<int, QImage> &bitmaps, const QTransform &stage, const QRectF &stagePixels)
{
    // An id with no shape, or below with no bitmap, still costs the per-object set-up.
    auto shape = shapes.find(placement.characterId);
    if (shape == shapes.end())
        return PlacementPaintPixels;
    const Shape &s = shape->second;
    // Placement matrix first, then the stage transform: shape space to stage pixels, as render
    // does.
    const QTransform toStage = placement.matrix * stage;
    QRectF covered = toStage.mapRect(s.bounds) & stagePixels;
    if (s.bitmapId >= 0) {
        auto bitmap = bitmaps.find(s.bitmapId);
        if (bitmap == bitmaps.end())
            return PlacementPaintPixels;
        // A bitmap fill paints only where the bitmap lands inside the clipped bounds, so the
        // covered area is cut to it.
        covered &= (s.fillMatrix * toStage).mapRect(QRectF(QPointF(0, 0), QSizeF(bitmap->second.size())));
    }
    // Nothing covered (off the stage, or a flattened matrix) leaves the set-up;
    // else the area rounded out to whole pixels, at most the whole stage.
    if (covered.isEmpty())
        return PlacementPaintPixels;
    // One extra pixel per side for partial edge pixels: 10.2 x 3 covered costs (11 + 1) * (3 + 1)
    // = 48.
    const double area = (std::ceil(covered.width()) + 1) * (std::ceil(covered.height()) + 1);
    const double whole = stagePixels.width() * stagePixels.height();
    // A non-finite area from an extreme matrix counts as the whole stage.
    return PlacementPaintPixels + qint64(std::isfinite(area) ? std::min(area, whole) : whole);
}

} // namespace

// Checks the header, inflates or views the body, reads tags into shapes, bitmaps and a list of
// display changes with each frame's end, then prices every frame. A refusal returns a Movie
// holding only the message, not valid.
Movie readMovie(const QByteArray &data)
{
    Movie movie;
    // A refused movie keeps nothing of what was read.
    auto failWith = [](const QString &message) {
        Movie refused;
        refused.m_error = message;
        return refused;
    };
    // Eight header bytes: three signature bytes, the version, and the file length as a
    // little-endian 32-bit value.
    if (data.size() < 8)
        return failWith(QStringLiteral("文件太短，不是 Flash 影片。"));
    const QByteArray signature = data.left(3);
    if (signature != "FWS" && signature != "CWS")
        return failWith(QStringLiteral("这不是 Flash 影片。"));
    movie.m_version = uchar(data[3]);
    movie.m_compressed = signature == "CWS";
    const quint32 declared = uchar(data[4]) | (quint32(uchar(data[5])) << 8) | (quint32(uchar(data[6])) << 16)
                             | (quint32(uchar(data[7])) << 24);
    // The declared length counts the eight header bytes, so less than 8 cannot be a movie.
    if (declared < 8 || declared > MaxFileSize)
        return failWith(QStringLiteral("影片头中的文件长度（%1 字节）不合理。").arg(declared));

    QByteArray body;
    if (movie.m_compressed) {
        // The body inflates to at most the declared length less 8, short allowed: declared 1000
        // gives up to 992 bytes.
        if (!inflateBounded(data.constData() + 8, data.size() - 8, qsizetype(declared) - 8, &body, true))
            return failWith(QStringLiteral("影片的压缩数据已损坏。"));
    } else {
        // The body is read in place: the file's bytes outlive the reading.
        body = QByteArray::fromRawData(data.constData() + 8, std::min(data.size(), qsizetype(declared)) - 8);
    }

    Reader r(body.constData(), body.size());
    // Stage rectangle, then the frame rate as 8.8 fixed point, then the declared frame count,
    // which frameCount does not use.
    movie.m_stage = r.rect();
    const uint rate = r.u16();
    movie.m_declaredFrames = int(r.u16());
    if (!r.ok())
        return failWith(QStringLiteral("影片头不完整。"));
    const double width = movie.m_stage.width() / 20.0, height = movie.m_stage.height() / 20.0;
    // Written negated so a NaN width or height is also refused; a stage of 12800 x 9600 twentieths
    // is 640 x 480.
    if (!(width >= 1 && height >= 1 && width <= MaxStageSide && height <= MaxStageSide
          && width * height <= double(MaxStagePixels)))
        return failWith(QStringLiteral("影片的画面尺寸不合理。"));
    movie.m_size = QSize(int(width + 0.5), int(height + 0.5));
    // Rate 0 gives 12; 0x1800 gives 24.0; others are clamped to 1 to 120.
    movie.m_frameRate = rate == 0 ? 12.0 : std::clamp(rate / 256.0, 1.0, 120.0);

    // The current object at each depth while tags are read; each change is recorded as a full
    // placement so any frame can be rebuilt by replay.
    std::map<int, Placement> display;
    bool ended = false;
    bool refused = false;
    const qint64 maxChanges = MaxDisplayListBytes / qint64(sizeof(DisplayChange));
    // Copies display[depth] after the caller has updated it; a removal records only the depth.
    // Past the cap the movie is refused rather than cut.
    auto change = [&](int depth, bool removed) {
        if (qint64(movie.m_changes.size()) >= maxChanges) {
            refused = true;
            return;
        }
        DisplayChange c;
        c.removed = removed;
        c.placement = removed ? Placement{depth, 0, QTransform()} : display[depth];
        movie.m_changes.push_back(c);
    };
    // Every decode counts, kept or not: the work is done either way. Every
    // bitmap tried counts its work, decoded or not.
    PictureBudget pictures({MaxBitmapSide, MaxBitmapPixels, std::numeric_limits<qint64>::max(), MaxDecodeWork});
    // Called once per bitmap tag, whether or not decoding happened. Every decoded image counts its
    // bytes, so a later bitmap with the same id replaces the image but both count.
    auto decoded = [&](int id, QImage img) {
        if (pictures.exhausted())
            refused = true;
        if (img.isNull())
            return;
        movie.m_bitmapBytes += img.sizeInBytes();
        if (movie.m_bitmapBytes > MaxBitmapBytes)
            refused = true;
        else
            movie.m_bitmaps[id] = std::move(img);
    };
    // Reading stops at End, on a refusal, or when fewer than two bytes remain for a header.
    while (!ended && !refused && r.left() >= 2) {
        // Upper ten bits are the code, lower six the length, 0x3F meaning a 32-bit length follows:
        // 0x0040 is ShowFrame with length 0.
        const uint head = r.u16();
        const int code = int(head >> 6);
        qsizetype length = head & 0x3F;
        if (length == 0x3F)
            length = qsizetype(r.u32());
        if (!r.ok() || length > r.left())
            break; // a truncated last tag ends the movie there
        const qsizetype start = r.pos();
        const qsizetype end = start + length;
        // Each tag gets its own reader bounded to its length, so its fields cannot run into the
        // next tag; r then skips the whole length however much t used.
        Reader t(r.here(), length);
        switch (code) {
        case TagEnd:
            ended = true;
            break;
        case TagShowFrame: {
            // Past MaxFrames reading stops and later frames are dropped.
            if (movie.frameCount() >= MaxFrames) {
                ended = true;
                break;
            }
            // A frame's end is the number of changes so far; frame f is the replay of changes 0 up
            // to that end.
            movie.m_frameEnds.push_back(movie.m_changes.size());
            break;
        }
        case TagSetBackgroundColor: {
            const uint red = t.u8(), green = t.u8(), blue = t.u8();
            if (t.ok())
                movie.m_background = QColor(int(red), int(green), int(blue));
            break;
        }
        case TagDefineBitsJPEG2: {
            const int id = int(t.u16());
            QByteArray jpeg = t.bytes(length - 2);
            if (jpeg.startsWith(QByteArray("\xFF\xD9\xFF\xD8", 4)))
                jpeg.remove(0, 4);
            // The budget admits the data before decoding; the decoder gets the side and pixel caps
            // too.
            QImage img = t.ok() && pictures.admit(pictureCost(jpeg)) == PictureBudget::Admitted
                ? decodeJpeg(jpeg, MaxBitmapSide, MaxBitmapPixels)
                : QImage();
            decoded(id, img.isNull() ? img : img.convertToFormat(QImage::Format_RGB32));
            break;
        }
        case TagDefineBitsLossless:
        case TagDefineBitsLossless2: {
            const int id = int(t.u16());
            // length serves as the end because t starts at this tag's first byte.
            decoded(id, t.ok() ? readLossless(t, length, code == TagDefineBitsLossless2, pictures) : QImage());
            break;
        }
        case TagDefineShape:
        case TagDefineShape2:
        case TagDefineShape3: {
            const int id = int(t.u16());
            Shape shape;
            // A shape that fails to read is not stored, so an earlier shape with the same id
            // stays.
            if (t.ok() && readShape(t, code, &shape))
                movie.m_shapes[id] = shape;
            break;
        }
        case TagPlaceObject2: {
            const uint flags = t.u8();
            const int depth = int(t.u16());
            // Only these three flag bits are read; fields announced by other bits are not.
            const bool move = flags & 0x01, hasCharacter = flags & 0x02, hasMatrix = flags & 0x04;
            const int id = hasCharacter ? int(t.u16()) : 0;
            const QTransform m = hasMatrix ? t.matrix() : QTransform();
            if (!t.ok())
                break;
            auto it = display.find(depth);
            // A character on an empty depth, or without the move flag, places a new object there;
            // the depth cap applies only to depths not yet used, and a missing matrix means
            // identity.
            if (hasCharacter && (!move || it == display.end())) {
                if (it == display.end() && int(display.size()) >= MaxDisplayDepths)
                    break;
                display[depth] = Placement{depth, id, m};
                change(depth, false);
            } else if (it != display.end() && (hasCharacter || hasMatrix)) {
                if (hasCharacter)
                    it->second.characterId = id;
                if (hasMatrix)
                    it->second.matrix = m;
                change(depth, false);
            }
            break;
        }
        case TagRemoveObject:
            // This tag carries a character id before the depth; it is read and dropped.
            t.u16();
            [[fallthrough]];
        case TagRemoveObject2: {
            const int depth = int(t.u16());
            // Removing an empty depth records nothing.
            if (t.ok() && display.erase(depth))
                change(depth, true);
            break;
        }
        default:
            ++movie.m_skipped;
            break;
        }
        r.skip(end - start);
    }
    // The message follows the first cause found: decode work, then bitmap bytes, then the change
    // count.
    if (refused) {
        if (pictures.exhausted())
            return failWith(QStringLiteral("影片中的图片解码起来太费时，打开影片时程序会停止响应。"));
        if (movie.m_bitmapBytes > MaxBitmapBytes)
            return failWith(QStringLiteral("影片中的图片解码后超过 %1 MB，内存不够用。").arg(MaxBitmapBytes >> 20));
        return failWith(QStringLiteral("影片的画面变化太多，超过 %1 处。").arg(maxChanges));
    }

    // displayListBytes counts capacity, so the spare room is given back.
    movie.m_changes.shrink_to_fit();
    movie.m_frameEnds.shrink_to_fit();

    // What each frame will cost to paint, with the shapes and bitmaps as they
    // stand at the end (as painting finds them): the stage, then every placed
    // object.
    const QRectF stagePixels(QPointF(0, 0), QSizeF(movie.m_size));
    const QTransform stage = movie.stageTransform();
    // The lesser of the per-frame limit and the per-second limit spread over the frame rate.
    const qint64 budget = std::min<qint64>(MaxFramePaintPixels, qint64(MaxPaintPixelsPerSecond / movie.m_frameRate));
    // Cost of each depth now on stage; frameCost is their sum, kept up to date change by change
    // instead of re-priced per frame.
    std::map<int, qint64> painted;
    qint64 frameCost = 0;
    std::size_t next = 0;
    for (int f = 0; f < movie.frameCount(); ++f) {
        for (; next < movie.m_frameEnds[std::size_t(f)]; ++next) {
            const DisplayChange &c = movie.m_changes[next];
            auto old = painted.find(c.placement.depth);
            if (old != painted.end()) {
                frameCost -= old->second;
                painted.erase(old);
            }
            if (!c.removed) {
                const qint64 cost = placementPaint(c.placement, movie.m_shapes, movie.m_bitmaps, stage, stagePixels);
                painted[c.placement.depth] = cost;
                frameCost += cost;
            }
        }
        // The background costs a quarter of the stage: 640 x 480 gives 76800, plus the objects.
        const qint64 total = qint64(stagePixels.width() * stagePixels.height()) / 4 + frameCost;
        // The dearest frame is kept for the player's pacing.
        movie.m_maxFramePaint = std::max(movie.m_maxFramePaint, total);
        // The first frame over budget refuses the whole movie.
        if (total > budget)
            return failWith(QStringLiteral("影片第 %1 帧要画的内容太多（%2 万像素，每帧最多 %3 万像素），播放时程序会停止响应。")
                                .arg(f + 1)
                                .arg(total / 10000)
                                .arg(budget / 10000));
    }
    movie.m_valid = true;
    return movie;
}

// Each failure returns a Movie with only the error, worded by fileErrorText with the path.
Movie readMovieFile(const QString &nativePath)
{
    Movie movie;
    const QString sentence = QStringLiteral("无法播放影片%1：");
    const QFileInfo info(nativePath);
    if (!info.exists()) {
        movie.m_error = fileErrorText(sentence + QStringLiteral("找不到这个文件。"), nativePath);
        return movie;
    }
    // A device or a pipe (a link to /dev/zero, say) has no end to read to, or
    // would wait for a writer.
    if (!info.isFile()) {
        movie.m_error = fileErrorText(sentence + QStringLiteral("这不是一个普通文件。"), nativePath);
        return movie;
    }
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        movie.m_error = fileErrorText(sentence + QStringLiteral("文件无法读取。"), nativePath, file.errorString());
        return movie;
    }
    // At most one byte past the limit is read, whatever size() says: files
    // of the proc file system, say, read as empty yet go on.
    QByteArray data;
    // Chunks of 256 KiB, each cut so the total stops at MaxFileSize + 1: 100 bytes short of the
    // limit, the next request is 101.
    constexpr qint64 chunk = 256 * 1024;
    while (data.size() <= MaxFileSize) {
        const qsizetype had = data.size();
        data.resize(had + qsizetype(std::min(chunk, MaxFileSize + 1 - had)));
        const qint64 got = file.read(data.data() + had, data.size() - had);
        if (got < 0) {
            movie.m_error = fileErrorText(sentence + QStringLiteral("文件无法读取。"), nativePath, file.errorString());
            return movie;
        }
        // The buffer is cut back to what was read; a read of 0 is the end.
        data.resize(had + qsizetype(got));
        if (got == 0)
            break;
    }
    // Only a read one byte past the limit is enough to know the file is too large.
    if (data.size() > MaxFileSize) {
        movie.m_error = fileErrorText(sentence + QStringLiteral("文件太大（超过 %1 MB）。").arg(MaxFileSize >> 20), nativePath);
        return movie;
    }
    movie = readMovie(data);
    if (!movie.isValid())
        movie.m_error = fileErrorText(sentence + movie.m_error, nativePath);
    return movie;
}

qint64 Movie::displayListBytes() const
{
    // Capacity, not size: the memory the lists actually hold.
    return qint64(m_changes.capacity() * sizeof(DisplayChange) + m_frameEnds.capacity() * sizeof(std::size_t));
}

QTransform Movie::stageTransform() const
{
    // Moves the stage's top-left to the origin, then 0.05 turns twentieths into pixels: with xmin
    // 200, x 400 maps to (400 - 200) * 0.05 = 10.
    return QTransform::fromTranslate(-m_stage.left(), -m_stage.top()) * QTransform::fromScale(0.05, 0.05);
}

Frame Movie::frame(int index) const
{
    // Out of range gives an empty frame and leaves the cached state as it was.
    if (index < 0 || index >= frameCount())
        return {};
    std::size_t from = 0;
    // Going forward from the frame last built replays only the changes since; going back starts
    // from nothing. After frame 3, frame 5 replays from the end of 3 to the end of 5; frame 2 then
    // replays from 0.
    if (m_shownFrame >= 0 && m_shownFrame <= index)
        from = m_frameEnds[std::size_t(m_shownFrame)];
    else
        m_shown.clear();
    for (std::size_t i = from; i < m_frameEnds[std::size_t(index)]; ++i) {
        const DisplayChange &c = m_changes[i];
        if (c.removed)
            m_shown.erase(c.placement.depth);
        else
            m_shown[c.placement.depth] = c.placement;
    }
    m_shownFrame = index;
    Frame frame;
    frame.reserve(m_shown.size());
    for (const auto &[depth, placement] : m_shown)
        frame.push_back(placement);
    return frame;
}

QImage Movie::render(int index) const
{
    // An image of the stage size filled with the background is returned even for an index out of
    // range; an invalid size gives 1 x 1.
    QImage image(m_size.isValid() ? m_size : QSize(1, 1), QImage::Format_RGB32);
    image.fill(m_background);
    if (index < 0 || index >= frameCount())
        return image;
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const QTransform stage = stageTransform();
    for (const Placement &placement : frame(index)) {
        auto shape = m_shapes.find(placement.characterId);
        if (shape == m_shapes.end())
            continue;
        const Shape &s = shape->second;
        const QTransform toStage = placement.matrix * stage;
        p.setTransform(toStage);
        // The clip is in shape space, so a bitmap fill shows only inside the shape's rectangle.
        p.setClipRect(s.bounds);
        if (s.bitmapId < 0) {
            p.fillRect(s.bounds, s.colour);
            continue;
        }
        auto bitmap = m_bitmaps.find(s.bitmapId);
        if (bitmap == m_bitmaps.end())
            continue;
        // The fill matrix maps bitmap pixels into shape space, then the placement onto the stage.
        p.setTransform(s.fillMatrix * toStage);
        p.drawImage(QPointF(0, 0), bitmap->second);
    }
    return image;
}

} // namespace platform::swf
