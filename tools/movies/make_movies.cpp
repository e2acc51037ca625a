// Builds the demonstration movies "Video\NN-TT.swf": for operation paper NN and
// question type TT, a short slide show of an editor window walking through the
// question's solution (the lines the answer files change, from the bank
// builder's paper files), with a pointer that moves to each step.
// Usage: make_movies <paper files folder> <output folder>
#include "tools/movies/swf_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

// The stage is 640×480 pixels; 5 frames a second and 10 frames a slide give each slide two
// seconds.
const QSize kStage(640, 480);
const double kFrameRate = 5.0;
const int kFramesPerSlide = 10;
// kCodeTop and kLineHeight place code rows; kCaptionTop is where the code area ends and the
// caption band begins.
const int kCodeTop = 74, kCodeLeft = 150, kLineHeight = 16, kCaptionTop = 404;
// Index 0 is empty so question types 1 to 3 index the array directly.
const QString kTypeNames[] = {QString(), QStringLiteral("基本操作题"), QStringLiteral("简单应用题"),
                              QStringLiteral("综合应用题")};

// One source file of a project, held as lines so slides can show either version and mark single
// lines.
struct SourceFile {
    QString name;
    QStringList start;  // as the candidate gets it
    QStringList answer; // as the standard answer has it
};

// file points into the vector from projectFiles, which must outlive the slide; firstLine is the
// first line drawn at the top of the code area.
struct Slide {
    QString caption;
    const SourceFile *file = nullptr;
    int firstLine = 0;
    QSet<int> marked;      // lines of the shown text to highlight
    bool showAnswer = false;
    enum Kind { Title, Code, Build, End } kind = Code;
    QPoint pointer;        // where the pointer goes on this slide
};

// A file that cannot be opened gives an empty list. CRLF is folded to LF before splitting, so a
// text ending in a newline gives a last empty line.
QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(QLatin1Char('\n'));
}

// The project's files that the answer changes, with both versions.
std::vector<SourceFile> projectFiles(const QString &papers, int paper, int type)
{
    std::vector<SourceFile> files;
    // For papers "p", paper 2 and type 3 the answer files are read from "p/SJ2/answer/proj3", and
    // their start versions from "p/SJ2/start/proj3".
    const QString base = QStringLiteral("%1/SJ%2/").arg(papers).arg(paper);
    const QString project = QStringLiteral("proj%1").arg(type);
    QDir answers(base + QStringLiteral("answer/") + project);
    // Only .cpp and .h files, sorted by name, so the first file (the one the opening slide shows)
    // is the first by name.
    const QStringList names = answers.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        SourceFile file;
        file.name = name;
        file.answer = readLines(answers.filePath(name));
        file.start = readLines(base + QStringLiteral("start/") + project + QLatin1Char('/') + name);
        // With no start version the file is taken as unchanged, so changedRuns finds nothing in
        // it.
        if (file.start.isEmpty())
            file.start = file.answer;
        files.push_back(file);
    }
    return files;
}

// Lines of the answer that the start version does not have, grouped into runs.
std::vector<std::vector<int>> changedRuns(const SourceFile &file)
{
    // Lines are compared trimmed and as a set, so a line only re-indented or moved elsewhere does
    // not count as changed.
    QSet<QString> before;
    for (const QString &line : file.start)
        before.insert(line.trimmed());
    std::vector<std::vector<int>> runs;
    for (int i = 0; i < file.answer.size(); ++i) {
        const QString line = file.answer[i].trimmed();
        if (line.isEmpty() || before.contains(line))
            continue;
        if (!runs.empty() && i - runs.back().back() <= 2)
            runs.back().push_back(i);
        else
            runs.push_back({i});
    }
    return runs;
}

int markerLine(const SourceFile &file)
{
    for (int i = 0; i < file.start.size(); ++i)
        if (file.start[i].contains(QStringLiteral("found")) || file.start[i].contains(QStringLiteral("333")))
            return i;
    return 0;
}

// Order: a title slide, an opening slide for the first file, then for each file an optional marker
// slide and one slide for each run of changed lines, then a build slide and an end slide; step
// numbers in the captions count up from 2.
std::vector<Slide> planSlides(const std::vector<SourceFile> &files, int paper, int type)
{
    std::vector<Slide> slides;
    Slide title;
    title.kind = Slide::Title;
    title.caption = QStringLiteral("第%1套 %2 视频演示").arg(paper).arg(kTypeNames[type]);
    title.pointer = QPoint(320, 300);
    slides.push_back(title);
    // With no files only the title and an end slide are made, so buildMovie always gets at least
    // two slides.
    if (files.empty()) {
        Slide end;
        end.kind = Slide::End;
        end.caption = QStringLiteral("本题暂无演示内容");
        end.pointer = QPoint(320, 300);
        slides.push_back(end);
        return slides;
    }
    Slide open;
    open.caption = QStringLiteral("第1步：启动Visual C++ 6.0，打开考生文件夹下的工程proj%1，双击%2").arg(type).arg(files.front().name);
    open.file = &files.front();
    open.pointer = QPoint(60, kCodeTop + 20);
    slides.push_back(open);
    int step = 2;
    for (const SourceFile &file : files) {
        const int marker = markerLine(file);
        // A marker slide is added only while fewer than four slides exist, so later files rarely
        // get one.
        if (marker > 0 && slides.size() < 4) {
            Slide find;
            find.caption = QStringLiteral("第%1步：在%2中找到题目标记的位置").arg(step++).arg(file.name);
            find.file = &file;
            // The marker is shown four rows down when possible: marker 10 gives firstLine 6 and a
            // pointer y of 74 + 4·16 + 8 = 146, the middle of that row.
            find.firstLine = std::max(0, marker - 4);
            find.marked = {marker};
            find.pointer = QPoint(kCodeLeft + 200, kCodeTop + (marker - find.firstLine) * kLineHeight + 8);
            slides.push_back(find);
        }
        for (const std::vector<int> &run : changedRuns(file)) {
            // Once eight slides exist, the remaining runs of this file are skipped; the check runs
            // again for each later file, so the marker slides are not capped by it.
            if (slides.size() >= 8)
                break;
            Slide fix;
            fix.caption = QStringLiteral("第%1步：按题目要求修改代码：%2").arg(step++).arg(file.answer[run.front()].trimmed());
            fix.file = &file;
            fix.showAnswer = true;
            fix.firstLine = std::max(0, run.front() - 6);
            for (int line : run)
                fix.marked.insert(line);
            fix.pointer = QPoint(kCodeLeft + 240, kCodeTop + (run.front() - fix.firstLine) * kLineHeight + 8);
            slides.push_back(fix);
        }
    }
    Slide build;
    build.kind = Slide::Build;
    build.caption = QStringLiteral("第%1步：编译、连接并运行程序，检查输出结果，保存后退出").arg(step);
    build.file = &files.front();
    build.showAnswer = true;
    build.pointer = QPoint(250, 44);
    slides.push_back(build);
    Slide end;
    end.kind = Slide::End;
    end.caption = QStringLiteral("演示结束");
    end.pointer = QPoint(320, 330);
    slides.push_back(end);
    return slides;
}

// The font is requested by family name; if it is not installed, Qt's font matching picks a
// substitute.
QFont uiFont(int pixels, bool bold = false)
{
    QFont f(QStringLiteral("WenQuanYi Micro Hei"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// Draws a mock editor: a title bar, menus, a toolbar, a workspace tree, and code from firstLine,
// from the answer or the start version as showAnswer selects.
void drawEditor(QPainter &p, const Slide &slide)
{
    p.fillRect(QRect(0, 0, 640, 480), QColor(212, 208, 200));
    QLinearGradient title(0, 0, 640, 0);
    title.setColorAt(0, QColor(10, 36, 106));
    title.setColorAt(1, QColor(166, 202, 240));
    p.fillRect(QRect(0, 0, 640, 22), title);
    p.setPen(Qt::white);
    p.setFont(uiFont(13, true));
    const QString name = slide.file ? slide.file->name : QString();
    p.drawText(QRect(8, 0, 600, 22), Qt::AlignVCenter, QStringLiteral("Microsoft Visual C++ - [%1]").arg(name));
    p.setPen(Qt::black);
    p.setFont(uiFont(12));
    int x = 8;
    for (const QString &menu : {QStringLiteral("文件"), QStringLiteral("编辑"), QStringLiteral("查看"),
                                QStringLiteral("插入"), QStringLiteral("工程"), QStringLiteral("组建"),
                                QStringLiteral("工具"), QStringLiteral("窗口"), QStringLiteral("帮助")}) {
        p.drawText(QRect(x, 24, 40, 18), Qt::AlignVCenter, menu);
        x += 44;
    }
    for (int i = 0; i < 10; ++i) {
        const QRect button(8 + i * 24, 46, 20, 20);
        p.fillRect(button, QColor(236, 233, 226));
        p.setPen(QColor(128, 128, 128));
        p.drawRect(button.adjusted(0, 0, -1, -1));
    }
    // The workspace tree.
    p.fillRect(QRect(4, kCodeTop - 4, 140, kCaptionTop - kCodeTop), Qt::white);
    p.setPen(Qt::black);
    p.setFont(uiFont(12));
    p.drawText(QPoint(10, kCodeTop + 12), QStringLiteral("工作区 'proj'"));
    p.drawText(QPoint(22, kCodeTop + 30), QStringLiteral("Source Files"));
    if (slide.file)
        p.drawText(QPoint(34, kCodeTop + 48), slide.file->name);
    // The code.
    p.fillRect(QRect(kCodeLeft - 2, kCodeTop - 4, 640 - kCodeLeft - 2, kCaptionTop - kCodeTop), Qt::white);
    if (slide.file) {
        const QStringList &lines = slide.showAnswer ? slide.file->answer : slide.file->start;
        QFont code(QStringLiteral("DejaVu Sans Mono"));
        code.setPixelSize(12);
        p.setFont(code);
        // (404 − 74 − 8) / 16 gives 20 rows, and drawing also stops at the end of the file.
        const int rows = (kCaptionTop - kCodeTop - 8) / kLineHeight;
        for (int r = 0; r < rows && slide.firstLine + r < lines.size(); ++r) {
            const int line = slide.firstLine + r;
            const QRect box(kCodeLeft, kCodeTop + r * kLineHeight, 640 - kCodeLeft - 6, kLineHeight);
            if (slide.marked.contains(line))
                p.fillRect(box, QColor(255, 240, 120));
            const QString text = lines[line];
            // Lines that begin with "//" after trimming are drawn green, and all others black.
            p.setPen(text.trimmed().startsWith(QStringLiteral("//")) ? QColor(0, 128, 0) : QColor(0, 0, 0));
            p.drawText(box.adjusted(4, 0, 0, 0), Qt::AlignVCenter, text);
        }
    }
    // The build slide lays an output pane over the lower code rows (y 300 to 400), above the
    // caption band.
    if (slide.kind == Slide::Build) {
        const QRect output(kCodeLeft - 2, 300, 640 - kCodeLeft - 2, 100);
        p.fillRect(output, QColor(250, 250, 250));
        p.setPen(QColor(90, 90, 90));
        p.drawRect(output.adjusted(0, 0, -1, -1));
        QFont code(QStringLiteral("DejaVu Sans Mono"));
        code.setPixelSize(12);
        p.setFont(code);
        p.setPen(Qt::black);
        p.drawText(output.adjusted(6, 4, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("--------------------Configuration: proj - Win32 Debug--------------------\n"
                                  "Compiling...\nLinking...\n\nproj.exe - 0 error(s), 0 warning(s)"));
    }
}

// Used for the title and end slides: a gradient, faint circles, the caption, and a second line
// chosen by the slide's kind.
void drawPage(QPainter &p, const Slide &slide)
{
    QLinearGradient back(0, 0, 0, 480);
    back.setColorAt(0, QColor(24, 70, 150));
    back.setColorAt(1, QColor(8, 28, 70));
    p.fillRect(QRect(0, 0, 640, 480), back);
    p.setPen(QColor(255, 255, 255, 60));
    for (int i = 0; i < 12; ++i)
        p.drawEllipse(QPoint(80 + i * 50, 120 + (i % 3) * 30), 30 + i * 2, 30 + i * 2);
    p.setPen(Qt::white);
    p.setFont(uiFont(30, true));
    p.drawText(QRect(0, 160, 640, 60), Qt::AlignCenter, slide.caption);
    p.setFont(uiFont(16));
    p.drawText(QRect(0, 230, 640, 30), Qt::AlignCenter,
               slide.kind == Slide::Title ? QStringLiteral("全国计算机等级考试二级 C++ 上机考试")
                                          : QStringLiteral("谢谢观看"));
}

QImage drawSlide(const Slide &slide)
{
    QImage image(kStage, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Title and end slides fill the whole stage and have no caption band.
    if (slide.kind == Slide::Title || slide.kind == Slide::End) {
        drawPage(p, slide);
        return image;
    }
    drawEditor(p, slide);
    // The caption band.
    p.fillRect(QRect(0, kCaptionTop, 640, 480 - kCaptionTop), QColor(30, 30, 40));
    p.setPen(QColor(255, 230, 120));
    p.setFont(uiFont(15, true));
    // Captions wrap inside the 76-pixel band under the code.
    p.drawText(QRect(12, kCaptionTop, 616, 480 - kCaptionTop), Qt::AlignVCenter | Qt::TextWordWrap, slide.caption);
    return image;
}

QImage drawPointer()
{
    // A transparent ARGB image so the arrow's outline stays see-through once it is written with
    // alpha by defineLossless.
    QImage image(14, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QPainterPath arrow;
    arrow.moveTo(1, 1);
    arrow.lineTo(1, 16);
    arrow.lineTo(5, 12);
    arrow.lineTo(8, 19);
    arrow.lineTo(10, 18);
    arrow.lineTo(7, 11);
    arrow.lineTo(12, 11);
    arrow.closeSubpath();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPath(arrow);
    return image;
}

// Depth 1 holds the current slide picture and depth 2 the pointer, which therefore stays on top.
// The pointer shape is defined once and moved every frame.
QByteArray buildMovie(const std::vector<Slide> &slides)
{
    SwfWriter w(kStage, kFrameRate);
    w.setBackground(Qt::black);
    const QImage pointer = drawPointer();
    const int pointerShape = w.defineBitmapShape(w.defineLossless(pointer, true), pointer.size());
    QPoint at = slides.front().pointer;
    for (std::size_t i = 0; i < slides.size(); ++i) {
        const QImage picture = drawSlide(slides[i]);
        // Every other slide goes as JPEG, the rest lossless.
        const int bitmap = i % 2 ? w.defineJpeg(picture, 85) : w.defineLossless(picture, false);
        const int shape = w.defineBitmapShape(bitmap, picture.size());
        if (i == 0) {
            w.place(1, shape, QPoint(0, 0));
            w.place(2, pointerShape, at);
        } else {
            // Replacing the character at depth 1 keeps its placement at the origin.
            w.replace(1, shape);
        }
        const QPoint from = at, to = slides[i].pointer;
        for (int f = 0; f < kFramesPerSlide; ++f) {
            // kFramesPerSlide / 2 is integer 5, so t runs 0.2, 0.4 up to 1.0 over frames 0–4 and
            // stays at 1. The pointer glides for one second and then rests at the slide's target,
            // and the next slide starts from there.
            const double t = std::min(1.0, double(f + 1) / (kFramesPerSlide / 2));
            at = from + (to - from) * t;
            w.move(2, at);
            w.showFrame();
        }
    }
    return w.finish(true);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QGuiApplication is built, so the tool needs no display to paint fonts and images.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_movies <paper files folder> <output folder>\n");
        return 2;
    }
    const QString papers = QString::fromLocal8Bit(argv[1]);
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    // Nine movies: papers 1–3 times types 1–3. Paper 1 type 2 is written as "<out>/01-02.swf", and
    // the first write failure stops the run with exit code 1.
    for (int paper = 1; paper <= 3; ++paper)
        for (int type = 1; type <= 3; ++type) {
            const std::vector<SourceFile> files = projectFiles(papers, paper, type);
            const QByteArray movie = buildMovie(planSlides(files, paper, type));
            QFile f(QStringLiteral("%1/%2-%3.swf").arg(out).arg(paper, 2, 10, QLatin1Char('0')).arg(type, 2, 10, QLatin1Char('0')));
            if (!f.open(QIODevice::WriteOnly) || f.write(movie) != movie.size()) {
                std::fprintf(stderr, "make_movies: cannot write %s\n", qPrintable(f.fileName()));
                return 1;
            }
        }
    return 0;
}
