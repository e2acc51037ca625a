// The pictures of the bank, drawn here rather than kept as binary files: a
// binary tree for the traversal questions and a small flowchart. Same drawing,
// same JPEG bytes, so the bank file stays reproducible.
#include "tools/bankbuilder/documents.h"

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <stdexcept>

namespace bankbuilder {

namespace {

// One fixed family at an exact pixel size with antialiasing off, so the label glyphs are
// rasterised the same way on each run.
QFont labelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// Draws a white-filled circle of radius 15 over the edges already drawn, then centres the label in
// the circle's bounding square.
void node(QPainter &p, QPointF centre, const QString &label)
{
    const qreal r = 15;
    p.setBrush(Qt::white);
    p.drawEllipse(centre, r, r);
    p.drawText(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), Qt::AlignCenter, label);
}

// A binary tree with preorder ABDGCEF, inorder DGBAECF, postorder GDBEFCA.
QImage drawTree()
{
    QImage image(260, 190, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2));
    p.setFont(labelFont(16));
    // Node centres in pixels, one level per row at y = 25, 80 and 135, with G placed below and
    // right of D as D's only child.
    const std::map<QString, QPointF> at = {
        {QStringLiteral("A"), {130, 25}}, {QStringLiteral("B"), {70, 80}}, {QStringLiteral("C"), {190, 80}},
        {QStringLiteral("D"), {40, 135}}, {QStringLiteral("E"), {160, 135}}, {QStringLiteral("F"), {220, 135}},
        {QStringLiteral("G"), {80, 170}}};
    const char *edges[][2] = {{"A", "B"}, {"A", "C"}, {"B", "D"}, {"C", "E"}, {"C", "F"}, {"D", "G"}};
    // Edges are drawn first so that the filled nodes paint over the line ends at their centres.
    for (const auto &e : edges)
        p.drawLine(at.at(QString::fromLatin1(e[0])), at.at(QString::fromLatin1(e[1])));
    // std::map iterates in key order from A to G, so the drawing order is fixed.
    for (const auto &[label, centre] : at)
        node(p, centre, label);
    return image;
}

// Rounded corners (radius 12) mark the start terminal; plain rectangles are the process steps.
void box(QPainter &p, const QRectF &r, const QString &text, bool rounded)
{
    p.setBrush(Qt::white);
    if (rounded)
        p.drawRoundedRect(r, 12, 12);
    else
        p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, text);
}

void arrow(QPainter &p, QPointF from, QPointF to)
{
    p.drawLine(from, to);
    // Unit direction of the line; dividing by at least 1 keeps a zero-length arrow from dividing
    // by zero.
    const QPointF d = (to - from) / std::max<qreal>(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
    const QPointF n(-d.y(), d.x());
    QPainterPath head;
    head.moveTo(to);
    // The head is a triangle 8 pixels long and 8 wide with its tip at to: for a downward line d =
    // (0, 1) and n = (-1, 0), so the corners are to + (-4, -8) and to + (4, -8).
    head.lineTo(to - 8 * d + 4 * n);
    head.lineTo(to - 8 * d - 4 * n);
    head.closeSubpath();
    p.fillPath(head, Qt::black);
}

// A loop that sums 1..n: s=0, i=1; while i<=n { s+=i; i++ }; print s.
QImage drawFlowchart()
{
    QImage image(240, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 2));
    p.setFont(labelFont(13));
    box(p, QRectF(70, 8, 100, 28), QStringLiteral("start"), true);
    box(p, QRectF(60, 56, 120, 28), QStringLiteral("s=0; i=1"), false);
    // Decision diamond spanning x 60..180 and y 104..156; its top and bottom vertices at x = 120
    // meet the arrows above and below it.
    QPolygonF diamond({QPointF(120, 104), QPointF(180, 130), QPointF(120, 156), QPointF(60, 130)});
    p.setBrush(Qt::white);
    p.drawPolygon(diamond);
    p.drawText(QRectF(60, 104, 120, 52), Qt::AlignCenter, QStringLiteral("i<=n ?"));
    box(p, QRectF(60, 176, 120, 28), QStringLiteral("s=s+i; i++"), false);
    box(p, QRectF(60, 256, 120, 28), QStringLiteral("print s"), false);
    arrow(p, {120, 36}, {120, 56});
    arrow(p, {120, 84}, {120, 104});
    arrow(p, {120, 156}, {120, 176});
    p.drawText(QPointF(126, 170), QStringLiteral("Y"));
    // back edge of the loop
    p.drawLine(QPointF(60, 190), QPointF(30, 190));
    // Runs up the left side to y = 92, between the init box and the diamond, where the arrow
    // rejoins the main line.
    p.drawLine(QPointF(30, 190), QPointF(30, 92));
    arrow(p, {30, 92}, {120, 92});
    // exit of the loop
    p.drawLine(QPointF(180, 130), QPointF(215, 130));
    p.drawText(QPointF(186, 124), QStringLiteral("N"));
    // Goes down the right side to y = 235, then a slanted arrow reaches the top centre of the
    // print box at (120, 256).
    p.drawLine(QPointF(215, 130), QPointF(215, 235));
    arrow(p, {215, 235}, {120, 256});
    return image;
}

// Quality is fixed at 90, and the width and height are taken from the image itself.
Picture encode(const QImage &image)
{
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    QBuffer buffer(&picture.jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Saving fails when no JPEG writer is available, and that failure is turned into an exception.
    if (!image.save(&buffer, "JPEG", 90))
        throw std::runtime_error("cannot encode a JPEG picture (is the Qt JPEG plugin installed?)");
    return picture;
}

} // namespace

Picture pictureNamed(const QString &name)
{
    // Each picture is drawn and encoded once per run; later calls return the cached copy.
    static std::map<QString, Picture> cache;
    if (auto it = cache.find(name); it != cache.end())
        return it->second;
    Picture picture;
    if (name == QLatin1String("tree"))
        picture = encode(drawTree());
    else if (name == QLatin1String("flowchart"))
        picture = encode(drawFlowchart());
    else
        throw std::runtime_error(("unknown picture: " + name).toStdString());
    cache[name] = picture;
    return picture;
}

} // namespace bankbuilder
