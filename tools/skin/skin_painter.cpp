// The skin maker's drawing primitives.
#include "skin_painter.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

// Interpolates each channel as a + (b - a)·t and adds 0.5 so the value rounds to the nearest
// integer. For example, red 0 to red 255 at t 0.5 gives 127.5 + 0.5, which is 128. The result is
// built from three channels, so it is opaque and ignores the inputs' alpha.
QColor mix(const QColor &a, const QColor &b, double t)
{
    // Clamping means a t outside 0..1 yields an endpoint colour instead of a channel outside
    // 0..255.
    t = std::clamp(t, 0.0, 1.0);
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

RowColour flat(const QColor &colour)
{
    // The colour is captured by value and the row argument is ignored, so every row gets the same
    // colour.
    return [colour](int) { return colour; };
}

// The offset shifts the row before it is scaled. A band that starts 40 rows into a ramp 100 rows
// tall passes offset 40, so its row 0 continues the ramp at t = 40/99.
RowColour verticalRamp(const QColor &top, const QColor &bottom, int height, int offset)
{
    return [=](int y) {
        const int row = y + offset;
        // Row height-1 maps to t = 1, which is the bottom colour. Rows past it are clamped by mix
        // to the bottom colour. A height of 0 or 1 gives the top colour everywhere.
        return mix(top, bottom, height > 1 ? double(row) / (height - 1) : 0.0);
    };
}

// Paints the rect one pixel row at a time, using the colour for each absolute image row. bottom()
// is inclusive, so both the first and the last row are filled.
void fillRows(QImage &image, const QRect &rect, const RowColour &background)
{
    QPainter p(&image);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        p.fillRect(QRect(rect.left(), y, rect.width(), 1), background(y));
}

QImage canvas(int width, int height, const RowColour &background)
{
    // RGB32 has no alpha channel, so every pixel of the canvas is opaque before the rows are
    // filled.
    QImage image(width, height, QImage::Format_RGB32);
    fillRows(image, image.rect(), background);
    return image;
}

// The font prefers antialiasing and turns hinting off, so glyph outlines are not snapped to the
// pixel grid.
static QFont makeFont(const char *family, int pixelSize, bool bold)
{
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont uiFont(int pixelSize, bool bold)
{
    return makeFont("WenQuanYi Micro Hei", pixelSize, bold);
}

QFont titleFont(int pixelSize, bool bold)
{
    return makeFont("AR PL UKai CN", pixelSize, bold);
}

void drawCaption(QPainter &p, const QRectF &rect, const QString &text, const QFont &font,
                 const QColor &colour, const QColor &shadow)
{
    // save/restore keeps the font, pen and render-hint changes from leaking into the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    if (shadow.isValid()) {
        p.setPen(shadow);
        // The shadow is drawn first, one pixel right and down, so the main text drawn afterwards
        // covers all of it except that offset edge.
        p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
    }
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, text);
    p.restore();
}

void drawButtonBody(QPainter &p, const QRectF &r, Look look, double radius)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor top, bottom, border;
    switch (look) {
    case Look::Normal:
        top = QColor(96, 160, 232);
        bottom = QColor(28, 92, 180);
        border = QColor(18, 62, 130);
        break;
    case Look::Hover:
        top = QColor(140, 200, 255);
        bottom = QColor(48, 130, 226);
        border = QColor(255, 255, 255);
        break;
    case Look::Selected:
        top = QColor(255, 214, 110);
        bottom = QColor(222, 110, 12);
        border = QColor(150, 70, 0);
        break;
    }
    // The body is inset by one pixel so that the 1-pixel border pen stays inside r.
    QRectF body = r.adjusted(1, 1, -1, -1);
    if (look == Look::Hover) {
        // A soft halo around the lit button.
        for (int i = 0; i < 2; ++i) {
            QColor halo = palette::glow;
            halo.setAlpha(110 - i * 50);
            p.setPen(QPen(halo, 1.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(0.5 + i, 0.5 + i, -0.5 - i, -0.5 - i), radius, radius);
        }
        body = r.adjusted(1.5, 1.5, -1.5, -1.5);
    }
    QLinearGradient g(body.topLeft(), body.bottomLeft());
    g.setColorAt(0.0, top);
    // The stops at 0.48 and 0.52 jump from 45% to 62% of the way between top and bottom, which
    // gives a sharp band across the middle.
    g.setColorAt(0.48, mix(top, bottom, 0.45));
    g.setColorAt(0.52, mix(top, bottom, 0.62));
    g.setColorAt(1.0, bottom);
    p.setPen(QPen(border, 1.0));
    p.setBrush(g);
    p.drawRoundedRect(body, radius, radius);

    // Gloss on the upper half.
    QPainterPath gloss;
    // The gloss covers the upper 45% of the body. It is inset 2 pixels at each side and 1.5 at the
    // top, and its corner radius is scaled down to match.
    const QRectF upper(body.left() + 2, body.top() + 1.5, body.width() - 4, body.height() * 0.45);
    gloss.addRoundedRect(upper, radius * 0.8, radius * 0.8);
    QLinearGradient shine(upper.topLeft(), upper.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 120));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawPath(gloss);
    p.restore();
}

QColor captionColour(Look look)
{
    return look == Look::Selected ? QColor(70, 30, 0) : palette::white;
}

QColor captionShadow(Look look)
{
    switch (look) {
    case Look::Normal:
        return QColor(10, 40, 90);
    case Look::Hover:
        return QColor(20, 70, 150);
    case Look::Selected:
        return QColor(255, 236, 180);
    }
    // This is returned only for a value outside the three looks. The invalid colour makes
    // drawCaption draw no shadow.
    return {};
}

bool saveBmp(const QImage &image, const QString &path)
{
    // The image is converted to 24-bit RGB before saving. save reports failure as false, and that
    // value is passed straight back.
    return image.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

} // namespace skin
