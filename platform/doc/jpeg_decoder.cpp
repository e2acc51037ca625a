// The oravik_jpeg module: libjpeg behind one function. Errors leave through
// longjmp to one place, and every C++ object that must survive it lives on the
// heap.

#include "platform/doc/jpeg.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace platform {

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

void silent(j_common_ptr) {}

// Each scan of a progressive image passes over the whole image again: a small
// file that repeats a scan thousands of times takes seconds. Encoders write
// about ten; a hundred is far past any real image.
constexpr int MaxScans = 100;

void countScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > MaxScans)
        errorExit(info);
}

struct Decoding {
    jpeg_decompress_struct info {};
    ErrorManager error {};
    jpeg_progress_mgr progress {};
    QImage image;
    QByteArray row;
    bool created = false;
};

QImage decode(const QByteArray &data, int maxSide, qint64 maxPixels)
{
    if (data.size() < 4)
        return {};
    const auto d = std::make_unique<Decoding>();
    d->info.err = jpeg_std_error(&d->error.pub);
    d->error.pub.error_exit = errorExit;
    d->error.pub.output_message = silent;
    if (setjmp(d->error.jump)) {
        if (d->created)
            jpeg_destroy_decompress(&d->info);
        return {};
    }
    jpeg_create_decompress(&d->info);
    d->created = true;
    d->progress.progress_monitor = countScans;
    d->info.progress = &d->progress;
    jpeg_mem_src(&d->info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&d->info, TRUE);
    const qint64 w = d->info.image_width;
    const qint64 h = d->info.image_height;
    if (w <= 0 || h <= 0 || w > maxSide || h > maxSide || w * h > maxPixels) {
        jpeg_destroy_decompress(&d->info);
        return {};
    }
    const bool cmyk = d->info.jpeg_color_space == JCS_CMYK || d->info.jpeg_color_space == JCS_YCCK;
    const bool gray = d->info.jpeg_color_space == JCS_GRAYSCALE;
    d->info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&d->info);
    d->image = QImage(int(d->info.output_width), int(d->info.output_height),
                      gray ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    if (d->image.isNull()) {
        jpeg_destroy_decompress(&d->info);
        return {};
    }
    d->row.resize(qsizetype(d->info.output_width) * 4);
    while (d->info.output_scanline < d->info.output_height) {
        const int y = int(d->info.output_scanline);
        JSAMPROW rows[1] = {cmyk ? reinterpret_cast<JSAMPROW>(d->row.data()) : d->image.scanLine(y)};
        if (jpeg_read_scanlines(&d->info, rows, 1) != 1)
            break;
        if (cmyk) {
            // Adobe writes CMYK inverted.
            uchar *out = d->image.scanLine(y);
            const uchar *in = reinterpret_cast<const uchar *>(d->row.constData());
            for (unsigned x = 0; x < d->info.output_width; ++x, in += 4, out += 3) {
                out[0] = uchar(in[0] * in[3] / 255);
                out[1] = uchar(in[1] * in[3] / 255);
                out[2] = uchar(in[2] * in[3] / 255);
            }
        }
    }
    // No finish: a truncated stream keeps the rows decoded so far.
    jpeg_destroy_decompress(&d->info);
    return d->image;
}

} // namespace

} // namespace platform

extern "C" Q_DECL_EXPORT void oravik_decode_jpeg(const QByteArray &data, int maxSide, qint64 maxPixels, QImage &image)
{
    image = platform::decode(data, maxSide, maxPixels);
}
