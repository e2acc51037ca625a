// The two question frames: panels stacked from the top at their design heights,
// restacked when the paper layout changes a panel's height, labels and pictures
// filling each panel, and no panel taking input.
#include "platform/core/guard.h"
#include "shell/pas_frame_blank.h"
#include "shell/pas_frame_choice.h"
#include "tests/support/test_main.h"

#include <QTest>

class tst_frames : public QObject {
    Q_OBJECT
private slots:
    void choiceFrameStacksAtDesignSize();
    void choiceFrameRestacksOnPanelHeight_data();
    void choiceFrameRestacksOnPanelHeight();
    void blankFrame();
    void panelsTakeNoInput();
};

namespace {
// Each panel spans the full frame width at the given top. Its label takes the first 30 pixels, and
// the picture takes the rest, e.g. at width 498 the picture starts at x 30 and is 468 wide.
void checkPanel(QWidget *panel, QLabel *label, platform::Image *image, const QString &text, int top, int height,
                int width)
{
    QCOMPARE(panel->geometry(), QRect(0, top, width, height));
    QCOMPARE(label->geometry(), QRect(0, 0, 30, height));
    QCOMPARE(label->text(), text);
    QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignTop);
    QCOMPARE(image->geometry(), QRect(30, 0, width - 30, height));
}
} // namespace

void tst_frames::choiceFrameStacksAtDesignSize()
{
    TFrame_Choice frame;
    // The design height is the panels plus the bottom margin: 57 + 4 * 25 = 157, and 157 + 10 =
    // 167.
    QCOMPARE(frame.size(), QSize(498, 167));
    checkPanel(frame.Panel_Test, frame.lbl_test, frame.img_Choice, "10.", 0, 57, 498);
    checkPanel(frame.Panel_A, frame.Label5, frame.img_A, "A.", 57, 25, 498);
    checkPanel(frame.Panel_B, frame.Label4, frame.img_B, "B.", 82, 25, 498);
    checkPanel(frame.Panel_C, frame.Label3, frame.img_C, "C.", 107, 25, 498);
    checkPanel(frame.Panel_D, frame.Label2, frame.img_D, "D.", 132, 25, 498);
    // Below the last panel, 10 rows of the frame's white background.
    QCOMPARE(frame.height() - frame.Panel_D->geometry().bottom() - 1, 10);
    // The frame paints its own white background, which is what shows in the margin below the last
    // panel.
    QCOMPARE(frame.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(frame.font().pixelSize(), 14);
}

void tst_frames::choiceFrameRestacksOnPanelHeight_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("frame on screen") << true;
    // Restacking must happen whether the heights change while the frame is visible or before it is
    // first shown.
    QTest::newRow("frame shown afterwards") << false; // as the paper layout builds it
}

void tst_frames::choiceFrameRestacksOnPanelHeight()
{
    QFETCH(bool, shownFirst);
    TFrame_Choice frame;
    if (shownFirst) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
    }
    frame.resize(600, 167);
    // Both a plain resize and setFixedHeight must move the panels below. The expected tops follow:
    // 0 + 120 = 120, 120 + 25 = 145, 145 + 40 = 185, 185 + 25 = 210.
    frame.Panel_Test->resize(frame.Panel_Test->width(), 120);
    frame.Panel_B->setFixedHeight(40);
    // The label shows whatever text is set, not only its design text "10.".
    frame.lbl_test->setText(QStringLiteral("7."));
    if (!shownFirst) {
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
    }
    checkPanel(frame.Panel_Test, frame.lbl_test, frame.img_Choice, "7.", 0, 120, 600);
    checkPanel(frame.Panel_A, frame.Label5, frame.img_A, "A.", 120, 25, 600);
    checkPanel(frame.Panel_B, frame.Label4, frame.img_B, "B.", 145, 40, 600);
    checkPanel(frame.Panel_C, frame.Label3, frame.img_C, "C.", 185, 25, 600);
    checkPanel(frame.Panel_D, frame.Label2, frame.img_D, "D.", 210, 25, 600);
}

void tst_frames::blankFrame()
{
    TFrame_Blank frame;
    // One panel of 57 plus the same 10-row margin gives a height of 67.
    QCOMPARE(frame.size(), QSize(449, 67));
    checkPanel(frame.Panel_Test, frame.lbl_test, frame.img_Blank, "10.", 0, 57, 449);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    frame.resize(520, 200);
    frame.Panel_Test->resize(frame.Panel_Test->width(), 180);
    // After the resize, the panel follows the frame's new width of 520 and keeps the new height of
    // 180.
    checkPanel(frame.Panel_Test, frame.lbl_test, frame.img_Blank, "10.", 0, 180, 520);
}

void tst_frames::panelsTakeNoInput()
{
    QWidget window;
    window.resize(520, 300);
    auto *choice = new TFrame_Choice(&window);
    auto *blank = new TFrame_Blank(&window);
    // The choice frame is 167 tall, so the blank frame starts just below it at y 170.
    blank->move(0, 170);
    int clicks = 0;
    for (platform::Image *image : {choice->img_Choice, choice->img_A, choice->img_D, blank->img_Blank})
        connect(image, &platform::Image::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (QWidget *panel : {choice->Panel_Test, choice->Panel_A, choice->Panel_B, choice->Panel_C, choice->Panel_D,
                           blank->Panel_Test})
        QVERIFY(!panel->isEnabled());
    // The three points fall in the choice frame's question panel (0 to 57), in Panel_D (132 to
    // 157), and in the blank frame's panel (170 to 227). Because the panels are disabled, none of
    // these clicks reaches a picture.
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 20));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 140));
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(100, 190));
    QCOMPARE(clicks, 0);
}

ORAVIK_TEST_MAIN(tst_frames)

#include "tst_frames.moc"
