// Drawing primitives of the skin maker: the palette, gradients, rounded
// buttons in their three looks and centred captions. Everything is drawn
// with plain QPainter calls so the same input always gives the same pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

namespace skin {

namespace palette {
inline const QColor navy{11, 45, 110};
inline const QColor deepBlue{20, 78, 160};
inline const QColor blue{46, 120, 210};
inline const QColor lightBlue{108, 172, 238};
inline const QColor paleBlue{226, 238, 251};
inline const QColor panelBlue{214, 230, 248};
inline const QColor glow{190, 228, 255};
inline const QColor orange{232, 128, 20};
inline const QColor amber{255, 196, 70};
inline const QColor cream{255, 251, 240};
inline const QColor skyBlue{166, 202, 240};
inline const QColor white{255, 255, 255};
inline const QColor ink{30, 40, 60};
} // namespace palette

enum class Look { Normal, Hover, Selected };

// A colour per pixel row: the background a button sits on, so its rounded
// corners blend into the picture behind it.
using RowColour = std::function<QColor(int y)>;
RowColour flat(const QColor &colour);
RowColour verticalRamp(const QColor &top, const QColor &bottom, int height, int offset = 0);

QColor mix(const QColor &a, const QColor &b, double t);

QImage canvas(int width, int height, const RowColour &background);
void fillRows(QImage &image, const QRect &rect, const RowColour &background);

QFont uiFont(int pixelSize, bool bold = true);   // WenQuanYi Micro Hei
QFont titleFont(int pixelSize, bool bold = true); // AR PL UKai CN, for titles

// Centred text with a one-pixel shadow when shadow is valid.
void drawCaption(QPainter &p, const QRectF &rect, const QString &text, const QFont &font,
                 const QColor &colour, const QColor &shadow = QColor());

// A rounded glossy button body in one of the three looks.
void drawButtonBody(QPainter &p, const QRectF &rect, Look look, double radius);
QColor captionColour(Look look);
QColor captionShadow(Look look);

// Saves as a 24-bit Windows bitmap; returns false on failure.
bool saveBmp(const QImage &image, const QString &path);

} // namespace skin
