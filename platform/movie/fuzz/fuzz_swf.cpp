// libFuzzer entry for the movie reader and the movie control: any bytes, read
// from a file as the player reads a movie, must give a movie (or a refusal)
// and a painted frame without a crash, a hang or unbounded memory.

#include "platform/doc/jpeg.h"
#include "platform/movie/flash_player.h"
#include "platform/movie/swf.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

// The decoder is compiled in here, instrumented, rather than loaded as the
// programs load it.
extern "C" void oravik_decode_jpeg(const QByteArray &data, int maxSide, qint64 maxPixels, QImage &image);

QImage platform::decodeJpeg(const QByteArray &data, int maxSide, qint64 maxPixels)
{
    QImage image;
    oravik_decode_jpeg(data, maxSide, maxPixels, image);
    return image;
}

namespace {
QTemporaryDir *scratch = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    static QTemporaryDir dir;
    scratch = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratch->filePath(QStringLiteral("movie.swf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    // The control loads the movie and paints its first frame; then the last
    // frame is shown, as a seek to the end does, and painted into an image.
    platform::FlashPlayer player;
    player.resize(160, 120);
    player.setMovie(path);
    if (player.TotalFrames() > 1)
        player.setFrameNum(player.TotalFrames() - 1);
    QImage shown(player.size(), QImage::Format_RGB32);
    player.render(&shown);
    return 0;
}
