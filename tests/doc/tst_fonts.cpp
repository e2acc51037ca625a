// The faces text is drawn in: Windows face names mapped to installed faces
// with Chinese, bold Song text in a bold face of its own, a font narrowed to the
// installed face it is drawn in, and the font configuration read on a thread.

#include "platform/doc/fonts.h"
#include "tests/support/test_main.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTest>
#include <QTextLayout>

class tst_fonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void chineseFacesAreMapped_data();
    void chineseFacesAreMapped();
    void songFaceByWeight_data();
    void songFaceByWeight();
    void installedFaceDrawsTheSame_data();
    void installedFaceDrawsTheSame();
    void fontReaderEnds_data();
    void fontReaderEnds();
};

void tst_fonts::initTestCase() { platform::installFontSubstitutes(); }

void tst_fonts::chineseFacesAreMapped_data()
{
    QTest::addColumn<QString>("face");
    for (const char *face : {"宋体", "新宋体", "黑体", "楷体_GB2312", "华文行楷", "幼圆", "Times New Roman", "MS Sans Serif"})
        QTest::newRow(face) << QString::fromUtf8(face);
}

void tst_fonts::chineseFacesAreMapped()
{
    QFETCH(QString, face);
    const QStringList installed = {"AR PL UMing CN", "AR PL UKai CN", "WenQuanYi Micro Hei", "DejaVu Serif", "DejaVu Sans"};
    const QFont font(face, 12);
    QVERIFY2(installed.contains(QFontInfo(font).family()), qPrintable(QFontInfo(font).family()));
    const QStringList substitutes = QFont::substitutes(face);
    QVERIFY(!substitutes.isEmpty());
    // The first substitute with Chinese characters draws them.
    for (const QString &family : substitutes) {
        if (family.startsWith(QLatin1String("DejaVu")))
            continue;
        QVERIFY(QFontMetrics(QFont(family, 12)).inFontUcs4(0x4E2D));
        break;
    }
}

void tst_fonts::songFaceByWeight_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("drawnBy"); // family and style of the face that draws Chinese text
    for (const char *face : {"宋体", "新宋体", "SimSun"}) {
        QTest::addRow("%s", face) << QString::fromUtf8(face) << false << "AR PL UMing CN Light";
        QTest::addRow("%s bold", face) << QString::fromUtf8(face) << true << "Noto Serif CJK SC Bold";
    }
    QTest::newRow("黑体 bold stays") << "黑体" << true << "WenQuanYi Micro Hei Regular";
}

// Bold Song text is drawn by a face that is bold itself, not by the light Song
// face thickened, nor by the sans-serif one.
void tst_fonts::songFaceByWeight()
{
    QFETCH(QString, face);
    QFETCH(bool, bold);
    QFETCH(QString, drawnBy);
    QFont font(face);
    font.setPixelSize(16);
    font.setBold(bold);
    const QFont mapped = platform::songFace(font);
    QTextLayout layout(QStringLiteral("选择题"), mapped);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    QCOMPARE(runs.size(), 1);
    const QRawFont raw = runs.first().rawFont();
    QCOMPARE((raw.familyName() + QLatin1Char(' ') + raw.styleName()).toLower(), drawnBy.toLower());
    QCOMPARE(mapped.families().constLast(), face);
    // Mapping twice changes nothing; the bold face goes with the bold.
    QCOMPARE(platform::songFace(mapped), mapped);
    QFont light = mapped;
    light.setBold(false);
    QCOMPARE(platform::songFace(light).families(), QStringList{face});
}

void tst_fonts::installedFaceDrawsTheSame_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("families"); // of the font naming the installed face
    auto font = [](const QString &family, int pixels, bool bold) {
        QFont f(family);
        f.setPixelSize(pixels);
        f.setBold(bold);
        return platform::songFace(f);
    };
    const QStringList ming{QStringLiteral("AR PL UMing CN")};
    QTest::newRow("宋体") << font("宋体", 14, false) << ming;
    QTest::newRow("宋体 small") << font("宋体", 12, false) << ming;
    QTest::newRow("宋体 bold") << font("宋体", 13, true) << QStringList{"Noto Serif CJK SC"};
    QTest::newRow("黑体") << font("黑体", 14, false) << QStringList{"WenQuanYi Micro Hei"};
    QTest::newRow("installed itself") << font("DejaVu Sans", 14, false) << QStringList{"DejaVu Sans"};
    QFont list = font("宋体", 14, false);
    list.setFamilies({"Oravik No Such Face", "DejaVu Serif", "宋体"});
    QTest::newRow("first installed of a list") << list << QStringList{"DejaVu Serif"};
    // Known to the font configuration by another of its names: the toolkit
    // finds it by that name, so the font stays as it is.
    QFont localised = list;
    localised.setFamilies({"文泉驿微米黑", "DejaVu Serif"});
    QTest::newRow("localised name") << localised << QStringList{"文泉驿微米黑", "DejaVu Serif"};
    QTest::newRow("nothing installed") << font("Oravik No Such Face", 14, false)
                                       << QStringList{"Oravik No Such Face"};
}

// The font naming the installed face is the same face, drawn pixel for pixel
// as the font it came from.
void tst_fonts::installedFaceDrawsTheSame()
{
    QFETCH(QFont, font);
    QFETCH(QStringList, families);
    const QFont installed = platform::installedFace(font);
    QCOMPARE(installed.families(), families);
    QCOMPARE(installed.pixelSize(), font.pixelSize());
    QCOMPARE(installed.bold(), font.bold());
    QCOMPARE(QFontInfo(installed).family(), QFontInfo(font).family());
    QCOMPARE(QFontInfo(installed).styleName(), QFontInfo(font).styleName());
    auto drawn = [](const QFont &f) {
        QImage image(420, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(f);
        painter.setPen(QColor(0, 0, 128));
        painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("当前模块：练习模式 系统将根据用户的选择！Oravik 2"));
        return image;
    };
    const QImage expected = drawn(font);
    QVERIFY(expected != QImage(expected.size(), expected.format()));
    QCOMPARE(drawn(installed), expected);
}

void tst_fonts::fontReaderEnds_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("finish");
    QTest::newRow("lists, then finishes") << true << true;
    QTest::newRow("lists, ends with its life") << true << false;
    QTest::newRow("never told to list") << false << false;
    QTest::newRow("finishes without listing") << false << true;
}

// The reader's thread ends in every order of calls a program makes, and the
// fonts it listed are the toolkit's.
void tst_fonts::fontReaderEnds()
{
    QFETCH(bool, list);
    QFETCH(bool, finish);
    {
        platform::FontConfigurationReader reader;
        if (list)
            reader.listFonts();
        if (finish) {
            reader.finish();
            reader.finish();
        }
    }
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("AR PL UMing CN")));
}

ORAVIK_TEST_MAIN(tst_fonts)

#include "tst_fonts.moc"
