// The skin maker: draws every bitmap the two programs load from their
// "Picture" folder (button states, backgrounds, banners, strips, glyphs) and
// writes them as 24-bit .bmp files into the folder named on the command line.
#include "skin_painter.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTextStream>
#include <cmath>

using namespace skin;
namespace pal = skin::palette;

namespace {

// Set once in main before any drawing begins; save puts it and a '/' in front of every file name,
// so every bitmap lands in that one folder.
QString g_outDir;
// Counts failed writes only. Drawing goes on past a failure, so all the other bitmaps are still
// attempted, and main turns a nonzero count into exit status 1.
int g_failures = 0;

// Writes one bitmap through saveBmp. On failure it reports the name on stderr and counts it, but
// does not stop the run.
void save(const QImage &image, const QString &name)
{
    if (!saveBmp(image, g_outDir + QLatin1Char('/') + name)) {
        QTextStream(stderr) << "cannot write " << name << '\n';
        ++g_failures;
    }
}

// Maps a look to the file-name ending shared by all button states. For example, name +
// suffix(Look::Hover) gives "name-2.bmp". The empty string is reached only for a value outside the
// three enumerators, and the name then lacks ".bmp".
const char *suffix(Look look)
{
    switch (look) {
    case Look::Normal:
        return "-1.bmp";
    case Look::Hover:
        return "-2.bmp";
    case Look::Selected:
        return "-3.bmp";
    }
    return "";
}

// Backgrounds the buttons sit on (so their antialiased corners blend in).
const QColor kLeftPanel{214, 230, 248};
// kLeftPanel, this colour and kFooterPanel are also the fills of the three rounded panels drawn in
// makeMainBack. If a button background and its panel fill differ, the antialiased corners are
// blended toward the wrong colour.
const QColor kRightPanel{255, 255, 255};
const QColor kFooterPanel{226, 238, 251};
// Also the flat fill of dlg_back.bmp, under the two small dialog buttons.
const QColor kDialogBody{232, 240, 250};
// Also the flat band from row 350 down in pageBack. The login buttons use this colour as their
// see-through colour, so both must stay equal.
const QColor kLoginKey{220, 233, 247};
// Ramp over 49 rows, the height of analy_bottom.bmp. It is also reused, shifted by 7 rows, under
// the back button of the secondary windows.
RowColour analyFooter() { return verticalRamp(QColor(236, 244, 253), QColor(174, 204, 240), 49); }
// 58 rows, the height of video_bar.bmp. The bar buttons sample it from their own top row through
// shifted.
RowColour videoBar() { return verticalRamp(QColor(78, 88, 106), QColor(22, 26, 34), 58); }
// 26 rows, the height of the video title strip pieces and of the title buttons' strip.
RowColour videoHead() { return verticalRamp(QColor(120, 180, 240), QColor(24, 84, 168), 26); }
// 38 rows, the height of analy_top.bmp; icon_analy samples it from row 3.
RowColour analyHeader() { return verticalRamp(QColor(58, 128, 214), QColor(12, 52, 124), 38); }
// 35 rows, the height of sheet_bottom.bmp. makeSheetGlyphs samples row 17 of it as its key colour.
RowColour sheetFooter() { return verticalRamp(QColor(200, 224, 248), skin::palette::skyBlue, 35); }

// Gives a small image row 0 the colour of row `offset` of a taller strip, so
// shifted(analyFooter(), 7)(0) equals analyFooter()(7). rows is captured by value, so the result
// stays valid after a temporary like analyFooter() is gone.
RowColour shifted(const RowColour &rows, int offset)
{
    return [rows, offset](int y) { return rows(y + offset); };
}

// ---- glyphs -------------------------------------------------------------

enum class Glyph { Pencil, Clock, Book, Help, Mail, Power, Arrow, Play, Pause, Stop, FullScreen,
                   Back, Close, Minimise, Note, Check, Cross, User, Question, Info };

// Every size is a fraction of s, the shorter side of r, measured from the centre o. A non-square
// rect therefore still gets a square glyph, centred. save and restore keep the caller's pen,
// brush, font and transform, which matters because Pencil translates and rotates the painter.
void drawGlyph(QPainter &p, Glyph glyph, const QRectF &r, const QColor &c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double w = r.width(), h = r.height();
    const QPointF o = r.center();
    const double s = std::min(w, h);
    // Stroke width is a tenth of the glyph, but at least 1.5: 16 px gives 1.6, and 12 px gives
    // 1.5.
    QPen pen(c, std::max(1.5, s / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Pencil: {
        // Draws in a frame centred on o and turned 45 degrees, so the shaft and tip can be written
        // as upright shapes; restore at the end undoes this.
        p.translate(o);
        p.rotate(-45);
        p.setBrush(c);
        p.drawRect(QRectF(-s * 0.15, -s * 0.42, s * 0.3, s * 0.62));
        QPolygonF tip{{-s * 0.15, s * 0.2}, {s * 0.15, s * 0.2}, {0, s * 0.44}};
        p.drawPolygon(tip);
        break;
    }
    case Glyph::Clock:
        p.drawEllipse(o, s * 0.4, s * 0.4);
        p.drawLine(o, o + QPointF(0, -s * 0.26));
        p.drawLine(o, o + QPointF(s * 0.2, s * 0.08));
        break;
    case Glyph::Book: {
        const QRectF left(o.x() - s * 0.42, o.y() - s * 0.3, s * 0.4, s * 0.6);
        const QRectF right(o.x() + s * 0.02, o.y() - s * 0.3, s * 0.4, s * 0.6);
        p.drawRoundedRect(left, 2, 2);
        p.drawRoundedRect(right, 2, 2);
        break;
    }
    case Glyph::Help: {
        p.drawEllipse(o, s * 0.4, s * 0.4);
        // The text is drawn with the pen colour c set above, centred in the whole rect r rather
        // than in the circle.
        QFont f = uiFont(int(s * 0.55));
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case Glyph::Mail: {
        const QRectF env(o.x() - s * 0.42, o.y() - s * 0.28, s * 0.84, s * 0.56);
        p.drawRect(env);
        p.drawPolyline(QPolygonF{env.topLeft(), {o.x(), o.y() + s * 0.04}, env.topRight()});
        break;
    }
    case Glyph::Power:
        // Qt angles are in sixteenths of a degree. The arc starts at 120 degrees and spans 300,
        // leaving a 60-degree gap centred on the top, where the line below stands.
        p.drawArc(QRectF(o.x() - s * 0.36, o.y() - s * 0.32, s * 0.72, s * 0.72), 120 * 16, 300 * 16);
        p.drawLine(QPointF(o.x(), o.y() - s * 0.42), QPointF(o.x(), o.y() - s * 0.02));
        break;
    case Glyph::Arrow:
        p.drawPolyline(QPolygonF{{o.x() - s * 0.3, o.y() - s * 0.3}, {o.x(), o.y()}, {o.x() - s * 0.3, o.y() + s * 0.3}});
        p.drawPolyline(QPolygonF{{o.x(), o.y() - s * 0.3}, {o.x() + s * 0.3, o.y()}, {o.x(), o.y() + s * 0.3}});
        break;
    case Glyph::Play:
        p.setBrush(c);
        p.drawPolygon(QPolygonF{{o.x() - s * 0.22, o.y() - s * 0.3}, {o.x() + s * 0.32, o.y()}, {o.x() - s * 0.22, o.y() + s * 0.3}});
        break;
    case Glyph::Pause:
        // No outline here, so the bars are exactly the given rectangles and are not widened by the
        // pen.
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(o.x() - s * 0.26, o.y() - s * 0.3, s * 0.18, s * 0.6));
        p.drawRect(QRectF(o.x() + s * 0.08, o.y() - s * 0.3, s * 0.18, s * 0.6));
        break;
    case Glyph::Stop:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(o.x() - s * 0.26, o.y() - s * 0.26, s * 0.52, s * 0.52));
        break;
    case Glyph::FullScreen: {
        const double a = s * 0.36, b = s * 0.16;
        // One corner per sign pair, each with two strokes pointing back toward the centre. For sx
        // = 1 and sy = -1, the corner is top right and its strokes run left and down by b.
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const QPointF corner(o.x() + sx * a, o.y() + sy * a);
                p.drawLine(corner, corner - QPointF(sx * b, 0));
                p.drawLine(corner, corner - QPointF(0, sy * b));
            }
        break;
    }
    case Glyph::Back: {
        QPainterPath path;
        path.moveTo(o.x() + s * 0.32, o.y() + s * 0.3);
        path.cubicTo(o.x() + s * 0.32, o.y() - s * 0.2, o.x(), o.y() - s * 0.12, o.x() - s * 0.3, o.y() - s * 0.12);
        p.drawPath(path);
        p.drawPolyline(QPolygonF{{o.x() - s * 0.1, o.y() - s * 0.34}, {o.x() - s * 0.32, o.y() - s * 0.12}, {o.x() - s * 0.1, o.y() + s * 0.1}});
        break;
    }
    case Glyph::Close:
        p.drawLine(QPointF(o.x() - s * 0.28, o.y() - s * 0.28), QPointF(o.x() + s * 0.28, o.y() + s * 0.28));
        p.drawLine(QPointF(o.x() + s * 0.28, o.y() - s * 0.28), QPointF(o.x() - s * 0.28, o.y() + s * 0.28));
        break;
    case Glyph::Minimise:
        p.drawLine(QPointF(o.x() - s * 0.28, o.y() + s * 0.22), QPointF(o.x() + s * 0.28, o.y() + s * 0.22));
        break;
    case Glyph::Note: {
        p.setBrush(c);
        const QPointF head1(o.x() - s * 0.22, o.y() + s * 0.26), head2(o.x() + s * 0.22, o.y() + s * 0.18);
        p.drawEllipse(head1, s * 0.13, s * 0.1);
        p.drawEllipse(head2, s * 0.13, s * 0.1);
        p.drawLine(head1 + QPointF(s * 0.12, 0), QPointF(head1.x() + s * 0.12, o.y() - s * 0.32));
        p.drawLine(head2 + QPointF(s * 0.12, 0), QPointF(head2.x() + s * 0.12, o.y() - s * 0.4));
        // The stems above use the round-capped pen; the beam joining their tops gets a thicker
        // flat-capped pen so its ends stay square.
        p.setPen(QPen(c, s * 0.12, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(head1.x() + s * 0.12, o.y() - s * 0.32), QPointF(head2.x() + s * 0.12, o.y() - s * 0.4));
        break;
    }
    case Glyph::Check:
        p.drawPolyline(QPolygonF{{o.x() - s * 0.32, o.y()}, {o.x() - s * 0.08, o.y() + s * 0.26}, {o.x() + s * 0.34, o.y() - s * 0.28}});
        break;
    case Glyph::Cross:
        p.drawLine(QPointF(o.x() - s * 0.3, o.y() - s * 0.3), QPointF(o.x() + s * 0.3, o.y() + s * 0.3));
        p.drawLine(QPointF(o.x() + s * 0.3, o.y() - s * 0.3), QPointF(o.x() - s * 0.3, o.y() + s * 0.3));
        break;
    case Glyph::User:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPointF(o.x(), o.y() - s * 0.16), s * 0.2, s * 0.2);
        // A chord from 0 to 180 degrees is the upper half of the ellipse, drawn as the shoulders
        // under the head.
        p.drawChord(QRectF(o.x() - s * 0.38, o.y() + s * 0.06, s * 0.76, s * 0.7), 0, 180 * 16);
        break;
    // Both share the shaded disc; only the white letter differs.
    case Glyph::Question:
    case Glyph::Info: {
        p.setPen(Qt::NoPen);
        // The gradient centre is moved up and left of the disc, which puts the lighter colour on
        // that side as a highlight.
        QRadialGradient g(o - QPointF(s * 0.12, s * 0.12), s * 0.55);
        g.setColorAt(0, c.lighter(150));
        g.setColorAt(1, c);
        p.setBrush(g);
        p.drawEllipse(o, s * 0.44, s * 0.44);
        // The disc was drawn without a pen; the letter needs a white one.
        p.setPen(pal::white);
        p.setFont(uiFont(int(s * 0.6)));
        p.drawText(r, Qt::AlignCenter, glyph == Glyph::Question ? QStringLiteral("?") : QStringLiteral("i"));
        break;
    }
    }
    p.restore();
}

// ---- buttons ------------------------------------------------------------

// A captioned button: glossy body, optional glyph at the left, centred text.
QImage captionButton(int w, int h, const RowColour &bg, Look look, const QString &text, int fontPx,
                     double radius, std::optional<Glyph> glyph = std::nullopt, bool marker = false)
{
    // The background rows are handed to canvas so the antialiased body edges blend with the colour
    // the button will sit on.
    QImage image = canvas(w, h, bg);
    QPainter p(&image);
    drawButtonBody(p, QRectF(0, 0, w, h), look, radius);
    QRectF textRect(0, 0, w, h);
    if (glyph) {
        // The glyph is a square of 52% of the height, inset by 30% of the height. For the 45-high
        // module buttons that is 23.4 px from x 13.5, and the text then spans x 38.9 to 139.5 of
        // 153.
        const double g = h * 0.52;
        const QRectF gr(h * 0.3, (h - g) / 2.0, g, g);
        drawGlyph(p, *glyph, gr, captionColour(look));
        textRect.setLeft(gr.right() + 2);
        textRect.setRight(w - h * 0.3);
    }
    // The triangle's tip is 5 px from the right edge, with its base 9 px further in and 14 px
    // tall. For w = 153 the tip is at x 148.
    if (marker) {
        // The selected module carries a pointer toward the page it opened.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 50, 0));
        const double cy = h / 2.0;
        p.drawPolygon(QPolygonF{{w - 14.0, cy - 7}, {w - 5.0, cy}, {w - 14.0, cy + 7}});
    }
    // Drawn last so the caption lies above the glyph and marker.
    drawCaption(p, textRect, text, uiFont(fontPx), captionColour(look), captionShadow(look));
    return image;
}

// An icon-only button of the video player.
QImage iconButton(int w, int h, const RowColour &bg, Look look, Glyph glyph, bool round)
{
    QImage image = canvas(w, h, bg);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The body is inset by 1.5 px so the 2-px hover halo drawn around it stays inside the image.
    if (round) {
        const QRectF r(1.5, 1.5, w - 3.0, h - 3.0);
        if (look == Look::Hover) {
            QColor halo = pal::glow;
            halo.setAlpha(120);
            p.setPen(QPen(halo, 2.0));
            p.drawEllipse(r.adjusted(-0.5, -0.5, 0.5, 0.5));
        }
        // The lighter gradient centre sits up and left of the middle, giving a highlight there;
        // hover uses brighter stops.
        QRadialGradient g(r.center() - QPointF(w * 0.15, h * 0.18), w * 0.7);
        g.setColorAt(0, look == Look::Hover ? QColor(150, 210, 255) : QColor(110, 170, 235));
        g.setColorAt(1, look == Look::Hover ? QColor(30, 110, 210) : QColor(20, 70, 150));
        p.setPen(QPen(QColor(10, 30, 70), 1.0));
        p.setBrush(g);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        // The glyph keeps the middle 56% of the disc, inset 22% on each side.
        drawGlyph(p, glyph, r.adjusted(w * 0.22, h * 0.22, -w * 0.22, -h * 0.22), pal::white);
    } else {
        if (look == Look::Hover) {
            QColor body = pal::glow;
            body.setAlpha(70);
            p.setPen(QPen(QColor(190, 228, 255, 200), 1.0));
            p.setBrush(body);
            p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 4, 4);
        }
        // Square buttons without a body: the glyph is 78% of the shorter side, so 16 by 15 gives
        // about 11.7 px, centred.
        const double s = std::min(w, h) * 0.78;
        const QRectF gr((w - s) / 2.0, (h - s) / 2.0, s, s);
        drawGlyph(p, glyph, gr, look == Look::Hover ? pal::white : QColor(205, 218, 236));
    }
    return image;
}

// One module button: caption and file stem, size, whether a Selected state is drawn, and the glyph
// at its left.
struct Stem {
    QString name;
    int w, h;
    bool selectable;
    std::optional<Glyph> glyph;
};

// Six modules in up to three looks. The last entry has selectable false, so it gets no "-3" file,
// giving 17 files. Only the Selected look gets the marker.
void makeModuleButtons()
{
    const Stem modules[] = {
        {QStringLiteral("练习模式"), 153, 45, true, Glyph::Pencil},
        {QStringLiteral("考试模式"), 153, 45, true, Glyph::Clock},
        {QStringLiteral("温故知新"), 153, 45, true, Glyph::Book},
        {QStringLiteral("使用手册"), 153, 45, true, Glyph::Help},
        {QStringLiteral("联系我们"), 153, 45, true, Glyph::Mail},
        {QStringLiteral("退出系统"), 153, 45, false, Glyph::Power},
    };
    for (const Stem &m : modules) {
        for (Look look : {Look::Normal, Look::Hover, Look::Selected}) {
            if (look == Look::Selected && !m.selectable)
                continue;
            save(captionButton(m.w, m.h, flat(kLeftPanel), look, m.name, 18, 9, m.glyph,
                               look == Look::Selected),
                 m.name + QLatin1String(suffix(look)));
        }
    }
}

// Eight action captions in two looks, 203 by 32 on the right panel's colour, each with an arrow
// glyph. Then the two small dialog buttons, the round music button, and the back button.
void makeActionButtons()
{
    const QString actions[] = {QStringLiteral("固定抽题"), QStringLiteral("随机抽题"), QStringLiteral("重复抽题"),
                               QStringLiteral("练习日志"), QStringLiteral("恢复现场"), QStringLiteral("错题回顾"),
                               QStringLiteral("开始笔试"), QStringLiteral("登陆")};
    for (const QString &name : actions)
        for (Look look : {Look::Normal, Look::Hover})
            save(captionButton(203, 32, flat(kRightPanel), look, name, 16, 7, Glyph::Arrow),
                 name + QLatin1String(suffix(look)));

    for (const QString &name : {QStringLiteral("确定"), QStringLiteral("取消")})
        for (Look look : {Look::Normal, Look::Hover})
            save(captionButton(53, 23, flat(kDialogBody), look, name, 13, 4), name + QLatin1String(suffix(look)));

    // Index 11 has no image of its own in the windows; it is drawn all the same.
    for (Look look : {Look::Normal, Look::Hover})
        save(iconButton(30, 30, flat(kFooterPanel), look == Look::Hover ? Look::Hover : Look::Normal, Glyph::Note, true),
             QStringLiteral("背景音乐") + QLatin1String(suffix(look)));

    // The back image of the secondary windows sits on their footer strip at row 7.
    for (Look look : {Look::Normal, Look::Hover}) {
        // Sits at row 7 of the 49-row footer, so its row 0 takes that footer's row 7 colour.
        QImage image = canvas(40, 38, shifted(analyFooter(), 7));
        QPainter p(&image);
        drawButtonBody(p, QRectF(0, 0, 40, 38), look, 6);
        drawGlyph(p, Glyph::Back, QRectF(11, 3, 18, 18), captionColour(look));
        drawCaption(p, QRectF(0, 20, 40, 16), QStringLiteral("返回"), uiFont(11), captionColour(look),
                    captionShadow(look));
        // The painter is still in scope here, so it is ended before the image is handed to save.
        p.end();
        save(image, QStringLiteral("A返回") + QLatin1String(suffix(look)));
    }
}

void makeVideoButtons()
{
    // top is the strip row where the button's top edge sits. head chooses the title strip over the
    // control bar, and round chooses the disc style.
    struct V { QString name; int w, h, top; Glyph glyph; bool round; bool head; };
    const V buttons[] = {
        {QStringLiteral("播放"), 47, 47, 7, Glyph::Play, true, false},
        {QStringLiteral("暂停"), 47, 47, 7, Glyph::Pause, true, false},
        {QStringLiteral("停止"), 34, 26, 20, Glyph::Stop, false, false},
        {QStringLiteral("全屏"), 33, 26, 20, Glyph::FullScreen, false, false},
        {QStringLiteral("返回"), 28, 26, 20, Glyph::Back, false, false},
        {QStringLiteral("最小化"), 16, 15, 6, Glyph::Minimise, false, true},
        {QStringLiteral("关闭"), 16, 15, 6, Glyph::Close, false, true},
    };
    for (const V &b : buttons)
        for (Look look : {Look::Normal, Look::Hover}) {
            // The Stop button has top 20, so its row 0 takes row 20 of the 58-row bar colours.
            const RowColour bg = shifted(b.head ? videoHead() : videoBar(), b.top);
            save(iconButton(b.w, b.h, bg, look, b.glyph, b.round), b.name + QLatin1String(suffix(look)));
        }
}

// Six captions in two looks, saved with a "dl" prefix so they do not clash with same-captioned
// buttons from makeModuleButtons.
void makeLoginButtons()
{
    const QString hints[] = {QStringLiteral("开始登录"), QStringLiteral("退出系统"), QStringLiteral("考号验证"),
                             QStringLiteral("退出登录"), QStringLiteral("抽取试题"), QStringLiteral("重输考号")};
    for (const QString &caption : hints)
        for (Look look : {Look::Normal, Look::Hover}) {
            // Drawn transparent by the pages: the bottom-left pixel is the
            // see-through colour, the page's own colour under the buttons.
            QImage image = captionButton(112, 40, flat(kLoginKey), look, caption, 17, 9);
            // The flat kLoginKey background makes every edge pixel, and so the bottom-left one,
            // the page band's colour.
            save(image, QStringLiteral("dl") + caption + QLatin1String(suffix(look)));
        }
}

// Two 24-px images that differ only in the small overlay at the lower right: a play triangle or
// pause bars.
void makeMusicGlyphs()
{
    // "音乐开启" is shown while the music is paused: it offers to play.
    for (bool play : {true, false}) {
        QImage image = canvas(24, 24, flat(kFooterPanel));
        QPainter p(&image);
        // The note fills the left two thirds. The overlay at (12, 10) overlaps its right side and
        // is drawn after it, so it stays on top.
        drawGlyph(p, Glyph::Note, QRectF(0, 1, 16, 20), pal::deepBlue);
        drawGlyph(p, play ? Glyph::Play : Glyph::Pause, QRectF(12, 10, 12, 12), pal::orange);
        p.end();
        save(image, play ? QStringLiteral("音乐开启.bmp") : QStringLiteral("音乐关闭.bmp"));
    }
}

// ---- backgrounds --------------------------------------------------------

void decorateCircles(QPainter &p, const QRectF &area, int seed)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        const double k = (i * 37 + seed * 11) % 100 / 100.0;
        const double r = area.height() * (0.3 + 0.5 * k);
        const QPointF c(area.left() + area.width() * (0.55 + 0.07 * i), area.top() + area.height() * (0.2 + 0.6 * ((i * 53 + seed) % 100) / 100.0));
        p.setBrush(QColor(255, 255, 255, 18 + 6 * (i % 3)));
        p.drawEllipse(c, r, r);
    }
    p.restore();
}

QImage banner(const QString &subtitle)
{
    // Not from canvas; the gradient fill below covers every pixel, so the image's initial contents
    // never show.
    QImage image(790, 68, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(0, 0, 790, 0);
    g.setColorAt(0.0, pal::navy);
    g.setColorAt(0.55, pal::deepBlue);
    g.setColorAt(1.0, pal::lightBlue);
    p.fillRect(image.rect(), g);
    // A vertical gloss over the horizontal colour ramp: lighter at the top, slightly darker at the
    // bottom.
    QLinearGradient sheen(0, 0, 0, 68);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 60));
    sheen.setColorAt(0.5, QColor(255, 255, 255, 10));
    sheen.setColorAt(1.0, QColor(0, 0, 0, 30));
    p.fillRect(image.rect(), sheen);
    decorateCircles(p, QRectF(0, 0, 790, 68), 3);

    // Emblem.
    QRadialGradient e(QPointF(32, 28), 30);
    e.setColorAt(0, pal::amber);
    e.setColorAt(1, pal::orange);
    p.setPen(QPen(pal::white, 2));
    p.setBrush(e);
    p.drawEllipse(QPointF(40, 34), 25, 25);
    drawCaption(p, QRectF(15, 9, 50, 50), QStringLiteral("二级"), uiFont(17), pal::white, QColor(120, 50, 0));

    p.setFont(titleFont(32));
    drawCaption(p, QRectF(78, 2, 330, 40), QStringLiteral("全国计算机等级考试"), titleFont(32), pal::white,
                QColor(0, 20, 60));
    drawCaption(p, QRectF(78, 40, 330, 24), subtitle, uiFont(17), pal::amber, QColor(0, 20, 60));

    // Wide-spaced Latin lettering in 60-alpha white, right-aligned as a faint mark across the
    // banner's right half.
    QFont latin = uiFont(40);
    latin.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    p.setFont(latin);
    p.setPen(QColor(255, 255, 255, 60));
    p.drawText(QRectF(430, 0, 340, 68), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("ORAVIK"));
    return image;
}

// Callers pass rectangles on .5 coordinates, so the 1-px antialiased border falls on whole pixels
// instead of blurring over two.
void roundedPanel(QPainter &p, const QRectF &r, const QColor &top, const QColor &bottom, const QColor &border,
                  double radius = 8)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
    p.restore();
}

void makeMainBack()
{
    // The ramp spans the full 600 rows; the panels drawn below cover most of it.
    QImage image = canvas(800, 600, verticalRamp(QColor(34, 96, 180), QColor(12, 42, 100), 600));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Title strip: the window is dragged by its top rows.
    QLinearGradient strip(0, 0, 0, 26);
    strip.setColorAt(0, QColor(80, 150, 230));
    strip.setColorAt(1, QColor(20, 70, 150));
    p.fillRect(QRect(0, 0, 800, 26), strip);
    drawCaption(p, QRectF(8, 0, 200, 26), QStringLiteral("Oravik  等级考试模拟练习"), uiFont(13), pal::white,
                QColor(0, 30, 80));
    // A dark one-pixel line on the strip's last row, row 25, separating it from the body.
    p.fillRect(QRect(0, 25, 800, 1), QColor(10, 36, 90));
    // Left column of module images (x 27..180).
    roundedPanel(p, QRectF(8.5, 100.5, 183, 489), kLeftPanel, kLeftPanel, QColor(10, 40, 100));
    // A light line with a white one just below it, both below the top of the left panel.
    p.fillRect(QRect(20, 138, 160, 1), QColor(150, 180, 220));
    p.fillRect(QRect(20, 139, 160, 1), QColor(255, 255, 255));
    // The right-hand area: action images and the help browser (199, 106, 590 x 400).
    roundedPanel(p, QRectF(194.5, 100.5, 599, 411), kRightPanel, kRightPanel, QColor(10, 40, 100), 6);
    {
        // A faint watermark low on the right.
        QFont f = titleFont(90);
        p.setFont(f);
        p.setPen(QColor(236, 243, 252));
        p.drawText(QRectF(470, 380, 310, 120), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("学"));
    }
    // Footer with the music buttons at 706 and 745, y 520.
    roundedPanel(p, QRectF(194.5, 515.5, 599, 74), kFooterPanel, kFooterPanel, QColor(10, 40, 100), 6);
    p.setFont(uiFont(12, false));
    p.setPen(pal::navy);
    p.drawText(QRectF(210, 520, 450, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Oravik · 全国计算机等级考试自学练习"));
    p.setPen(QColor(90, 110, 140));
    p.drawText(QRectF(210, 550, 450, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("选择左侧的模块开始练习"));
    p.end();
    save(image, QStringLiteral("main_back.bmp"));
}

void makeDialogBack()
{
    QImage image = canvas(248, 309, flat(kDialogBody));
    QPainter p(&image);
    QLinearGradient title(0, 0, 0, 23);
    title.setColorAt(0, QColor(90, 160, 235));
    title.setColorAt(1, QColor(20, 76, 160));
    p.fillRect(QRect(0, 0, 248, 23), title);
    drawCaption(p, QRectF(0, 0, 248, 23), QStringLiteral("选择试卷"), uiFont(13), pal::white, QColor(0, 30, 80));
    // The grid covers 5, 23, 238 x 250; a frame around it.
    p.setPen(QColor(150, 180, 220));
    // A 1-px outline of QRect(4, 22, 239, 251) lies on columns 4 and 243 and rows 22 and 273. That
    // is just outside the grid's columns 5 to 242 and rows 23 to 272.
    p.drawRect(QRect(4, 22, 239, 251));
    p.setPen(QColor(110, 130, 160));
    p.setFont(uiFont(12, false));
    p.drawText(QRectF(130, 280, 112, 23), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("单击“确定”开始"));
    p.setPen(QColor(20, 60, 130));
    // The window is one pixel narrower than the picture (247 of 248): the
    // right edge of the frame stands in its last visible column.
    p.drawRect(QRect(0, 0, 246, 308));
    p.end();
    save(image, QStringLiteral("dlg_back.bmp"));
}

void makeStrips()
{
    // Secondary windows: header 38 high (white title at 130, 7), footer 49 high.
    {
        QImage image = canvas(800, 38, analyHeader());
        QPainter p(&image);
        decorateCircles(p, QRectF(0, 0, 800, 38), 5);
        // A dark line on the last row, row 37, under the header.
        p.fillRect(QRect(0, 37, 800, 1), QColor(8, 30, 80));
        p.end();
        save(image, QStringLiteral("analy_top.bmp"));
    }
    {
        QImage image = canvas(800, 49, analyFooter());
        QPainter p(&image);
        // A blue line with a white line under it along the footer's top edge.
        p.fillRect(QRect(0, 0, 800, 1), QColor(20, 70, 150));
        p.fillRect(QRect(0, 1, 800, 1), QColor(255, 255, 255));
        p.end();
        save(image, QStringLiteral("analy_bottom.bmp"));
    }
    // The written test's sheet: a cream header (33) and a sky-blue footer (35).
    {
        QImage image = canvas(800, 33, verticalRamp(QColor(255, 253, 246), QColor(246, 236, 208), 33));
        QPainter p(&image);
        p.fillRect(QRect(0, 32, 800, 1), QColor(210, 190, 140));
        p.end();
        save(image, QStringLiteral("sheet_top.bmp"));
    }
    {
        QImage image = canvas(800, 35, sheetFooter());
        QPainter p(&image);
        p.fillRect(QRect(0, 0, 800, 1), QColor(90, 140, 200));
        p.end();
        save(image, QStringLiteral("sheet_bottom.bmp"));
    }
    // The operation exam window's header, 50 high, under its label and buttons.
    {
        QImage image = canvas(652, 50, verticalRamp(QColor(240, 246, 253), QColor(190, 214, 242), 50));
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(255, 255, 255, 110), 6));
        // Diagonal bands every 28 px, each rising 50 px over 50 px. They start at x -50 and run to
        // 700 so the slanted lines also cover both ends of the 652-wide strip.
        for (int x = -50; x < 700; x += 28)
            p.drawLine(QPointF(x, 50), QPointF(x + 50, 0));
        p.fillRect(QRect(0, 49, 652, 1), QColor(120, 160, 210));
        p.end();
        save(image, QStringLiteral("exam_title.bmp"));
    }
    // The video window: title strip caps and middle, side strips, control bar.
    {
        QImage left = canvas(23, 26, videoHead());
        QPainter p(&left);
        drawGlyph(p, Glyph::Play, QRectF(4, 5, 16, 16), pal::white);
        p.end();
        save(left, QStringLiteral("video_title_left.bmp"));
        save(canvas(16, 26, videoHead()), QStringLiteral("video_title.bmp"));
        QImage right = canvas(7, 26, videoHead());
        QPainter q(&right);
        // Only the last column, x 6, is darkened, as the right border of the title strip.
        q.fillRect(QRect(6, 0, 1, 26), QColor(10, 40, 100));
        q.end();
        save(right, QStringLiteral("video_title_right.bmp"));
        // Drawn pixel by pixel, with no painter: a horizontal ramp, so x = 0 is the first colour,
        // x = 3 the second, and every row is the same.
        QImage side(4, 32, QImage::Format_RGB32);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 32; ++y)
                side.setPixelColor(x, y, mix(QColor(24, 84, 168), QColor(10, 36, 90), x / 3.0));
        save(side, QStringLiteral("video_side.bmp"));
        QImage bar = canvas(792, 58, videoBar());
        QPainter b(&bar);
        // A lighter one-pixel line along the bar's top edge.
        b.fillRect(QRect(0, 0, 792, 1), QColor(120, 130, 150));
        b.end();
        save(bar, QStringLiteral("video_bar.bmp"));
    }
}

QImage pageBack(bool welcome)
{
    // The ramp covers rows 0 to 349 only; the flat band below overwrites everything from row 350.
    QImage image = canvas(639, 454, verticalRamp(QColor(250, 252, 255), QColor(226, 236, 248), 350));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The band under the buttons is flat: the transparent buttons take it as
    // their see-through colour.
    p.fillRect(QRect(0, 350, 639, 104), kLoginKey);
    // A thin line on row 349, just above the flat band.
    p.fillRect(QRect(0, 349, 639, 1), QColor(170, 196, 228));
    QLinearGradient top(0, 0, 639, 0);
    top.setColorAt(0, pal::navy);
    top.setColorAt(1, pal::lightBlue);
    p.fillRect(QRect(0, 0, 639, 30), top);
    drawCaption(p, QRectF(12, 0, 300, 30), QStringLiteral("全国计算机等级考试 · 上机考试系统"), uiFont(14),
                pal::white, QColor(0, 20, 60));
    if (welcome) {
        drawCaption(p, QRectF(0, 90, 639, 70), QStringLiteral("欢迎参加全国计算机等级考试"), titleFont(40),
                    pal::navy, QColor(200, 215, 235));
        drawCaption(p, QRectF(0, 170, 639, 40), QStringLiteral("二级 C++ 上机考试（模拟）"), uiFont(22),
                    pal::deepBlue);
        p.setFont(uiFont(15, false));
        p.setPen(pal::ink);
        p.drawText(QRectF(80, 230, 480, 100), Qt::AlignCenter | Qt::TextWordWrap,
                   QStringLiteral("请单击“开始登录”按钮，输入准考证号并核对考生信息。\n考试时间为 90 分钟。"));
    } else {
        // Light guide lines under the label rows (123, 213, 304).
        for (int y : {165, 255, 346 - 6})
            p.fillRect(QRect(40, y, 560, 1), QColor(200, 214, 234));
    }
    p.setPen(QColor(20, 60, 130));
    p.setBrush(Qt::NoBrush);
    // The half-pixel rectangle puts the 1-px border on the outermost pixels: columns 0 and 638,
    // rows 0 and 453.
    p.drawRect(QRectF(0.5, 0.5, 638, 453));
    p.end();
    return image;
}

// The pictures of the written sheet's bottom-bar buttons ("交    卷", "答案分析",
// "返    回"), 16 by 16 beside their captions. A speed button's glyph takes the
// colour of its bottom-left pixel as see-through: here the bar's own colour
// where the glyphs sit (rows 9 to 24 of the 35-pixel bar).
void makeSheetGlyphs()
{
    // Row 17 lies within the bar rows 9 to 24 where the glyphs sit. The flat fill makes the
    // bottom-left pixel equal this key.
    const QColor key = sheetFooter()(17);
    struct G { QString name; Glyph glyph; QColor colour; };
    const G glyphs[] = {
        {QStringLiteral("sheet_score.bmp"), Glyph::Check, QColor(20, 130, 40)},
        {QStringLiteral("sheet_analy.bmp"), Glyph::Book, pal::deepBlue},
        {QStringLiteral("sheet_return.bmp"), Glyph::Back, pal::deepBlue},
    };
    for (const G &g : glyphs) {
        // A 1-px margin around a 14-px glyph.
        QImage image = canvas(16, 16, flat(key));
        QPainter p(&image);
        drawGlyph(p, g.glyph, QRectF(1, 1, 14, 14), g.colour);
        p.end();
        save(image, g.name);
    }
}

// Small glyph icons on a fixed background: a light grey for the first five, and white for the two
// marks.
void makeIcons()
{
    struct I { QString name; int size; Glyph glyph; QColor colour; QColor bg; };
    const QColor face(240, 240, 240);
    const I icons[] = {
        {QStringLiteral("icon_user.bmp"), 16, Glyph::User, pal::deepBlue, face},
        {QStringLiteral("icon_clock.bmp"), 16, Glyph::Clock, pal::deepBlue, face},
        {QStringLiteral("icon_exit.bmp"), 16, Glyph::Power, QColor(190, 30, 30), face},
        {QStringLiteral("icon_question.bmp"), 32, Glyph::Question, pal::blue, face},
        {QStringLiteral("icon_info.bmp"), 32, Glyph::Info, pal::blue, face},
        {QStringLiteral("mark_right.bmp"), 16, Glyph::Check, QColor(20, 150, 40), pal::white},
        {QStringLiteral("mark_wrong.bmp"), 16, Glyph::Cross, QColor(210, 30, 30), pal::white},
    };
    for (const I &i : icons) {
        QImage image = canvas(i.size, i.size, flat(i.bg));
        QPainter p(&image);
        drawGlyph(p, i.glyph, QRectF(0, 0, i.size, i.size), i.colour);
        p.end();
        save(image, i.name);
    }
    // The commentary window's header icon sits on its header at row 3.
    QImage analy = canvas(32, 32, shifted(analyHeader(), 3));
    QPainter p(&analy);
    drawGlyph(p, Glyph::Book, QRectF(2, 2, 28, 28), pal::white);
    p.end();
    save(analy, QStringLiteral("icon_analy.bmp"));
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is constructed, which is when the platform plugin is chosen, so
    // the tool needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication must exist before fonts and QPainter text are used in the drawing functions
    // below.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_skin <output folder>\n";
        return 2;
    }
    // Converted from the local 8-bit encoding so a non-ASCII folder name survives.
    g_outDir = QString::fromLocal8Bit(argv[1]);
    // mkpath also creates any missing parent folders, and succeeds if the folder is already there.
    if (!QDir().mkpath(g_outDir)) {
        QTextStream(stderr) << "cannot create " << g_outDir << '\n';
        return 1;
    }
    // Every maker below relies only on g_outDir, which must be set first. The output is complete
    // only if none of them counts a failure.
    makeModuleButtons();
    makeActionButtons();
    makeVideoButtons();
    makeLoginButtons();
    makeMusicGlyphs();
    makeMainBack();
    save(banner(QStringLiteral("二级笔试模拟系统")), QStringLiteral("banner_bs.bmp"));
    save(banner(QStringLiteral("二级 C++ 上机模拟系统")), QStringLiteral("banner_sj.bmp"));
    makeDialogBack();
    makeStrips();
    save(pageBack(true), QStringLiteral("welcome_back.bmp"));
    save(pageBack(false), QStringLiteral("login_back.bmp"));
    makeIcons();
    makeSheetGlyphs();
    // Exit status 0 only when every save succeeded; a missing-argument error returns 2, and a
    // folder or write error returns 1.
    return g_failures == 0 ? 0 : 1;
}
