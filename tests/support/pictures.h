// Reading what a form or a reader drew: which rows hold ink, whether a row is all
// one colour, colours that may differ by rounding; and long texts to draw.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace testing_support {

// Whether the pixels [fromX, toX) of row y are all of the colour; toX -1 is the
// right edge. A pixel outside the picture matches no colour.
bool rowIs(const QImage &image, int y, const QColor &colour, int fromX = 0, int toX = -1);

// How many rows of [top, bottom) hold anything but white at x >= fromX; rows
// outside the picture do not count.
int inkedRows(const QImage &image, int top, int bottom, int fromX = 0);

// Whether any row of [top, bottom) holds anything but white.
inline bool inkBetween(const QImage &image, int top, int bottom) { return inkedRows(image, top, bottom) > 0; }

// Whether red, green and blue each differ by at most tolerance.
bool nearColour(const QColor &a, const QColor &b, int tolerance);

// count lines, line i being pattern with %1 replaced by i (from 1), joined by "\n".
QString numberedLines(const QString &pattern, int count);

} // namespace testing_support
