// libFuzzer entry for the skin pictures: any bytes, taken as a skin's .bmp
// file, must give a picture or a refusal without a crash, a hang or unbounded
// memory. The one-pass reader must read what it takes as Qt's BMP reader reads
// it; the file is then read as a skin button reads it (not kept, as the image
// control keeps what it read), with its bottom-left colour made see-through.

#include "platform/core/image.h"
#include "platform/core/skin_picture.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QString skinFile;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication app(*argc, *argv);
    // In memory where there is such a file system: the file is written anew for
    // every input.
    static QTemporaryDir dir(QDir(QFile::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm") : QDir::tempPath())
                                 .filePath(QStringLiteral("fuzz_bmp-XXXXXX")));
    skinFile = dir.filePath(QStringLiteral("skin-1.bmp"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QImage plain = platform::decodePlainBitmap(data, qint64(size));
    if (!plain.isNull()) {
        QBuffer buffer;
        buffer.setData(reinterpret_cast<const char *>(data), qsizetype(size));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "bmp");
        const QImage general = reader.read();
        if (!general.isNull() && general.convertToFormat(QImage::Format_RGB32) != plain)
            abort();
    }

    {
        QFile file(skinFile);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    QString error;
    const QImage read = platform::readSkinPicture(skinFile, &error);
    if (!read.isNull())
        (void)platform::Image::seeThroughBottomLeft(QPixmap::fromImage(read));
    return 0;
}
