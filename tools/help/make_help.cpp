// The help maker: writes the user manual and the reader-service page of each
// program as web archives, with schematic pictures of the windows drawn here.
// Usage: make_help <help folder>; writes bs/ and sj/ below it.
#include "mhtml_writer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

using help::Page;
using help::Picture;

namespace {

// Shared palette: navy for outlines and arrows, blue and orange for button fills, pale for panels,
// and grey and ink for text.
const QColor kNavy(11, 45, 110), kBlue(46, 120, 210), kPale(226, 238, 251), kOrange(232, 128, 20),
    kGrey(120, 130, 145), kInk(30, 40, 60);

// Every label uses one fixed family at an exact pixel size with hinting off, so glyph shapes are
// not fitted to the pixel grid and text measures the same at any screen resolution.
QFont font(int px, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Encodes into memory; JPG gets quality 90 and other formats the writer's default (-1). On failure
// the returned array stays empty.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The comparison is by content, so only the exact upper-case "JPG" gets quality 90.
    image.save(&buffer, format, format == QByteArray("JPG") ? 90 : -1);
    return bytes;
}

// White RGB canvas that every picture starts from.
QImage blank(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Rounded box with a 1-pixel navy outline; text, when given, is bold, word-wrapped and centred.
// Pen, brush and font stay changed for the caller afterwards.
void box(QPainter &p, const QRectF &r, const QColor &fill, const QString &text = QString(), int px = 12,
         const QColor &ink = kInk, double radius = 4)
{
    p.setPen(QPen(kNavy, 1));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    if (!text.isEmpty()) {
        p.setFont(font(px, true));
        p.setPen(ink);
        p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, text);
    }
}

// Schematic window: a light body with corner radius 3, then a 20-pixel title bar shaded from light
// to dark blue, with the white bold title at its left.
void windowFrame(QPainter &p, const QRectF &r, const QString &title)
{
    box(p, r, QColor(245, 248, 252), QString(), 12, kInk, 3);
    // The gradient covers only the top 20 pixels; the bar starts 1 pixel inside the frame's
    // top-left corner and is 19 pixels tall, so it ends where the gradient ends.
    QLinearGradient g(r.topLeft(), QPointF(r.left(), r.top() + 20));
    g.setColorAt(0, QColor(90, 160, 235));
    g.setColorAt(1, QColor(20, 76, 160));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(r.left() + 1, r.top() + 1, r.width() - 1, 19));
    p.setFont(font(11, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(r.left() + 8, r.top(), r.width() - 16, 20), Qt::AlignVCenter | Qt::AlignLeft, title);
}

// Numbered orange marker of radius 10 with a white outline and digit; the numbers match the
// numbered rows of the manual tables.
void callout(QPainter &p, const QPointF &at, int number)
{
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(kOrange);
    p.drawEllipse(at, 10, 10);
    p.setFont(font(12, true));
    p.drawText(QRectF(at.x() - 10, at.y() - 10, 20, 20), Qt::AlignCenter, QString::number(number));
}

// Main window sketch for both programs: written selects the title and six module buttons,
// otherwise five are drawn; the first module is highlighted in orange.
QImage mainWindowPicture(bool written)
{
    QImage image = blank(520, 320);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    windowFrame(p, QRectF(10.5, 10.5, 499, 299), written ? QStringLiteral("笔试模拟系统") : QStringLiteral("上机模拟系统"));
    box(p, QRectF(18, 36, 484, 36), kBlue, QStringLiteral("全国计算机等级考试"), 16, Qt::white);
    const QStringList modules = written
        ? QStringList{QStringLiteral("练习模式"), QStringLiteral("考试模式"), QStringLiteral("温故知新"),
                      QStringLiteral("使用手册"), QStringLiteral("联系我们"), QStringLiteral("退出系统")}
        : QStringList{QStringLiteral("练习模式"), QStringLiteral("考试模式"), QStringLiteral("使用手册"),
                      QStringLiteral("联系我们"), QStringLiteral("退出系统")};
    // Buttons stack every 30 pixels from y = 88, so six modules end at 88 + 5 * 30 + 24 = 262,
    // above the status bar at 280.
    for (int i = 0; i < modules.size(); ++i)
        box(p, QRectF(24, 88 + i * 30, 96, 24), i == 0 ? kOrange : kBlue, modules[i], 12, Qt::white, 6);
    box(p, QRectF(136, 84, 364, 190), Qt::white);
    const QStringList actions{QStringLiteral("固定抽题"), QStringLiteral("随机抽题"), QStringLiteral("重复抽题")};
    for (int i = 0; i < 3; ++i) {
        box(p, QRectF(170, 98 + i * 58, 130, 22), kBlue, actions[i], 12, Qt::white, 5);
        p.setPen(kGrey);
        p.setFont(font(10));
        p.drawText(QRectF(176, 122 + i * 58, 300, 16), Qt::AlignLeft, QStringLiteral("说明文字……"));
    }
    box(p, QRectF(136, 280, 364, 22), kPale);
    // Music controls at the right end of the status bar, where callout 3 points.
    box(p, QRectF(448, 283, 16, 16), Qt::white, QStringLiteral("♪"), 10);
    box(p, QRectF(472, 283, 16, 16), Qt::white, QStringLiteral("…"), 10);
    // Callouts 1 to 3 sit beside the module column, the first action button and the music
    // controls.
    callout(p, QPointF(128, 92), 1);
    callout(p, QPointF(316, 108), 2);
    callout(p, QPointF(500, 280), 3);
    return image;
}

// Answer sheet sketch: the paper on the left, the answer grid on the right, and the buttons and
// remaining time along the bottom.
QImage sheetPicture()
{
    QImage image = blank(520, 320);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    windowFrame(p, QRectF(10.5, 10.5, 499, 299), QStringLiteral("笔试答题窗口"));
    box(p, QRectF(18, 36, 484, 22), QColor(255, 251, 240), QStringLiteral("姓名：模拟    考号：模拟    总得分："), 11);
    box(p, QRectF(18, 64, 330, 206), Qt::white);
    p.setFont(font(11, true));
    p.setPen(kInk);
    p.drawText(QPointF(28, 84), QStringLiteral("一、选择题(每题2分，共70分)"));
    p.setFont(font(11));
    for (int i = 0; i < 6; ++i)
        p.drawText(QPointF(34, 106 + i * 26), QStringLiteral("%1. ……………………").arg(i + 1));
    box(p, QRectF(356, 64, 146, 206), kPale);
    // Seven rows of A to D cells; cells where r + c is a multiple of 5 are shown as chosen, such
    // as row 0 column A and row 2 column D, so each row shows one chosen cell or none.
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 4; ++c) {
            const QRectF cell(364 + c * 34, 74 + r * 26, 28, 20);
            box(p, cell, (r + c) % 5 == 0 ? kOrange : Qt::white, QString(QChar('A' + c)), 10,
                (r + c) % 5 == 0 ? Qt::white : kInk, 3);
        }
    box(p, QRectF(18, 276, 484, 26), QColor(166, 202, 240));
    const QStringList buttons{QStringLiteral("交    卷"), QStringLiteral("答案分析"), QStringLiteral("返    回")};
    for (int i = 0; i < 3; ++i)
        box(p, QRectF(26 + i * 88, 280, 80, 18), Qt::white, buttons[i], 10);
    p.setFont(font(11, true));
    p.setPen(QColor(0, 0, 200));
    // Remaining-time text in blue, centred over the right part of the button bar.
    p.drawText(QRectF(300, 276, 196, 26), Qt::AlignCenter, QStringLiteral("剩余时间：89分59秒"));
    callout(p, QPointF(340, 70), 1);
    callout(p, QPointF(496, 70), 2);
    callout(p, QPointF(290, 280), 3);
    return image;
}

// Row of equal-width step boxes joined by arrows, with the last box in orange.
QImage flowPicture(const QStringList &steps)
{
    const int w = 540, h = 74;
    QImage image = blank(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Each step gets (540 - 20) / n pixels, of which 22 are left as the gap: with five steps that
    // is 104 per step and boxes 82 wide.
    const double step = double(w - 20) / steps.size();
    for (int i = 0; i < steps.size(); ++i) {
        const QRectF r(10 + i * step, 16, step - 22, 42);
        box(p, r, i == steps.size() - 1 ? kOrange : kBlue, steps[i], 12, Qt::white, 8);
        if (i + 1 < steps.size()) {
            p.setPen(QPen(kNavy, 2));
            // The arrow spans 3 to 19 pixels past the box, inside the 22-pixel gap before the next
            // box; the tip at x + 16 lies just beyond the line end.
            const double x = r.right() + 3;
            p.drawLine(QPointF(x, 37), QPointF(x + 14, 37));
            p.setBrush(kNavy);
            p.drawPolygon(QPolygonF{{x + 16, 37}, {x + 10, 33}, {x + 10, 41}});
        }
    }
    return image;
}

// Exam screen sketch: a separate strip on top, above a window with a menu, the folder path, the
// question-type buttons and the question text.
QImage examWindowPicture()
{
    QImage image = blank(520, 330);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The always-on-top title bar.
    box(p, QRectF(60, 6, 400, 22), QColor(0, 0, 220));
    const QStringList parts{QStringLiteral("隐藏窗口"), QStringLiteral("3405…  模拟"), QStringLiteral("89分59秒"),
                            QStringLiteral("退出")};
    // The segment widths add up to 400, the width of the strip drawn above, so the four parts fill
    // it from x = 60 to x = 460.
    const double widths[] = {70, 160, 100, 70};
    double x = 60;
    // Each part is inset 2 pixels inside its segment, so neighbouring parts show a gap.
    for (int i = 0; i < 4; ++i) {
        box(p, QRectF(x + 2, 8, widths[i] - 4, 18), QColor(40, 40, 230), parts[i], 10, Qt::white, 2);
        x += widths[i];
    }
    windowFrame(p, QRectF(10.5, 40.5, 499, 279), QStringLiteral("考试窗口"));
    p.setFont(font(11));
    p.setPen(kInk);
    p.drawText(QRectF(18, 62, 480, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("考试项目   试题评析   视频演示   答案文件   交    卷   帮助主题"));
    box(p, QRectF(18, 84, 484, 36), kPale);
    box(p, QRectF(24, 90, 200, 24), Qt::white, QStringLiteral("考生文件夹  c:\\wExam\\84233633"), 10);
    const QStringList types{QStringLiteral("基本操作题"), QStringLiteral("简单应用题"), QStringLiteral("综合应用题")};
    // Question-type buttons 88 pixels apart, starting to the right of the 200-pixel folder box.
    for (int i = 0; i < 3; ++i)
        box(p, QRectF(236 + i * 88, 90, 82, 24), QColor(235, 235, 235), types[i], 11);
    box(p, QRectF(18, 126, 484, 186), Qt::white);
    p.setFont(font(12, true));
    p.setPen(QColor(0, 102, 204));
    p.drawText(QPointF(28, 146), QStringLiteral("基本操作题"));
    p.setFont(font(11));
    p.setPen(kInk);
    p.drawText(QPointF(28, 168), QStringLiteral("本题30分"));
    for (int i = 0; i < 4; ++i)
        p.drawText(QPointF(36, 190 + i * 22), QStringLiteral("……………………………………………………"));
    // The callout numbers follow the four numbered rows of the operation manual's exam table:
    // strip, menu, folder and type buttons.
    callout(p, QPointF(52, 17), 1);
    callout(p, QPointF(500, 70), 2);
    callout(p, QPointF(230, 102), 3);
    callout(p, QPointF(500, 134), 4);
    return image;
}

// Player control sketch: a play button, three labelled buttons and a progress bar with its knob.
QImage videoPicture()
{
    QImage image = blank(520, 120);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    box(p, QRectF(10, 10, 500, 100), QColor(40, 46, 58), QString(), 12, kInk, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(60, 60), 22, 22);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF{{52, 48}, {72, 60}, {52, 72}});
    const QStringList labels{QStringLiteral("停止"), QStringLiteral("返回"), QStringLiteral("全屏")};
    for (int i = 0; i < 3; ++i)
        box(p, QRectF(100 + i * 46, 48, 40, 24), QColor(70, 80, 96), labels[i], 11, Qt::white, 3);
    // A round-capped 4-pixel line forms the progress track, with the knob at x = 330, about a
    // third of the way along it.
    p.setPen(QPen(QColor(166, 202, 240), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(260, 60), QPointF(490, 60));
    p.setBrush(QColor(166, 202, 240));
    p.drawEllipse(QPointF(330, 60), 7, 7);
    p.setFont(font(11));
    p.setPen(Qt::white);
    p.drawText(QRectF(260, 70, 230, 30), Qt::AlignCenter, QStringLiteral("拖动滑块可跳到演示的任意位置"));
    return image;
}

// Logo for the reader-service page: an orange disc with a white letter beside the name and a grey
// tagline.
QImage logoPicture()
{
    QImage image = blank(220, 70);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kOrange);
    p.drawEllipse(QPointF(35, 35), 28, 28);
    p.setFont(font(26, true));
    p.setPen(Qt::white);
    p.drawText(QRectF(7, 7, 56, 56), Qt::AlignCenter, QStringLiteral("O"));
    p.setFont(font(28, true));
    p.setPen(kNavy);
    p.drawText(QRectF(72, 6, 148, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Oravik"));
    p.setFont(font(12));
    p.setPen(kGrey);
    p.drawText(QRectF(74, 42, 148, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("等级考试自学练习"));
    return image;
}

// One style sheet for every page, inserted into the head by pageHtml; the body font list ends with
// the same family that the pictures use.
const char *kStyle = "<style>"
                     "body { font-family: '宋体', 'WenQuanYi Micro Hei'; font-size: 12pt; color: #1e283c; }"
                     "h1 { font-size: 18pt; color: #0b2d6e; }"
                     "h2 { font-size: 14pt; color: #144ea0; }"
                     "td { padding: 3px; }"
                     ".note { color: #b4500a; }"
                     "</style>";

// Fills a fixed HTML5 shell; the single multi-argument arg call keeps placeholders that appear
// inside the title or the style from being filled by later arguments.
QString pageHtml(const QString &title, const QString &body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>%2</head>"
                          "<body>%3</body></html>\n")
        .arg(title, QString::fromUtf8(kStyle), body);
}

Picture picture(const QString &base, const QString &file, const QImage &image)
{
    const bool jpeg = file.endsWith(QLatin1String(".jpg"));
    return Picture{base + file, file.section(QLatin1Char('.'), 0, 0) + QStringLiteral("@oravik.help"),
                   jpeg ? QByteArray("image/jpeg") : QByteArray("image/png"),
                   encode(image, jpeg ? "JPG" : "PNG")};
}

// The width and height attributes in the HTML repeat the pixel sizes the drawing functions use
// (540 by 74 and 520 by 320 here), so changing a picture's size means changing both places.
Page writtenManual()
{
    const QString base = QStringLiteral("http://help.oravik.example/bs/");
    Page page;
    page.title = QStringLiteral("笔试模拟系统 使用说明");
    page.location = base + QStringLiteral("manual.htm");
    // Pictures are referenced both relatively (by location) and by content ID.
    page.pictures = {picture(base, QStringLiteral("main.png"), mainWindowPicture(true)),
                     picture(base, QStringLiteral("flow.png"),
                             flowPicture({QStringLiteral("选择模块"), QStringLiteral("抽取试卷"), QStringLiteral("答题"),
                                          QStringLiteral("交卷"), QStringLiteral("查看分析")})),
                     picture(base, QStringLiteral("sheet.jpg"), sheetPicture())};
    // The numbered table rows describe the callouts drawn on main.png and on the sheet picture, so
    // text and drawings must change together.
    page.html = pageHtml(page.title, QStringLiteral(
        "<h1>笔试模拟系统 使用说明</h1>"
        "<p>本系统用于全国计算机等级考试二级笔试的自学练习。试卷取自题库，每套试卷含 35 道选择题和若干填空题，"
        "考试时间为 90 分钟。</p>"
        "<p><img src=\"flow.png\" width=\"540\" height=\"74\"></p>"
        "<h2>一、主界面</h2>"
        "<p><img src=\"main.png\" width=\"520\" height=\"320\"></p>"
        "<table>"
        "<tr><td>①</td><td><b>模块按钮</b>：练习模式、考试模式、温故知新、使用手册、联系我们和退出系统。"
        "单击一个模块，右侧的功能区随之切换。</td></tr>"
        "<tr><td>②</td><td><b>功能区</b>：练习模式下有“固定抽题”“随机抽题”“重复抽题”三个按钮；"
        "考试模式下有“开始笔试”按钮；温故知新模块下有“练习日志”“恢复现场”“错题回顾”三个按钮。</td></tr>"
        "<tr><td>③</td><td><b>背景音乐</b>：右下角的按钮可暂停或继续播放背景音乐，旁边的按钮可临时换一首 MP3 音乐。</td></tr>"
        "</table>"
        "<p>按住窗口顶部的标题区域可以拖动窗口。</p>"
        "<h2>二、抽取试卷</h2>"
        "<ul><li><b>固定抽题</b>：在弹出的试卷列表中选中一套试卷，单击“确定”。</li>"
        "<li><b>随机抽题</b>：系统在题库中随机选出一套试卷。</li>"
        "<li><b>重复抽题</b>：再做一次上次做过的试卷。</li>"
        "<li><b>开始笔试</b>（考试模式）：按考试方式抽取一套试卷，时间到时自动交卷。</li></ul>"
        "<h2>三、答题</h2>"
        "<p><img src=\"cid:sheet@oravik.help\" width=\"520\" height=\"320\"></p>"
        "<table>"
        "<tr><td>①</td><td>左侧是试卷：先是选择题，后是填空题，可用鼠标滚轮翻看。</td></tr>"
        "<tr><td>②</td><td>右侧是答题卡：选择题单击选项即可作答；填空题在输入框中填写，离开输入框时答案即被保存。"
        "一道填空题有多个空时，按顺序分别填写。</td></tr>"
        "<tr><td>③</td><td>底部显示剩余时间。练习模式下时间用完后可以继续答题。</td></tr>"
        "</table>"
        "<h2>四、交卷与评分</h2>"
        "<p>单击“交卷”后系统立即评分：每道选择题 2 分，每个填空 2 分。答题卡换成结果列表，"
        "列出每题的标准答案、您的答案和对错标记。双击列表中的一题可查看该题的分析；"
        "单击“答案分析”可查看整套试卷的分析。</p>"
        "<h2>五、温故知新</h2>"
        "<ul><li><b>练习日志</b>：列出以前的练习和考试记录，可查看结果或重做试题。</li>"
        "<li><b>恢复现场</b>：上次没有交卷时，可从中断的地方继续作答，剩余时间也一并恢复。</li>"
        "<li><b>错题回顾</b>：只列出做错的题目，便于集中复习。</li></ul>"
        "<p class=\"note\">提示：答案在作答时即已保存，即使意外退出，也可用“恢复现场”继续。</p>"));
    return page;
}

// Here main.png, exam.jpg and video.png are referenced by relative name and login.png by content
// ID; the HTML sizes again repeat the drawn sizes.
Page operationManual()
{
    const QString base = QStringLiteral("http://help.oravik.example/sj/");
    Page page;
    page.title = QStringLiteral("上机模拟系统 使用说明");
    page.location = base + QStringLiteral("manual.htm");
    page.pictures = {picture(base, QStringLiteral("main.png"), mainWindowPicture(false)),
                     picture(base, QStringLiteral("login.png"),
                             flowPicture({QStringLiteral("欢迎页"), QStringLiteral("考号验证"), QStringLiteral("确认信息"),
                                          QStringLiteral("抽取试题"), QStringLiteral("考试须知")})),
                     picture(base, QStringLiteral("exam.jpg"), examWindowPicture()),
                     picture(base, QStringLiteral("video.png"), videoPicture())};
    // The four numbered rows of the exam-window table describe the callouts on exam.jpg in the
    // same order.
    page.html = pageHtml(page.title, QStringLiteral(
        "<h1>上机模拟系统 使用说明</h1>"
        "<p>本系统模拟全国计算机等级考试二级 C++ 上机考试。每套试卷有基本操作题、简单应用题和综合应用题三类题目，"
        "考试时间为 90 分钟，在 Visual C++ 6.0 中完成。</p>"
        "<h2>一、主界面</h2>"
        "<p><img src=\"main.png\" width=\"520\" height=\"320\"></p>"
        "<table>"
        "<tr><td>①</td><td><b>模块按钮</b>：练习模式、考试模式、使用手册、联系我们和退出系统。</td></tr>"
        "<tr><td>②</td><td><b>功能区</b>：练习模式下可固定抽题、随机抽题或重复抽题；考试模式下单击“登录”按钮进入模拟登录。</td></tr>"
        "<tr><td>③</td><td><b>背景音乐</b>：暂停、继续或更换背景音乐。</td></tr>"
        "</table>"
        "<h2>二、模拟登录（考试模式）</h2>"
        "<p><img src=\"cid:login@oravik.help\" width=\"540\" height=\"74\"></p>"
        "<ol><li>在欢迎页单击“开始登录”。</li>"
        "<li>输入准考证号后单击“考号验证”（或按回车键）。本模拟软件接受的考号会在输入框的提示和出错提示中显示。</li>"
        "<li>核对考生信息，正确时单击“是”。</li>"
        "<li>单击“抽取试题”，阅读考试须知后单击“开始考试并计时”。</li></ol>"
        "<h2>三、考试窗口</h2>"
        "<p><img src=\"exam.jpg\" width=\"520\" height=\"330\"></p>"
        "<table>"
        "<tr><td>①</td><td><b>标题条</b>：总在最前面，显示考号、姓名和剩余时间；“隐藏窗口”可收起或显示考试窗口，"
        "“退出”结束本次考试。</td></tr>"
        "<tr><td>②</td><td><b>菜单</b>：“考试项目”中的“启动 Visual C++ 6.0”用来编写程序；“试题评析”“视频演示”“答案文件”"
        "在练习模式下随时可用，考试模式下交卷后可用；“交    卷”结束计时。</td></tr>"
        "<tr><td>③</td><td><b>考生文件夹</b>：试题所需的文件已放在此文件夹中，请在这里作答。双击路径可打开该文件夹。</td></tr>"
        "<tr><td>④</td><td><b>题型按钮</b>：单击“基本操作题”“简单应用题”或“综合应用题”查看相应题目。</td></tr>"
        "</table>"
        "<h2>四、答案文件与视频演示</h2>"
        "<p>“答案文件”把标准答案解压到考生文件夹下的“标准答案文件”文件夹并打开它，可与自己的程序对照。"
        "“视频演示”播放当前题型的解题演示：</p>"
        "<p><img src=\"video.png\" width=\"520\" height=\"120\"></p>"
        "<p>圆形按钮播放或暂停，其余按钮依次为停止、返回和全屏；拖动进度条可跳到任意位置，"
        "右键菜单中还可快进或快退。</p>"
        "<p class=\"note\">注意：考生都必须在自己的文件夹下进行考试，否则将影响成绩！</p>"));
    return page;
}

// Reader-service page for one program: folder selects the location base and the pictures'
// locations, and product names the program in the text.
Page readerService(const QString &folder, const QString &product)
{
    const QString base = QStringLiteral("http://help.oravik.example/") + folder + QLatin1Char('/');
    Page page;
    page.title = QStringLiteral("读者服务");
    page.location = base + QStringLiteral("service.htm");
    page.pictures = {picture(base, QStringLiteral("logo.png"), logoPicture())};
    // A single arg call fills both %1 markers, since arg replaces every occurrence of the
    // lowest-numbered marker.
    page.html = pageHtml(page.title, QStringLiteral(
        "<p><img src=\"logo.png\" width=\"220\" height=\"70\"></p>"
        "<h1>读者服务</h1>"
        "<p>感谢您使用 Oravik %1。我们希望它能帮助您顺利通过等级考试。</p>"
        "<h2>我们能为您做什么</h2>"
        "<ul><li>解答软件安装和使用中遇到的问题；</li>"
        "<li>收集您对题库和题目分析的意见，并在以后的版本中改进；</li>"
        "<li>发布题库的更新。</li></ul>"
        "<h2>联系我们</h2>"
        "<table>"
        "<tr><td><b>服务部门</b></td><td>Oravik 读者服务部</td></tr>"
        "<tr><td><b>电子邮件</b></td><td>service@oravik.example</td></tr>"
        "<tr><td><b>网址</b></td><td>http://www.oravik.example/</td></tr>"
        "</table>"
        "<p>来信时请写明您使用的软件名称（%1）、题库版本以及问题的详细情况，我们会尽快答复。</p>"
        "<p class=\"note\">本页所列联系方式仅用于本练习软件。</p>").arg(product));
    return page;
}

// Prints a message and returns false when the file cannot be opened or fewer bytes than expected
// are written.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets painting and fonts work without a display; it has to be set
    // before the application object is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object has to exist before the pictures' text is drawn.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: make_help <help folder>\n";
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    // Both output folders are created up front; if either cannot be made, the tool ends with
    // status 1 and prints nothing.
    if (!QDir().mkpath(root + QStringLiteral("/bs")) || !QDir().mkpath(root + QStringLiteral("/sj")))
        return 1;
    // &= keeps going after a failed write so that every file is attempted; the exit status is 1 if
    // any write failed.
    bool ok = true;
    // Each program folder gets the same two file names, one for the user manual and one for the
    // reader-service page.
    ok &= writeFile(root + QStringLiteral("/bs/使用说明.mht"), help::writeMhtml(writtenManual()));
    ok &= writeFile(root + QStringLiteral("/bs/读者服务.mht"),
                    help::writeMhtml(readerService(QStringLiteral("bs"), QStringLiteral("笔试模拟系统"))));
    ok &= writeFile(root + QStringLiteral("/sj/使用说明.mht"), help::writeMhtml(operationManual()));
    ok &= writeFile(root + QStringLiteral("/sj/读者服务.mht"),
                    help::writeMhtml(readerService(QStringLiteral("sj"), QStringLiteral("上机模拟系统"))));
    return ok ? 0 : 1;
}
