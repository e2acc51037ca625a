// The movie reader and the movie control: the movies our builder delivers, the
// tags written one by one and read back as pictures, hostile files that must
// neither crash nor claim unbounded memory, movies whose painting or keeping
// would cost more than the program can give, files that have no end, and the
// control's frame, play and scale behaviour.
#include "platform/core/guard.h"
#include "platform/movie/flash_player.h"
#include "platform/movie/swf.h"
#include "tests/operation/costly_movies.h"
#include "tests/support/pictures.h"
#include "tests/support/test_main.h"
#include "tools/movies/swf_writer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <zlib.h>

using platform::swf::Movie;
using platform::swf::readMovie;
using testing_support::nearColour;

namespace {

// Folder of the built movies beside the test program; builtMovies reads each one from here, and
// builtMoviesAreDeterministic compares the builder's fresh output with these files byte for byte.
QString videoFolder() { return QStringLiteral(ORAVIK_BIN_DIR) + QStringLiteral("/Video"); }

// A picture of a single colour. With one colour the lossless writer stays below 256 colours, and
// bitmapsReadBack uses it for its colour-mapped row.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// More than 256 colours, so the lossless writer takes its 32-bit form.
QImage gradient(QSize size)
{
    // The red channel steps with x and the green with y. In a 32 by 24 picture, x = 16 gives red
    // 16 * 255 / 32 = 127. That makes up to 32 * 24 = 768 distinct colours, well over 256.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 128));
    return image;
}

// Little-endian 16 bits, the byte order of the movie header and tag fields: u16(0x1234) gives the
// bytes 0x34, 0x12.
QByteArray u16(uint v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
// Low half first, so u32(1000) gives E8 03 00 00.
QByteArray u32(quint32 v) { return u16(v & 0xFFFF) + u16(v >> 16); }

QByteArray zlib(const QByteArray &raw)
{
    // compressBound gives the worst-case output size. compress then lowers size to the bytes it
    // actually wrote, and the resize trims the buffer to that.
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(raw.constData()),
             uLong(raw.size()));
    out.resize(qsizetype(size));
    return out;
}

// A small uncompressed movie with one bitmap shape on one frame.
QByteArray smallMovie(bool compress)
{
    // A 40 by 30 stage at 10 frames a second, with a red 10 by 10 square at (5, 5) on white.
    // playerScaleModes depends on these numbers.
    SwfWriter w(QSize(40, 30), 10);
    w.setBackground(Qt::white);
    const int bitmap = w.defineLossless(filled(QSize(10, 10), Qt::red), false);
    w.place(1, w.defineBitmapShape(bitmap, QSize(10, 10)), QPoint(5, 5));
    w.showFrame();
    // Two shown frames. filesWithoutEnd and playerScaleModes expect TotalFrames() to be 2, and the
    // cut-short row in hostileInput_data expects one of them to survive.
    w.showFrame();
    return w.finish(compress);
}

} // namespace

// Each private slot is one QtTest case. A slot ending in _data fills the rows that the slot of the
// same name then runs once each.
class tst_swf : public QObject {
    Q_OBJECT
private slots:
    void builtMovies_data();
    void builtMovies();
    void builtMoviesAreDeterministic();
    void bitmapsReadBack_data();
    void bitmapsReadBack();
    void displayListFollowsFrames();
    void hostileInput_data();
    void hostileInput();
    void limitsHoldAgainstClaims();
    void mutatedMoviesNeverCrash();
    void progressiveJpegScans();
    void costlyMovies_data();
    void costlyMovies();
    void filesWithoutEnd_data();
    void filesWithoutEnd();

    void playerFramesAndPlaying();
    void playerMissingFile();
    void playerScaleModes();
    void playerPaintsWithinTheBudget_data();
    void playerPaintsWithinTheBudget();
};

// Nine rows, named from 01-01.swf to 03-03.swf. The padding arguments give two digits, so paper 2
// with type 3 becomes "02-03.swf".
void tst_swf::builtMovies_data()
{
    QTest::addColumn<QString>("file");
    for (int paper = 1; paper <= 3; ++paper)
        for (int type = 1; type <= 3; ++type) {
            const QString name = QStringLiteral("%1-%2.swf").arg(paper, 2, 10, QLatin1Char('0')).arg(type, 2, 10, QLatin1Char('0'));
            QTest::newRow(qPrintable(name)) << name;
        }
}

void tst_swf::builtMovies()
{
    QFETCH(QString, file);
    // A movie that fails to read is reported through error(), which the next check prints.
    const Movie movie = platform::swf::readMovieFile(videoFolder() + QLatin1Char('/') + file);
    QVERIFY2(movie.isValid(), qPrintable(movie.error()));
    QVERIFY(movie.compressed());
    QCOMPARE(movie.size(), QSize(640, 480));
    QCOMPARE(movie.frameRate(), 5.0);
    QCOMPARE(movie.frameCount(), movie.declaredFrameCount());
    QVERIFY(movie.frameCount() >= 40);
    QCOMPARE(movie.skippedTags(), 0);
    // A slide per bitmap beside the pointer, JPEG and lossless alternating.
    QVERIFY(movie.bitmaps().size() >= 5);
    // Well inside what a movie may cost: the budgets leave room for movies
    // several times as rich.
    QVERIFY(movie.bitmapBytes() * 4 < platform::swf::MaxBitmapBytes);
    // The display list may use no more than a hundredth of its budget, and the bitmaps no more
    // than a quarter of theirs.
    QVERIFY(movie.displayListBytes() * 100 < platform::swf::MaxDisplayListBytes);
    // Pixels painted per second, times five, stay under the paint budget. At 5 frames a second
    // this means one frame may paint at most a twenty-fifth of the per-second budget.
    QVERIFY(movie.maxFramePaint() * movie.frameRate() * 5 < platform::swf::MaxPaintPixelsPerSecond);

    // Every frame shows a slide under the pointer; slides change over the movie.
    const QImage first = movie.render(0);
    const QImage last = movie.render(movie.frameCount() - 1);
    // The first frame holds exactly two display entries: the slide and the pointer.
    QCOMPARE(movie.frame(0).size(), std::size_t(2));
    QVERIFY(first != last);
    // The pointer moves within a slide.
    QVERIFY(movie.frame(1).back().matrix != movie.frame(4).back().matrix || movie.frame(11).back().matrix != movie.frame(14).back().matrix);
}

// Runs the movie builder into a temporary folder and compares every .swf in the video folder with
// the file of the same name there. If the builder has not been built, the case is skipped instead
// of failed.
void tst_swf::builtMoviesAreDeterministic()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString maker = QStringLiteral(ORAVIK_BIN_DIR) + QStringLiteral("/../tools/bin/oravik_make_movies");
    if (!QFile::exists(maker))
        QSKIP("movie builder not built");
    QProcess process;
    process.start(maker, {QStringLiteral(ORAVIK_SOURCE_DIR) + QStringLiteral("/tools/bankbuilder/files"), out.path()});
    // The builder gets up to two minutes (120000 ms) to finish.
    QVERIFY(process.waitForFinished(120000));
    QCOMPARE(process.exitCode(), 0);
    for (const QString &name : QDir(videoFolder()).entryList({QStringLiteral("*.swf")})) {
        QFile a(videoFolder() + QLatin1Char('/') + name), b(out.path() + QLatin1Char('/') + name);
        // If the builder did not write a movie that the video folder has, opening b fails and the
        // case fails with it.
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
    }
}

// Four kinds in two containers make eight rows. The lossless kinds must come back exactly
// (tolerance 0). JPEG is lossy, so even at quality 95 it gets 24 per channel.
void tst_swf::bitmapsReadBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("compress");
    QTest::addColumn<int>("tolerance");
    for (bool compress : {false, true}) {
        const char *suffix = compress ? " CWS" : " FWS";
        QTest::newRow(qPrintable(QStringLiteral("lossless 32-bit") + suffix)) << "lossless" << compress << 0;
        QTest::newRow(qPrintable(QStringLiteral("lossless colour-mapped") + suffix)) << "mapped" << compress << 0;
        QTest::newRow(qPrintable(QStringLiteral("lossless with alpha") + suffix)) << "alpha" << compress << 0;
        QTest::newRow(qPrintable(QStringLiteral("JPEG") + suffix)) << "jpeg" << compress << 24;
    }
}

void tst_swf::bitmapsReadBack()
{
    QFETCH(QString, kind);
    QFETCH(bool, compress);
    QFETCH(int, tolerance);
    const QSize size(32, 24);
    // The mapped row needs few colours, so it takes a single-colour picture. Every other row takes
    // the gradient.
    const QImage source = kind == QLatin1String("mapped") ? filled(size, QColor(10, 200, 30)) : gradient(size);
    SwfWriter w(QSize(100, 80), 12);
    w.setBackground(QColor(0, 0, 255));
    int bitmap = 0;
    if (kind == QLatin1String("jpeg"))
        bitmap = w.defineJpeg(source, 95);
    else if (kind == QLatin1String("alpha")) {
        // ARGB32 is needed so that the top row's alpha can be set to zero.
        QImage half = source.convertToFormat(QImage::Format_ARGB32);
        for (int x = 0; x < size.width(); ++x)
            half.setPixel(x, 0, qRgba(0, 0, 0, 0)); // a transparent top row
        bitmap = w.defineLossless(half, true);
    } else
        bitmap = w.defineLossless(source, false);
    // The shape's top left corner is at (20, 30), so source point p is checked at (20 + p.x, 30 +
    // p.y). For example, p = (16, 12) is read at (36, 42).
    w.place(1, w.defineBitmapShape(bitmap, size), QPoint(20, 30));
    w.showFrame();
    const Movie movie = readMovie(w.finish(compress));
    QVERIFY2(movie.isValid(), qPrintable(movie.error()));
    QCOMPARE(movie.compressed(), compress);
    QCOMPARE(movie.size(), QSize(100, 80));
    QCOMPARE(movie.frameRate(), 12.0);
    QCOMPARE(movie.frameCount(), 1);
    QCOMPARE(movie.background(), QColor(0, 0, 255));

    const QImage frame = movie.render(0);
    QCOMPARE(frame.size(), QSize(100, 80));
    QCOMPARE(frame.pixel(5, 5), qRgb(0, 0, 255));             // background around the shape
    // The 32-pixel-wide shape covers x = 20 to 51, so the point (54, 35) lies two pixels past its
    // right edge.
    QCOMPARE(frame.pixel(20 + 32 + 2, 30 + 5), qRgb(0, 0, 255)); // right of the shape: clipped
    for (const QPoint p : {QPoint(3, 5), QPoint(16, 12), QPoint(30, 22)})
        QVERIFY2(nearColour(frame.pixel(20 + p.x(), 30 + p.y()), source.pixel(p), tolerance),
                 qPrintable(QStringLiteral("at %1,%2").arg(p.x()).arg(p.y())));
    // Point (25, 30) is on source row 0, which the alpha row made fully transparent.
    if (kind == QLatin1String("alpha"))
        QCOMPARE(frame.pixel(25, 30), qRgb(0, 0, 255)); // the transparent row shows the background
}

// Each showFrame commits the depth changes made since the previous one, and later frames start
// from the state that was committed. The comments on those calls give each frame's contents, and
// the table below samples them at y = 5.
void tst_swf::displayListFollowsFrames()
{
    SwfWriter w(QSize(60, 20), 10);
    w.setBackground(Qt::white);
    const int red = w.defineBitmapShape(w.defineLossless(filled(QSize(10, 10), Qt::red), false), QSize(10, 10));
    const int green = w.defineBitmapShape(w.defineLossless(filled(QSize(10, 10), Qt::green), false), QSize(10, 10));
    w.place(1, red, QPoint(0, 0));
    w.showFrame();                     // 0: red at 0
    w.move(1, QPoint(20, 0));
    w.showFrame();                     // 1: red at 20
    w.replace(1, green);
    w.place(2, red, QPoint(40, 0));
    w.showFrame();                     // 2: green at 20, red at 40
    w.remove(1);
    w.showFrame();                     // 3: red at 40 only
    const Movie movie = readMovie(w.finish(true));
    QCOMPARE(movie.frameCount(), 4);
    // The colour expected at (x, 5) of the given frame.
    struct Expect { int frame; int x; QRgb colour; };
    const Expect expects[] = {
        {0, 5, qRgb(255, 0, 0)},   {0, 25, qRgb(255, 255, 255)},
        {1, 5, qRgb(255, 255, 255)}, {1, 25, qRgb(255, 0, 0)},
        {2, 25, qRgb(0, 255, 0)},  {2, 45, qRgb(255, 0, 0)},
        {3, 25, qRgb(255, 255, 255)}, {3, 45, qRgb(255, 0, 0)},
    };
    for (const Expect &e : expects)
        QVERIFY2(movie.render(e.frame).pixel(e.x, 5) == e.colour,
                 qPrintable(QStringLiteral("frame %1 x %2").arg(e.frame).arg(e.x)));
    // Out of range: the background only.
    QCOMPARE(movie.render(4).pixel(45, 5), qRgb(255, 255, 255));
    // Frame 4 (one past the last) and frame -1 both render only the background.
    QCOMPARE(movie.render(-1).pixel(45, 5), qRgb(255, 255, 255));
}

// Each row gives raw bytes, whether the reader should report them as valid, and how many frames it
// should find. A movie starts with a three-byte signature (FWS plain, CWS compressed), one version
// byte and a u32 total length.
void tst_swf::hostileInput_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("frames");

    const QByteArray good = smallMovie(false);
    const QByteArray goodCompressed = smallMovie(true);
    QTest::newRow("empty") << QByteArray() << false << 0;
    // Ten bytes of a GIF header instead of a movie signature.
    QTest::newRow("other file") << QByteArray("GIF89a\x01\x00\x01\x00", 10) << false << 0;
    // Only the signature, version and length, with nothing after them.
    QTest::newRow("header only") << good.left(8) << false << 0;
    // The length field claims 4 bytes, which is less than the 8-byte header itself.
    QTest::newRow("length below header") << (QByteArray("FWS\x08") + u32(4) + good.mid(8)) << false << 0;
    // A real compressed body whose header claims 4 GB. The reader must refuse it rather than set
    // aside that much memory.
    QTest::newRow("length of 4 GB") << (QByteArray("CWS\x08") + u32(0xFFFFFFFFu) + goodCompressed.mid(8)) << false << 0;
    // The signature says compressed, but the 50 bytes behind it are not zlib data.
    QTest::newRow("compressed garbage") << (QByteArray("CWS\x08") + u32(1000) + QByteArray(50, 'x')) << false << 0;
    // Losing the last 8 bytes loses the second frame. The first one is still read, and the movie
    // counts as valid.
    QTest::newRow("compressed, cut short") << goodCompressed.left(goodCompressed.size() - 8) << true << 1;
    // The 24 bytes end inside the first tag: the movie is valid but has no frames.
    QTest::newRow("cut in the first tag") << good.left(24) << true << 0;
    QByteArray zeroStage = good;
    // Only byte 8, where the stage rectangle begins, is changed. The rest of the movie is the good
    // one.
    zeroStage[8] = 0; // a rectangle of no bits: 0 by 0
    QTest::newRow("empty stage") << zeroStage << false << 0;
    // Writers with no tags at all: only the stage differs from a minimal movie, and both rows must
    // be refused.
    QTest::newRow("stage of 4096 by 4096") << SwfWriter(QSize(4096, 4096), 10).finish(false) << false << 0;
    QTest::newRow("stage of 5000 by 10") << SwfWriter(QSize(5000, 10), 10).finish(false) << false << 0;

    // A 20 by 20 movie into which the hostile tags are spliced. The placeholder raw tag 0x3F with
    // an empty body takes two bytes, and End takes two more. That is why the insertion point is
    // size - 4.
    auto movieWith = [](const QByteArray &tags) {
        SwfWriter w(QSize(20, 20), 10);
        w.rawTag(0x3F, {}); // placeholder so the writer has a tag; skipped as unknown
        QByteArray file = w.finish(false);
        // Insert the hostile tags before the final End (and our placeholder).
        file.insert(file.size() - 4, tags);
        // Rewrites the header's length field so that it matches the file after the insertion.
        file.replace(4, 4, u32(quint32(file.size())));
        return file;
    };
    // A tag in long form: the six low bits all set (0x3F) mean a u32 length follows. For example,
    // code 20 gives the header u16(20 << 6 | 0x3F) = 0x053F, followed by the body's size.
    auto longTag = [](int code, const QByteArray &body) { return u16(uint(code << 6) | 0x3F) + u32(quint32(body.size())) + body; };
    // Tag code 1 with a length of zero, in short form.
    const QByteArray showFrame = u16(1 << 6);
    // The tag claims 0x7FFFFFFF bytes but only 10 follow. It swallows the rest of the file, so no
    // frame is ever shown.
    QTest::newRow("tag longer than the file") << movieWith(u16((20 << 6) | 0x3F) + u32(0x7FFFFFFF) + QByteArray(10, '\0')) << true << 0;
    // A lossless tag that claims 65535 by 65535 pixels while carrying 64 bytes of data.
    // hostileInput then checks that no decoded bitmap passes MaxBitmapPixels.
    QTest::newRow("huge lossless bitmap")
        << movieWith(longTag(20, u16(1) + QByteArray(1, 5) + u16(65535) + u16(65535) + zlib(QByteArray(64, '\0'))) + showFrame)
        << true << 1;
    // The tag claims 100 by 100 pixels, but its data inflates to only 16 bytes.
    QTest::newRow("lossless data shorter than claimed")
        << movieWith(longTag(20, u16(1) + QByteArray(1, 5) + u16(100) + u16(100) + zlib(QByteArray(16, '\0'))) + showFrame)
        << true << 1;
    // Ten megabytes of zeros compress to a small tag, yet a 2 by 2 picture needs only a few of
    // them.
    QTest::newRow("lossless zlib bomb")
        << movieWith(longTag(20, u16(1) + QByteArray(1, 5) + u16(2) + u16(2) + zlib(QByteArray(10 * 1024 * 1024, '\0'))) + showFrame)
        << true << 1;
    // The same tag with its format byte set to 9 instead of 5.
    QTest::newRow("unknown lossless format")
        << movieWith(longTag(20, u16(1) + QByteArray(1, 9) + u16(2) + u16(2) + zlib(QByteArray(16, '\0'))) + showFrame)
        << true << 1;
    // A JPEG that starts with its start marker and then has only garbage, 11 bytes in all.
    QTest::newRow("broken JPEG") << movieWith(longTag(21, u16(1) + QByteArray("\xFF\xD8\xFF\xE0garbage", 11)) + showFrame) << true << 1;
    // A tag in short form: code 2 with length 8, made of the u16 id 3 and six more bytes.
    QTest::newRow("shape with a gradient fill")
        << movieWith(u16((2 << 6) | 8) + u16(3) + QByteArray("\x10\x00\x01\x10\x00\x00", 6) + showFrame) << true << 1;
    // Length 3: the id and a single byte, too short for a shape.
    QTest::newRow("shape cut short") << movieWith(u16((2 << 6) | 3) + u16(3) + QByteArray("\xF8", 1) + showFrame) << true << 1;
    // A five-byte placement whose u16 77 names a character that no tag defines.
    QTest::newRow("placing an undefined character")
        << movieWith(u16((26 << 6) | 5) + QByteArray(1, 2) + u16(1) + u16(77) + showFrame) << true << 1;
    // A placement tag of only two bytes.
    QTest::newRow("placement cut short") << movieWith(u16((26 << 6) | 2) + QByteArray(1, 6) + QByteArray(1, 1) + showFrame) << true << 1;
    // Code 28 with a two-byte body for depth 9, where nothing was ever placed.
    QTest::newRow("removing an empty depth") << movieWith(u16((28 << 6) | 2) + u16(9) + showFrame) << true << 1;
}

void tst_swf::hostileInput()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, valid);
    QFETCH(int, frames);
    const Movie movie = readMovie(data);
    QCOMPARE(movie.isValid(), valid);
    // A refused movie must always carry a reason.
    if (!valid)
        QVERIFY(!movie.error().isEmpty());
    QCOMPARE(movie.frameCount(), frames);
    // Every index from -1 to frameCount, which includes one before the movie and one past its end,
    // must still give a picture.
    for (int i = -1; i <= movie.frameCount(); ++i)
        QVERIFY(!movie.render(i).isNull());
    for (const auto &[id, bitmap] : movie.bitmaps())
        QVERIFY(qint64(bitmap.width()) * bitmap.height() <= platform::swf::MaxBitmapPixels);
}

// One frame with MaxDisplayDepths + 50 placements keeps exactly MaxDisplayDepths entries. Then
// MaxFrames + 10 empty frames are cut off at MaxFrames.
void tst_swf::limitsHoldAgainstClaims()
{
    // More depths than allowed on one frame: the surplus is not placed.
    SwfWriter w(QSize(20, 20), 10);
    const int shape = w.defineBitmapShape(w.defineLossless(filled(QSize(2, 2), Qt::red), false), QSize(2, 2));
    for (int depth = 1; depth <= platform::swf::MaxDisplayDepths + 50; ++depth)
        w.place(depth, shape, QPoint(0, 0));
    w.showFrame();
    Movie movie = readMovie(w.finish(true));
    QCOMPARE(movie.frameCount(), 1);
    QCOMPARE(int(movie.frame(0).size()), platform::swf::MaxDisplayDepths);

    // More frames than allowed: the movie ends at the limit.
    SwfWriter many(QSize(20, 20), 10);
    for (int i = 0; i < platform::swf::MaxFrames + 10; ++i)
        many.showFrame();
    movie = readMovie(many.finish(true));
    QCOMPARE(movie.frameCount(), platform::swf::MaxFrames);
}

void tst_swf::mutatedMoviesNeverCrash()
{
    // Random byte changes in a real movie body, read plain so every change
    // reaches the tag reader.
    SwfWriter w(QSize(64, 48), 10);
    const int jpeg = w.defineJpeg(gradient(QSize(16, 16)), 80);
    const int lossless = w.defineLossless(gradient(QSize(16, 16)), true);
    w.place(1, w.defineBitmapShape(jpeg, QSize(16, 16)), QPoint(1, 1));
    w.place(2, w.defineBitmapShape(lossless, QSize(16, 16)), QPoint(20, 20));
    w.showFrame();
    w.move(2, QPoint(30, 10));
    w.showFrame();
    const QByteArray good = w.finish(false);
    // A fixed seed makes every run change the same bytes, so a failure can be repeated.
    QRandomGenerator random(20261212);
    for (int round = 0; round < 1500; ++round) {
        QByteArray bad = good;
        const int changes = 1 + int(random.bounded(6));
        // Each round makes one to six changes. Each change lands between offset 8 and the last
        // byte, so the signature, version and length are never touched.
        for (int i = 0; i < changes; ++i)
            bad[8 + int(random.bounded(bad.size() - 8))] = char(random.bounded(256));
        const Movie movie = readMovie(bad);
        // Validity is not checked here: the reader and the renderer must simply return, with a
        // picture for every frame they report.
        for (int f = 0; f < movie.frameCount(); ++f)
            QVERIFY(!movie.render(f).isNull());
    }
}

void tst_swf::progressiveJpegScans()
{
    // A progressive JPEG as encoders write it (ten scans), and the same with
    // its last scan repeated: every scan is a pass over the whole picture.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Writes the 64 by 64 gradient as a progressive JPEG into the memory buffer.
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    QVERIFY(writer.write(gradient(QSize(64, 64))));
    const QByteArray scanMarker("\xFF\xDA", 2), end("\xFF\xD9", 2);
    // The check requires exactly ten start-of-scan markers.
    QCOMPARE(jpeg.count(scanMarker), 10);
    const qsizetype lastScan = jpeg.lastIndexOf(scanMarker), eoi = jpeg.lastIndexOf(end);
    // Everything before the end marker, then the last scan 200 more times, then the end marker:
    // 210 scans in all.
    const QByteArray repeated = jpeg.left(eoi) + jpeg.mid(lastScan, eoi - lastScan).repeated(200) + end;

    // The plain JPEG must decode into bitmap 1, while the 210-scan one must leave no bitmap.
    // count(1) is 1 or 0 accordingly.
    for (const auto &[data, decoded] : {std::pair{jpeg, true}, std::pair{repeated, false}}) {
        SwfWriter w(QSize(64, 64), 12);
        // The raw tag body for code 21 is the u16 character id 1 followed by the JPEG bytes.
        w.rawTag(21, u16(1) + data);
        w.showFrame();
        const Movie movie = readMovie(w.finish(true));
        QVERIFY2(movie.isValid(), qPrintable(movie.error()));
        QCOMPARE(movie.bitmaps().count(1), std::size_t(decoded));
    }
}

// refusal is a fragment that the reader's error must contain. keptMB caps, in megabytes, the
// bitmap bytes plus the display-list bytes of a movie that plays.
void tst_swf::costlyMovies_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("refusal"); // a part of the reason; empty: the movie plays
    QTest::addColumn<int>("keptMB");      // what a movie that plays may keep, at most

    using namespace costly_movies;
    // Painting: 1,000 turned copies of the giant bitmap each cover the stage
    // (seconds a frame); one copy is a fraction of a frame's time.
    QTest::newRow("giant bitmap turned 1,000 times at 120 a second")
        << turnedGiantBitmap(1000, 120) << QStringLiteral("第 1 帧要画的内容太多") << 0;
    QTest::newRow("giant bitmap turned 20 times at 5 a second")
        << turnedGiantBitmap(20, 5) << QStringLiteral("第 1 帧要画的内容太多") << 0;
    // One turned copy plays, and it may keep up to 17 MB.
    QTest::newRow("giant bitmap turned once at 5 a second") << turnedGiantBitmap(1, 5) << QString() << 17;
    // Keeping: frames are kept as their changes, so a long movie of many
    // still objects is small; objects that all move on every frame are not.
    QTest::newRow("1,000 depths on 2,000 frames") << manyDepthsManyFrames(1000, 2000, false) << QString() << 1;
    // The same movie at 120 frames a second is refused for the paint of its first frame.
    QTest::newRow("1,000 depths on 2,000 frames at 120 a second")
        << manyDepthsManyFrames(1000, 2000, false, 120) << QStringLiteral("第 1 帧要画的内容太多") << 0;
    // Three hundred depths moving on every frame are refused. The 100-depth row below plays within
    // 10 MB.
    QTest::newRow("300 depths moving on 1,000 frames")
        << manyDepthsManyFrames(300, 1000, true) << QStringLiteral("画面变化太多") << 0;
    QTest::newRow("100 depths moving on 1,000 frames") << manyDepthsManyFrames(100, 1000, true) << QString() << 10;
    // Decoding: every bitmap counts, shown or not.
    QTest::newRow("five giant bitmaps") << manyGiantBitmaps(5) << QStringLiteral("图片解码后超过 64 MB") << 0;
    QTest::newRow("three giant bitmaps") << manyGiantBitmaps(3) << QString() << 49;
    // Decoding: every bitmap tried counts its work, decoded or not. Over a
    // hundred scans a JPEG is not decoded at all; ninety are, but forty such
    // pictures are more than a movie may ask; so are bitmaps that fail late.
    QTest::newRow("40 JPEGs of 200 scans")
        << manyJpegs(testing_support::manyScanJpeg(QSize(2048, 2048), 200), 40) << QString() << 1;
    // Unlike the 200-scan pictures, which are not decoded and so keep only 1 MB, 90-scan JPEGs are
    // decoded. Forty of them together are refused for their decoding work.
    QTest::newRow("40 JPEGs of 90 scans") << manyJpegs(testing_support::manyScanJpeg(QSize(2048, 2048), 90), 40)
                                          << QStringLiteral("图片解码起来太费时") << 0;
    // Bitmaps that fail late still count the decoding work they took.
    QTest::newRow("100 lossless bitmaps ending short")
        << losslessBitmapsEndingShort(100) << QStringLiteral("图片解码起来太费时") << 0;
}

// Loading must take under three seconds. A refused movie must have no frames and no bitmaps. A
// movie that plays must stay within keptMB and the paint budget, and must render its last two
// frames in time.
void tst_swf::costlyMovies()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, refusal);
    QFETCH(int, keptMB);
    QElapsedTimer clock;
    clock.start();
    const Movie movie = readMovie(data);
    const qint64 loading = clock.elapsed();
    QVERIFY2(loading < 3000, qPrintable(QString::number(loading)));
    if (!refusal.isEmpty()) {
        QVERIFY2(!movie.isValid() && movie.error().contains(refusal), qPrintable(movie.error()));
        QCOMPARE(movie.frameCount(), 0);
        QVERIFY(movie.bitmaps().empty());
        return;
    }
    QVERIFY2(movie.isValid(), qPrintable(movie.error()));
    // keptMB << 20 turns megabytes into bytes: 17 gives 17,825,792.
    QVERIFY2(movie.bitmapBytes() + movie.displayListBytes() <= qint64(keptMB) << 20,
             qPrintable(QStringLiteral("%1 + %2").arg(movie.bitmapBytes()).arg(movie.displayListBytes())));
    QVERIFY(movie.maxFramePaint() * movie.frameRate() <= platform::swf::MaxPaintPixelsPerSecond);
    // A played frame, and a seek back to the one before it (a replay from
    // the first), each well inside a frame's time.
    const int last = movie.frameCount() - 1;
    // The last frame, then the one before it. A one-frame movie checks frame 0 twice.
    for (int frame : {last, std::max(0, last - 1)}) {
        clock.restart();
        QVERIFY(!movie.render(frame).isNull());
        // A frame's time in milliseconds: at 5 frames a second, 200 ms.
        QVERIFY2(clock.elapsed() < 1000 / movie.frameRate(), qPrintable(QString::number(clock.elapsed())));
    }
}

// Each kind is made at the same path, 01-01.swf. A refusal must contain the given fragment, and an
// empty refusal means the movie plays.
void tst_swf::filesWithoutEnd_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal"); // empty: the movie plays
    QTest::newRow("link to /dev/zero") << "zero" << QStringLiteral("这不是一个普通文件");
    QTest::newRow("pipe without a writer") << "pipe" << QStringLiteral("这不是一个普通文件");
    QTest::newRow("folder") << "folder" << QStringLiteral("这不是一个普通文件");
    QTest::newRow("one byte over the limit") << "large" << QStringLiteral("文件太大");
    QTest::newRow("link to a movie") << "link" << QString();
}

void tst_swf::filesWithoutEnd()
{
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("01-01.swf"));
    if (kind == QLatin1String("zero")) {
        // A link to a device that never ends when read.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
    } else if (kind == QLatin1String("pipe")) {
        // A named pipe with no writer, which could block a reader that opens it.
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(file));
    } else if (kind == QLatin1String("large")) {
        QFile big(file); // sparse: a valid movie's start, then nothing
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(smallMovie(false));
        // Resizing past MaxFileSize + 1 keeps the small movie's bytes at the start.
        QVERIFY(big.resize(platform::swf::MaxFileSize + 1));
    } else {
        QFile movie(dir.filePath(QStringLiteral("real.swf")));
        QVERIFY(movie.open(QIODevice::WriteOnly));
        movie.write(smallMovie(true));
        movie.close();
        // A link to a real compressed movie must play through the link, with two frames.
        QVERIFY(QFile::link(movie.fileName(), file));
    }
    QElapsedTimer clock;
    clock.start();
    platform::FlashPlayer player;
    player.setMovie(file);
    // setMovie must return within two seconds for every kind, so that none of these files can hold
    // it up.
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    if (refusal.isEmpty()) {
        QVERIFY2(player.loadError().isEmpty(), qPrintable(player.loadError()));
        QCOMPARE(player.TotalFrames(), 2);
        return;
    }
    QCOMPARE(player.TotalFrames(), 0);
    // The error starts with the player's prefix and contains the reader's reason.
    QVERIFY2(player.loadError().startsWith(QStringLiteral("无法播放影片“")) && player.loadError().contains(refusal),
             qPrintable(player.loadError()));
}

void tst_swf::playerFramesAndPlaying()
{
    platform::FlashPlayer player;
    player.resize(320, 240);
    player.setMovie(QStringLiteral(ORAVIK_BIN_DIR) + QStringLiteral("/Video/01-02.swf"));
    QVERIFY2(player.loadError().isEmpty(), qPrintable(player.loadError()));
    const int total = player.TotalFrames();
    QVERIFY(total > 10);
    // A newly loaded movie stands at frame 0, halted.
    QCOMPARE(player.FrameNum(), 0);
    QVERIFY(!player.Playing());

    player.Play();
    QVERIFY(player.Playing());
    // At 5 frames a second, reaching frame 2 takes about 400 ms. The wait allows up to six
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(player.FrameNum() >= 2, 6000);
    player.Stop();
    QVERIFY(!player.Playing());
    const int halted = player.FrameNum();
    // Over 450 ms, a little more than two frames at 5 frames a second, a stopped movie must not
    // move.
    QTest::qWait(450);
    QCOMPARE(player.FrameNum(), halted);

    player.Rewind();
    QCOMPARE(player.FrameNum(), 0);
    QVERIFY(!player.Playing());

    // Frame numbers are kept within the movie.
    player.setFrameNum(total + 40);
    // Frame numbers are clamped: total + 40 becomes total - 1, and -3 becomes 0.
    QCOMPARE(player.FrameNum(), total - 1);
    player.setFrameNum(-3);
    QCOMPARE(player.FrameNum(), 0);

    // After its last frame the movie goes on from its first.
    player.setFrameNum(total - 1);
    player.Play();
    // Started at the last frame, a number below total - 1 shows that it wrapped around to the
    // start.
    QTRY_VERIFY_WITH_TIMEOUT(player.FrameNum() < total - 1, 6000);
    QVERIFY(player.Playing());

    // A new movie starts halted at its first frame.
    player.setMovie(QStringLiteral(ORAVIK_BIN_DIR) + QStringLiteral("/Video/02-01.swf"));
    QVERIFY(!player.Playing());
    QCOMPARE(player.FrameNum(), 0);
}

void tst_swf::playerMissingFile()
{
    platform::FlashPlayer player;
    player.resize(100, 80);
    player.setMovie(QStringLiteral("C:\\nowhere\\99-01.swf"));
    // Even when loading fails, Movie() still returns the path that was given.
    QCOMPARE(player.Movie(), QStringLiteral("C:\\nowhere\\99-01.swf"));
    QCOMPARE(player.TotalFrames(), 0);
    QVERIFY(!player.loadError().isEmpty());
    player.Play();
    QVERIFY(!player.Playing());
    player.setFrameNum(5);
    QCOMPARE(player.FrameNum(), 0);
    // With nothing loaded, grab still gives a picture.
    QVERIFY(!player.grab().isNull());
}

void tst_swf::playerScaleModes()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/m.swf");
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(smallMovie(true)); // 40 by 30
    out.close();
    platform::FlashPlayer player;
    player.resize(200, 100);
    player.setMovie(file);
    QCOMPARE(player.TotalFrames(), 2);

    player.setScaleMode(platform::FlashPlayer::ExactFit);
    QCOMPARE(player.frameRect(), QRectF(0, 0, 200, 100));
    player.setScaleMode(platform::FlashPlayer::ShowAll);
    // ShowAll takes the smaller scale, min(200/40, 100/30) = 3.333. That gives a width of 40 *
    // 3.333 = 133.33, centred at (200 - 133.33) / 2 = 33.33.
    QCOMPARE(player.frameRect(), QRectF(33.333333333333336, 0, 133.33333333333334, 100));
    // What is painted: black bars beside the kept proportions, the red square
    // of the movie stretched in the exact fit.
    QImage shown = player.grab().toImage();
    // x = 10 lies left of the frame that starts at 33.33.
    QCOMPARE(shown.pixel(10, 50), qRgb(0, 0, 0));
    player.setScaleMode(platform::FlashPlayer::ExactFit);
    shown = player.grab().toImage();
    // In exact fit the scales are 5 across and 3.333 down, so (10, 50) maps to movie point (2,
    // 15): white, outside the square that spans 5 to 15.
    QCOMPARE(shown.pixel(10, 50), qRgb(255, 255, 255));
    // (50, 33) maps to about (10, 9.9), inside the red square.
    QCOMPARE(shown.pixel(50, 33), qRgb(255, 0, 0));
}

void tst_swf::playerPaintsWithinTheBudget_data()
{
    QTest::addColumn<QSize>("control");
    QTest::newRow("the video window's movie") << QSize(800, 628);
    QTest::newRow("full screen") << QSize(1024, 768);
}

// A tiny movie at 120 frames a second costs nothing to paint at its own size;
// scaling every frame into a large control does. The control shows fewer
// frames, within the painting budget, and the movie keeps its speed.
void tst_swf::playerPaintsWithinTheBudget()
{
    // 240 frames at 120 frames a second make two seconds of a 16 by 12 movie. The square moves on
    // each frame, so every frame differs from the one before.
    QFETCH(QSize, control);
    SwfWriter w(QSize(16, 12), 120);
    w.place(1, w.defineBitmapShape(w.defineLossless(filled(QSize(4, 4), Qt::red), false), QSize(4, 4)), QPoint(2, 2));
    for (int frame = 0; frame < 240; ++frame) {
        w.move(1, QPoint(frame % 12, frame % 8));
        w.showFrame();
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fast.swf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(w.finish(true));
    out.close();

    platform::FlashPlayer player;
    player.resize(control);
    player.setMovie(file);
    QVERIFY2(player.loadError().isEmpty(), qPrintable(player.loadError()));
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // Counts the paint events reaching the player. Returning false lets each one through to be
    // painted.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } counter;
    player.installEventFilter(&counter);
    int advanced = 0;
    int last = player.FrameNum();
    connect(&player, &platform::FlashPlayer::frameChanged, &player, [&](int frame) {
        // Frames stepped, taken modulo the frame count, so that a wrap still counts forward: going
        // from 239 to 0 gives (0 - 239 + 240) % 240 = 1.
        advanced += (frame - last + player.TotalFrames()) % player.TotalFrames();
        last = frame;
    });
    QElapsedTimer clock;
    clock.start();
    player.Play();
    QTest::qWait(1500); // the time measured
    player.Stop();
    const double seconds = clock.elapsed() / 1000.0;
    // Pixels painted are paints times the control's area. At 800 by 628, that is 502,400 pixels
    // per paint.
    const double scaled = double(counter.paints) * control.width() * control.height();
    // The paint budget for the measured time, with 20% to spare.
    QVERIFY2(scaled <= 1.2 * platform::swf::MaxPaintPixelsPerSecond * seconds,
             qPrintable(QStringLiteral("%1 paints in %2 s").arg(counter.paints).arg(seconds)));
    // At least 70% of 120 frames a second: over 1.5 s, that is 126 frames.
    QVERIFY2(advanced >= 0.7 * 120 * seconds, qPrintable(QStringLiteral("%1 frames in %2 s").arg(advanced).arg(seconds)));
}

ORAVIK_TEST_MAIN(tst_swf)

#include "tst_swf.moc"
