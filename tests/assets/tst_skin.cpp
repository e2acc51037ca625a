// The delivered skin: every bitmap the programs load exists in the picture
// folder as a 24-bit .bmp of the size its control expects, the states of a
// button look different, and buttons blend into the pictures they sit on.
#include "platform/core/guard.h"
#include "tests/support/pictures.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QImage>
#include <QTest>

using testing_support::nearColour;

namespace {

// The Picture folder beside the built programs, taken from the ORAVIK_BIN_DIR build setting; every
// lookup below appends a bare file name to it.
const QString kPictures = QStringLiteral(ORAVIK_BIN_DIR "/Picture/");

// A button stem: its files are named stem + "-<state>.bmp", all of the same width and height.
struct Stem {
    const char *name;
    int width, height;
    int states; // 2: "-1" and "-2"; 3: also "-3"
};

// The image-button stems (both programs' index 10 included) and the login
// pages' hint-named buttons.
const Stem kStems[] = {
    {"练习模式", 153, 45, 3}, {"考试模式", 153, 45, 3}, {"温故知新", 153, 45, 3}, {"使用手册", 153, 45, 3},
    {"联系我们", 153, 45, 3}, {"退出系统", 153, 45, 2}, {"固定抽题", 203, 32, 2}, {"随机抽题", 203, 32, 2},
    {"重复抽题", 203, 32, 2}, {"开始笔试", 203, 32, 2}, {"登陆", 203, 32, 2},      {"背景音乐", 30, 30, 2},
    {"确定", 53, 23, 2},      {"取消", 53, 23, 2},      {"练习日志", 203, 32, 2}, {"恢复现场", 203, 32, 2},
    {"错题回顾", 203, 32, 2}, {"播放", 47, 47, 2},      {"暂停", 47, 47, 2},      {"停止", 34, 26, 2},
    {"全屏", 33, 26, 2},      {"返回", 28, 26, 2},      {"最小化", 16, 15, 2},    {"关闭", 16, 15, 2},
    {"A返回", 40, 38, 2},     {"dl开始登录", 112, 40, 2}, {"dl退出系统", 112, 40, 2}, {"dl考号验证", 112, 40, 2},
    {"dl退出登录", 112, 40, 2}, {"dl抽取试题", 112, 40, 2}, {"dl重输考号", 112, 40, 2},
};

struct Picture {
    const char *name;
    int width, height;
};

// Pictures with fixed file names, each listed with its expected width and height.
const Picture kPicturesCarried[] = {
    {"音乐开启.bmp", 24, 24},    {"音乐关闭.bmp", 24, 24},    {"main_back.bmp", 800, 600},
    {"banner_bs.bmp", 790, 68},  {"banner_sj.bmp", 790, 68},  {"dlg_back.bmp", 248, 309},
    {"analy_top.bmp", 800, 38},  {"analy_bottom.bmp", 800, 49}, {"sheet_top.bmp", 800, 33},
    {"sheet_bottom.bmp", 800, 35}, {"exam_title.bmp", 652, 50}, {"video_title_left.bmp", 23, 26},
    {"video_title.bmp", 16, 26}, {"video_title_right.bmp", 7, 26}, {"video_side.bmp", 4, 32},
    {"video_bar.bmp", 792, 58},  {"welcome_back.bmp", 639, 454}, {"login_back.bmp", 639, 454},
    {"icon_user.bmp", 16, 16},   {"icon_clock.bmp", 16, 16},  {"icon_exit.bmp", 16, 16},
    {"icon_question.bmp", 32, 32}, {"icon_info.bmp", 32, 32}, {"icon_analy.bmp", 32, 32},
    {"mark_right.bmp", 16, 16},  {"mark_wrong.bmp", 16, 16},  {"sheet_score.bmp", 16, 16},
    {"sheet_analy.bmp", 16, 16}, {"sheet_return.bmp", 16, 16},
};

// Forces the BMP reader, so a file in another format with a .bmp name loads as null instead of
// being accepted.
QImage load(const QString &name)
{
    return QImage(kPictures + name, "BMP");
}

// Reads the BMP file header and info header: 30 bytes reach the 16-bit bit count at offsets 28 and
// 29. It returns -1 for a file that cannot be opened, is shorter than 30 bytes or does not start
// with "BM".
int bitsPerPixel(const QString &name)
{
    QFile file(kPictures + name);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(30);
    if (head.size() < 30 || !head.startsWith("BM"))
        return -1;
    // The bit count is little-endian, so bytes 0x18, 0x00 give 24.
    return uchar(head[28]) | (uchar(head[29]) << 8);
}


} // namespace

class tst_skin : public QObject {
    Q_OBJECT

private slots:
    // One row per state of each stem, then one per carried picture. For example "练习模式" with 3
    // states gives 练习模式-1.bmp, -2.bmp and -3.bmp, each expected at 153 by 45.
    void everyBitmapHasItsSize_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        for (const Stem &s : kStems)
            for (int state = 1; state <= s.states; ++state) {
                const QString file = QString::fromUtf8(s.name) + QStringLiteral("-%1.bmp").arg(state);
                QTest::newRow(file.toUtf8().constData()) << file << QSize(s.width, s.height);
            }
        for (const Picture &p : kPicturesCarried)
            QTest::newRow(p.name) << QString::fromUtf8(p.name) << QSize(p.width, p.height);
    }
    void everyBitmapHasItsSize()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        // The bit depth is checked on the file itself, because QImage would load an 8-bit or
        // 32-bit bitmap of the right size just as well.
        QCOMPARE(bitsPerPixel(file), 24);
        const QImage image = load(file);
        QVERIFY2(!image.isNull(), qPrintable(kPictures + file));
        QCOMPARE(image.size(), size);
    }

    void statesOfAButtonDiffer_data()
    {
        QTest::addColumn<QString>("stem");
        QTest::addColumn<int>("states");
        for (const Stem &s : kStems)
            QTest::newRow(s.name) << QString::fromUtf8(s.name) << s.states;
    }
    void statesOfAButtonDiffer()
    {
        QFETCH(QString, stem);
        QFETCH(int, states);
        QList<QImage> images;
        for (int state = 1; state <= states; ++state)
            images << load(stem + QStringLiteral("-%1.bmp").arg(state));
        // Every pair of states is compared once; for 3 states that is 1 with 2, 1 with 3, and 2
        // with 3. The message adds 1 because states are numbered from 1.
        for (int i = 0; i < images.size(); ++i)
            for (int j = i + 1; j < images.size(); ++j)
                QVERIFY2(images[i] != images[j], qPrintable(QStringLiteral("states %1 and %2 look alike").arg(i + 1).arg(j + 1)));
    }

    // The sheet's button pictures: drawn on the bottom bar's own colour where
    // they sit, which their bottom-left pixel gives as see-through.
    void sheetGlyphsSeeThroughToTheBar_data()
    {
        QTest::addColumn<QString>("file");
        for (const char *name : {"sheet_score.bmp", "sheet_analy.bmp", "sheet_return.bmp"})
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void sheetGlyphsSeeThroughToTheBar()
    {
        QFETCH(QString, file);
        const QImage glyph = load(file);
        const QImage bar = load(QStringLiteral("sheet_bottom.bmp"));
        // The glyph's bottom-left pixel is taken as its see-through colour. It must match the
        // bar's left-edge pixel in row 17 within nearColour's tolerance of 3.
        const QColor key = glyph.pixelColor(0, glyph.height() - 1);
        QVERIFY(nearColour(key, bar.pixelColor(0, 17), 3));
        // Ink counts pixels farther than 60 from the key colour. At least 10 such pixels show the
        // glyph is not just a blank key-coloured square.
        int ink = 0;
        for (int y = 0; y < glyph.height(); ++y)
            for (int x = 0; x < glyph.width(); ++x)
                ink += nearColour(glyph.pixelColor(x, y), key, 60) ? 0 : 1;
        QVERIFY2(ink >= 10, qPrintable(QString::number(ink)));
    }

    // A button's corners show the colour of the picture behind it at its place.
    void buttonsBlendIntoTheirBackground_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QPoint>("at");
        // "at" is where the button's top-left pixel sits on the background. For example 练习模式-3 is
        // 153 by 45 at (27,147), so its bottom-right corner (152,44) is compared with background
        // pixel (179,191).
        QTest::newRow("module image") << QStringLiteral("练习模式-3.bmp") << QStringLiteral("main_back.bmp") << QPoint(27, 147);
        QTest::newRow("exit image") << QStringLiteral("退出系统-2.bmp") << QStringLiteral("main_back.bmp") << QPoint(27, 419);
        QTest::newRow("action image") << QStringLiteral("固定抽题-1.bmp") << QStringLiteral("main_back.bmp") << QPoint(251, 130);
        QTest::newRow("start image") << QStringLiteral("开始笔试-2.bmp") << QStringLiteral("main_back.bmp") << QPoint(579, 447);
        QTest::newRow("music glyph") << QStringLiteral("音乐开启.bmp") << QStringLiteral("main_back.bmp") << QPoint(748, 523);
        QTest::newRow("chooser OK") << QStringLiteral("确定-1.bmp") << QStringLiteral("dlg_back.bmp") << QPoint(8, 280);
        QTest::newRow("back image") << QStringLiteral("A返回-2.bmp") << QStringLiteral("analy_bottom.bmp") << QPoint(526, 7);
        QTest::newRow("video play") << QStringLiteral("播放-1.bmp") << QStringLiteral("video_bar.bmp") << QPoint(51, 7);
        QTest::newRow("video stop") << QStringLiteral("停止-2.bmp") << QStringLiteral("video_bar.bmp") << QPoint(111, 20);
        QTest::newRow("welcome start") << QStringLiteral("dl开始登录-1.bmp") << QStringLiteral("welcome_back.bmp") << QPoint(395, 365);
        QTest::newRow("login check") << QStringLiteral("dl考号验证-2.bmp") << QStringLiteral("login_back.bmp") << QPoint(307, 373);
        QTest::newRow("login exit") << QStringLiteral("dl退出登录-1.bmp") << QStringLiteral("login_back.bmp") << QPoint(459, 373);
    }
    void buttonsBlendIntoTheirBackground()
    {
        QFETCH(QString, button);
        QFETCH(QString, background);
        QFETCH(QPoint, at);
        const QImage b = load(button), back = load(background);
        // Both pictures must load; otherwise the corner reads below would compare pixels of null
        // images.
        QVERIFY(!b.isNull() && !back.isNull());
        // Only the four corner pixels are compared, each with the background pixel under it at
        // "at" plus the same offset.
        const QPoint corners[] = {{0, 0}, {0, b.height() - 1}, {b.width() - 1, 0}, {b.width() - 1, b.height() - 1}};
        for (const QPoint &c : corners)
            QVERIFY2(nearColour(b.pixelColor(c), back.pixelColor(at + c), 3),
                     qPrintable(QStringLiteral("corner %1,%2: %3 on %4").arg(c.x()).arg(c.y())
                                    .arg(b.pixelColor(c).name(), back.pixelColor(at + c).name())));
    }
};

ORAVIK_TEST_MAIN(tst_skin)

#include "tst_skin.moc"
