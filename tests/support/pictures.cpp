// Picture and text helpers of the tests.
#include "tests/support/pictures.h"

#include <QStringList>

namespace testing_support {

// A negative toX means the full width. Any pixel outside the image makes the row fail, while an
// empty range (fromX >= toX) passes.
bool rowIs(const QImage &image, int y, const QColor &colour, int fromX, int toX)
{
    if (toX < 0)
        toX = image.width();
    for (int x = fromX; x < toX; ++x) {
        if (!image.valid(x, y) || image.pixelColor(x, y) != colour)
            return false;
    }
    return true;
}

// Counts the rows of [top, bottom), clamped to the image, that hold any pixel other than exact
// white from fromX onward.
int inkedRows(const QImage &image, int top, int bottom, int fromX)
{
    int rows = 0;
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y)
        rows += rowIs(image, y, Qt::white, fromX) ? 0 : 1;
    return rows;
}

// Alpha is not compared.
bool nearColour(const QColor &a, const QColor &b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString numberedLines(const QString &pattern, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << pattern.arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace testing_support
