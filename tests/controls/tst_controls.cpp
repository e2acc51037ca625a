// The radio group's selection and click rule, and the scroll box's range and
// least-move scrolling.
#include "platform/controls/radio_group.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/guard.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>

using platform::RadioGroup;
using platform::ScrollBox;

// Each slot whose name ends in _data supplies the rows for the slot of the same name, which QtTest
// runs once per row.
class tst_controls : public QObject {
    Q_OBJECT
private slots:
    void radioGroupClicksOnlyOnANewItem_data();
    void radioGroupClicksOnlyOnANewItem();
    void radioGroupUserClicks();
    void radioGroupColour();
    void radioGroupButtonsInsideTheFrame();
    void scrollInView_data();
    void scrollInView();
    void rangeFollowsVisibleControls();
    void clientAlignedFillsTheBox();
    void colourLeavesControlsWhite();
};

namespace {
RadioGroup *letters(QWidget *parent)
{
    // Four items in four columns on a 150 x 40 group place all buttons in one row, which
    // radioGroupButtonsInsideTheFrame relies on when it compares left and right edges.
    auto *group = new RadioGroup(parent);
    group->setGeometry(0, 0, 150, 40);
    group->setColumns(4);
    for (const char *letter : {"A", "B", "C", "D"})
        group->addItem(QString::fromLatin1(letter));
    return group;
}
} // namespace

void tst_controls::radioGroupClicksOnlyOnANewItem_data()
{
    // Each row sets the index to from, then to, and expects the resulting index and the number of
    // clicked signals. "B to D" sets 1, then 3, and gives index 3 and one click. Choosing the
    // current item again, choosing none, or choosing index 7, past the four items, gives no click;
    // 7 also reads as none (-1).
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected"); // item index afterwards
    QTest::addColumn<int>("clicks");
    QTest::newRow("none to B") << -1 << 1 << 1 << 1;
    QTest::newRow("B to D") << 1 << 3 << 3 << 1;
    QTest::newRow("B again") << 1 << 1 << 1 << 0;
    QTest::newRow("B to none") << 1 << -1 << -1 << 0;
    QTest::newRow("none to none") << -1 << -1 << -1 << 0;
    QTest::newRow("out of range is none") << 2 << 7 << -1 << 0;
}

void tst_controls::radioGroupClicksOnlyOnANewItem()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);
    QFETCH(int, clicks);
    QWidget parent;
    RadioGroup *group = letters(&parent);
    group->setItemIndex(from);
    // The spy is made after the first setItemIndex, so any signal from setting the starting item
    // is not counted.
    QSignalSpy spy(group, &RadioGroup::clicked);
    group->setItemIndex(to);
    QCOMPARE(group->itemIndex(), expected);
    QCOMPARE(spy.count(), clicks);
    // Exactly the expected button is checked, and none of them when the expected index is -1.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(group->button(i)->isChecked(), i == expected);
}

void tst_controls::radioGroupUserClicks()
{
    QWidget parent;
    RadioGroup *group = letters(&parent);
    // The window is shown and exposed so that QTest's mouse clicks reach real, visible buttons.
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy spy(group, &RadioGroup::clicked);
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    QCOMPARE(group->itemIndex(), 2);
    QCOMPARE(group->itemText(group->itemIndex()), QStringLiteral("C"));
    QCOMPARE(spy.count(), 1);
    // The chosen button cannot be clicked off; another one moves the choice.
    QTest::mouseClick(group->button(2), Qt::LeftButton);
    QCOMPARE(group->itemIndex(), 2);
    QVERIFY(group->button(2)->isChecked());
    QCOMPARE(spy.count(), 1);
    // A different button takes the choice, unchecks the old one, and raises the count to two.
    QTest::mouseClick(group->button(0), Qt::LeftButton);
    QCOMPARE(group->itemIndex(), 0);
    QVERIFY(!group->button(2)->isChecked());
    QCOMPARE(spy.count(), 2);
}

void tst_controls::radioGroupColour()
{
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(185, 209, 234));
    parent.setPalette(palette);
    RadioGroup *group = letters(&parent);
    // A group that was never given a colour reports its parent's Window colour. An explicit colour
    // clears parentColor, and setParentColor restores both the colour and the flag.
    QCOMPARE(group->color(), QColor(185, 209, 234));
    group->setColor(QColor(0, 128, 128));
    QCOMPARE(group->color(), QColor(0, 128, 128));
    QVERIFY(!group->parentColor());
    group->setParentColor();
    QCOMPARE(group->color(), QColor(185, 209, 234));
    QVERIFY(group->parentColor());
}

// The buttons sit inside the frame, below the caption, side by side: none on
// the frame's line or the caption, none over another.
void tst_controls::radioGroupButtonsInsideTheFrame()
{
    QWidget parent;
    RadioGroup *group = letters(&parent);
    group->setTitle(QStringLiteral("Question 12"));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The option is filled from the group the way the style would fill it for painting, so frame
    // and label are the rectangles the style itself draws, in the group's coordinates, the same as
    // the buttons' geometry.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect frame = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, group);
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    for (int i = 0; i < 4; ++i) {
        const QRect button = group->button(i)->geometry();
        // The strict comparisons fail a button that touches the frame's top or bottom line. The
        // message names the button's letter.
        QVERIFY2(button.top() > frame.top() && button.bottom() < frame.bottom(), qPrintable(group->itemText(i)));
        QVERIFY(!button.intersects(label));
        if (i > 0)
            QVERIFY(group->button(i - 1)->geometry().right() < button.left());
    }
}

void tst_controls::scrollInView_data()
{
    // A 200-pixel high box over a 2000-pixel page, scrolled to 500.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("position");
    QTest::newRow("already in view") << 550 << 50 << 500;
    QTest::newRow("above: its top at the top") << 300 << 50 << 300;
    QTest::newRow("below: its bottom at the bottom") << 800 << 50 << 650;
    QTest::newRow("taller than the box: its top at the top") << 900 << 400 << 900;
    QTest::newRow("partly below") << 650 << 100 << 550;
    QTest::newRow("partly above") << 480 << 40 << 480;
}

void tst_controls::scrollInView()
{
    QFETCH(int, top);
    QFETCH(int, height);
    QFETCH(int, position);
    ScrollBox box;
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.resize(300, 200);
    box.syncLayout();
    // The 10-pixel control at 1990 makes the page 2000 high, so positions up to 1800 can be
    // reached. Without it the range would end with the control and clamp the expected positions.
    auto *end = new QWidget(box.contents());
    end->setGeometry(0, 1990, 10, 10);
    auto *control = new QWidget(box.contents());
    control->setGeometry(0, top, 100, height);
    box.setVertPosition(500);
    QCOMPARE(box.vertPosition(), 500);
    box.scrollInView(control);
    QCOMPARE(box.vertPosition(), position);
    // Lines are 8 pixels.
    box.lineUp();
    QCOMPARE(box.vertPosition(), position - 8);
    // Every expected position lies between 300 and 900, far from both ends, so the moves of 8
    // pixels are never clamped.
    box.lineDown();
    box.lineDown();
    QCOMPARE(box.vertPosition(), position + 8);
}

// The range is the extent of the visible controls, kept also while hidden.
void tst_controls::rangeFollowsVisibleControls()
{
    ScrollBox box;
    box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *top = new QWidget(box.contents());
    top->setGeometry(0, 0, 100, 100);
    auto *far = new QWidget(box.contents());
    far->setGeometry(0, 1000, 100, 500);
    top->show();
    far->show();
    // The far control spans 1000 to 1500, so the largest position is 1500 less the client height.
    // Once it is hidden, only the 100-pixel top control is left, which fits the client, and the
    // maximum drops to 0.
    QCOMPARE(box.verticalScrollBar()->maximum(), 1500 - box.clientHeight());
    far->hide();
    QCOMPARE(box.verticalScrollBar()->maximum(), 0);
    far->show();
    far->move(0, 2000);
    // A move while shown changes the range too: the far control now ends at 2500. Deleting it
    // removes it from the range, just as hiding it did.
    QCOMPARE(box.verticalScrollBar()->maximum(), 2500 - box.clientHeight());
    delete far;
    QCOMPARE(box.verticalScrollBar()->maximum(), 0);
}

void tst_controls::clientAlignedFillsTheBox()
{
    ScrollBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto *sheet = new QWidget(box.contents());
    sheet->setGeometry(0, 0, 100, 3000);
    sheet->show();
    auto *list = new QWidget(box.contents());
    list->hide();
    box.setClientAligned(list);
    // The QTRY macros retry until the condition holds, because the scroll bar and the
    // client-aligned list are only updated once the event loop has run.
    QTRY_VERIFY(box.verticalScrollBar()->isVisible());
    sheet->hide();
    list->show();
    // Without the sheet the scroll bar goes, and the list takes its place too.
    QTRY_VERIFY(!box.verticalScrollBar()->isVisible());
    // With the sheet hidden, the list fills the whole box. After the resize it follows to 250 x
    // 400 and still leaves no range to scroll.
    QCOMPARE(list->geometry(), QRect(0, 0, box.width(), box.height()));
    box.resize(250, 400);
    QTRY_COMPARE(list->size(), QSize(250, 400));
    QCOMPARE(box.verticalScrollBar()->maximum(), 0);
}

// The box's colour is its surface's: an edit field on it stays white.
void tst_controls::colourLeavesControlsWhite()
{
    ScrollBox box;
    box.resize(300, 200);
    box.setColor(QColor(185, 209, 234));
    auto *edit = new QLineEdit(box.contents());
    edit->setGeometry(20, 20, 135, 21);
    RadioGroup *group = letters(box.contents());
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QCOMPARE(box.color(), QColor(185, 209, 234));
    // The box's colour lands on the viewport's Window role and is taken up by the group on it. The
    // Base role of the edit field and the radio button remains the application's white.
    QCOMPARE(box.viewport()->palette().color(QPalette::Window), QColor(185, 209, 234));
    QCOMPARE(group->color(), QColor(185, 209, 234));
    const QColor white = QApplication::palette().color(QPalette::Base);
    QCOMPARE(edit->palette().color(QPalette::Base), white);
    QCOMPARE(group->button(0)->palette().color(QPalette::Base), white);
    const QImage shot = box.grab().toImage();
    // The grab is taken at scroll position 0. (80, 30) lies within the placed controls and must
    // read nearly white; (250, 150) is clear of both the edit and the group and must show the
    // box's colour exactly.
    const QColor inside = shot.pixelColor(80, 30); // the style may shade it a little
    QVERIFY2(inside.red() > 240 && inside.green() > 240 && inside.blue() > 240, qPrintable(inside.name()));
    QCOMPARE(shot.pixelColor(250, 150), QColor(185, 209, 234));
}

ORAVIK_TEST_MAIN(tst_controls)

#include "tst_controls.moc"
