// Form geometry: a window kept inside the available area, a design's size taken
// as outer or client size, the correction once the frame is known, and what a
// later showing keeps. The forms run on a 1024 by 768 screen.
#include "platform/window/form_geometry.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using platform::FormDesign;

Q_DECLARE_METATYPE(FormDesign::Size)
Q_DECLARE_METATYPE(FormDesign::Place)

namespace {

// The size of the 1024 by 768 screen the program runs on, with no panel taking any of it.
const QRect kScreen(0, 0, 1024, 768);
// The frame used by most cases: 4 on the left, right and bottom, and 30 for the caption on top.
const QMargins kFrame(4, 30, 4, 4);

// The outer size 704 by 572 at x = 381 reaches 381 + 704 = 1085, which is past the screen's right
// edge of 1024.
FormDesign viewerDesign()
{
    return {QSize(704, 572), FormDesign::Size::Outer, FormDesign::Place::At, QPoint(381, 128)};
}

} // namespace

class tst_form_geometry : public QObject {
    Q_OBJECT
private slots:
    // The frame override is set before the window exists, and each case gets a fresh window, so no
    // case sees the placement of an earlier one.
    void init()
    {
        platform::setFrameOverride(kFrame);
        m_form = new QWidget(nullptr, Qt::Window);
    }
    // The override is cleared after the form is deleted, so later cases or test functions do not
    // inherit a frame.
    void cleanup()
    {
        delete m_form;
        platform::setFrameOverride(std::nullopt);
    }

    void keptInside_data()
    {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside stays") << QRect(100, 100, 300, 200) << kScreen << QPoint(100, 100);
        QTest::newRow("filling it stays") << kScreen << kScreen << QPoint(0, 0);
        // The window is moved left by the overshoot: 1024 - 704 = 320. The top stays at 128.
        QTest::newRow("past the right edge") << QRect(381, 128, 704, 572) << kScreen << QPoint(320, 128);
        QTest::newRow("past the bottom") << QRect(100, 600, 300, 200) << kScreen << QPoint(100, 568);
        // Both edges are corrected: x = 1024 - 300 = 724 and y = 768 - 200 = 568.
        QTest::newRow("past both") << QRect(900, 700, 300, 200) << kScreen << QPoint(724, 568);
        QTest::newRow("above and left of it") << QRect(-20, -10, 300, 200) << kScreen << QPoint(0, 0);
        // A window wider than the area cannot fit, so its left edge goes to the area's left edge,
        // 0. Its y stays.
        QTest::newRow("wider: left edge") << QRect(100, 100, 1100, 200) << kScreen << QPoint(0, 100);
        QTest::newRow("taller: top edge") << QRect(50, 100, 300, 800) << kScreen << QPoint(50, 0);
        // The top edge is clamped to the area's top, 30, not to the screen's top.
        QTest::newRow("below a top panel") << QRect(10, 0, 300, 200) << QRect(0, 30, 1024, 738) << QPoint(10, 30);
        QTest::newRow("no area: unchanged") << QRect(2000, 10, 30, 20) << QRect() << QPoint(2000, 10);
    }
    void keptInside()
    {
        QFETCH(QRect, outer);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        // Only the position may change; the size is always outer's own.
        QCOMPARE(platform::keptInside(outer, area), QRect(expected, outer.size()));
    }

    void designedClientRect_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<FormDesign::Size>("sizeIs");
        QTest::addColumn<FormDesign::Place>("place");
        QTest::addColumn<QPoint>("topLeft");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QRect>("client");
        const auto outer = FormDesign::Size::Outer;
        const auto client = FormDesign::Size::Client;
        const auto at = FormDesign::Place::At;
        const auto centred = FormDesign::Place::Centred;
        // The client size is 704 - 4 - 4 = 696 by 572 - 30 - 4 = 538. The outer rectangle moves to
        // x = 320, which puts the client at 320 + 4 = 324 and 128 + 30 = 158.
        QTest::newRow("outer, moved in from the right")
            << QSize(704, 572) << outer << at << QPoint(381, 128) << kFrame << kScreen << QRect(324, 158, 696, 538);
        // The window fits as designed (190 + 657 = 847, 179 + 475 = 654). The client is 655 by
        // 450, starting 1 right of and 20 below the outer corner.
        QTest::newRow("outer, fits where designed")
            << QSize(657, 475) << outer << at << QPoint(190, 179) << QMargins(1, 20, 1, 5) << kScreen
            << QRect(191, 199, 655, 450);
        // The outer size is 277 by 159. Centring gives (1024 - 277) / 2 = 373 and (768 - 159) / 2
        // = 304, which puts the client at 374, 324.
        QTest::newRow("client, frame around it")
            << QSize(275, 138) << client << centred << QPoint() << QMargins(1, 20, 1, 1) << kScreen
            << QRect(374, 324, 275, 138);
        // The outer rectangle is centred at (1024 - 652) / 2 = 186 and (768 - 490) / 2 = 139. The
        // client is 650 by 465, at 187, 159.
        QTest::newRow("outer, centred") << QSize(652, 490) << outer << centred << QPoint() << QMargins(1, 20, 1, 5)
                                        << kScreen << QRect(187, 159, 650, 465);
        // With no frame, (1024 - 451) / 2 = 286.5 is truncated to 286, and y is 0.
        QTest::newRow("borderless, at the top, centred across")
            << QSize(451, 21) << client << FormDesign::Place::TopCentred << QPoint() << QMargins() << kScreen
            << QRect(286, 0, 451, 21);
        // Centring is within the area: x = (1024 - 800) / 2 = 112 and y = 30 + (738 - 600) / 2 =
        // 99.
        QTest::newRow("centred in an area below a panel")
            << QSize(800, 600) << client << centred << QPoint() << QMargins() << QRect(0, 30, 1024, 738)
            << QRect(112, 99, 800, 600);
        // (1023 - 800) / 2 = 111.5 and (767 - 600) / 2 = 83.5 are truncated, not rounded.
        QTest::newRow("centring truncates") << QSize(800, 600) << client << centred << QPoint() << QMargins()
                                            << QRect(0, 0, 1023, 767) << QRect(111, 83, 800, 600);
        // At 808 by 714, the window is larger than the 800 by 600 area in both directions, so it
        // goes to the area's top-left corner.
        QTest::newRow("larger than the screen: top left")
            << QSize(808, 714) << client << centred << QPoint() << QMargins() << QRect(0, 0, 800, 600)
            << QRect(0, 0, 808, 714);
    }
    void designedClientRect()
    {
        QFETCH(QSize, size);
        QFETCH(FormDesign::Size, sizeIs);
        QFETCH(FormDesign::Place, place);
        QFETCH(QPoint, topLeft);
        QFETCH(QMargins, frame);
        QFETCH(QRect, area);
        QFETCH(QRect, client);
        QCOMPARE(platform::designedClientRect(FormDesign{size, sizeIs, place, topLeft}, frame, area), client);
    }

    // The example that was reported: the viewer reached x = 1085 and hid its
    // last column.
    void designedPositionMovedOntoTheScreen()
    {
        // On this screen the available area is the whole screen, the kScreen the expected numbers
        // are based on.
        QCOMPARE(platform::availableArea(m_form), kScreen);
        platform::setFormDesign(m_form, viewerDesign());
        // The frame is known from the override, so the client rectangle is placed before the
        // window is first shown.
        QCOMPARE(m_form->geometry(), QRect(324, 158, 696, 538));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QCOMPARE(m_form->geometry().marginsAdded(kFrame), QRect(320, 128, 704, 572));
    }

    // Placed before the window manager framed it, with no frame known: once the
    // frame is there, the outer size and place are the designed ones again.
    void correctedOnceTheFrameIsKnown()
    {
        // With no frame known, the client is given the whole outer design: 704 by 572, at x = 1024
        // - 704 = 320.
        platform::setFrameOverride(QMargins());
        platform::setFormDesign(m_form, viewerDesign());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QCOMPARE(m_form->geometry(), QRect(320, 128, 704, 572));
        const QMargins frame(1, 20, 1, 5);
        platform::setFrameOverride(frame);
        platform::frameChanged(m_form);
        // With the frame known, the client shrinks to 702 by 547 at 321, 148, so the outer
        // rectangle is the design again.
        QCOMPARE(m_form->geometry().marginsAdded(frame), QRect(320, 128, 704, 572));
    }

    void movedByTheUserIsNotCorrected()
    {
        platform::setFormDesign(m_form, viewerDesign());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        // This geometry comes after showing, so the later frame change does not put back the
        // design.
        m_form->setGeometry(100, 100, 500, 400);
        platform::setFrameOverride(QMargins(1, 20, 1, 5));
        platform::frameChanged(m_form);
        QCOMPARE(m_form->geometry(), QRect(100, 100, 500, 400));
    }

    // Shown again, a form stays where the user left it and keeps its size, but
    // comes back inside the screen.
    void laterShowingKeepsItOnScreen()
    {
        platform::setFormDesign(m_form, viewerDesign());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        // The outer rectangle, 100, 100, 508 by 434, is inside the screen, so showing the form
        // again keeps it as it is.
        m_form->setGeometry(104, 130, 500, 400);
        m_form->hide();
        m_form->show();
        QCOMPARE(m_form->geometry(), QRect(104, 130, 500, 400));
        m_form->hide();
        // Outer, this would be 796, 570, 508 by 434. It is moved in to x = 1024 - 508 = 516 and y
        // = 768 - 434 = 334.
        m_form->setGeometry(800, 600, 500, 400);
        m_form->show();
        QCOMPARE(m_form->geometry().marginsAdded(kFrame), QRect(516, 334, 508, 434));
    }

    void newDesignOfAShownForm()
    {
        platform::setFormDesign(m_form, viewerDesign());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        // A design set on a form that is already shown applies at once: (1024 - 400) / 2 = 312 and
        // (768 - 300) / 2 = 234.
        platform::setFormDesign(m_form, {QSize(400, 300), FormDesign::Size::Outer, FormDesign::Place::Centred, {}});
        QCOMPARE(m_form->geometry().marginsAdded(kFrame), QRect(312, 234, 400, 300));
    }

    void borderlessFormHasNoFrame()
    {
        delete m_form;
        m_form = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
        // Even with kFrame as the override, a frameless window is given no frame.
        QCOMPARE(platform::formFrame(m_form), QMargins());
        platform::setFormDesign(m_form, {QSize(631, 427), FormDesign::Size::Client, FormDesign::Place::At,
                                         QPoint(324, 176)});
        m_form->show();
        // With no frame, the client is the design itself, which fits (324 + 631 = 955, 176 + 427 =
        // 603).
        QCOMPARE(m_form->geometry(), QRect(324, 176, 631, 427));
    }

    // Maximised at its first showing, before its frame was known: restored, it
    // takes its design with the frame it has.
    void maximisedFormRestoredToItsDesign()
    {
        platform::setFrameOverride(QMargins());
        platform::setFormDesign(m_form, {kScreen.size(), FormDesign::Size::Outer, FormDesign::Place::At, {}});
        m_form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        QVERIFY(m_form->isMaximized());
        platform::setFrameOverride(kFrame);
        m_form->showNormal();
        // Restoring is asynchronous, so the outer rectangle is retried until it covers the screen,
        // leaving a client of 1016 by 734 at 4, 30.
        QTRY_COMPARE(m_form->geometry().marginsAdded(kFrame), kScreen);
    }

    // The window manager may report the restore before it gives the window its
    // size back: the form is not placed by its maximised geometry, which would
    // ask for that size again, but by the one it comes back with.
    void restoredStateBeforeItsSize()
    {
        platform::setFormDesign(m_form, viewerDesign());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
        const QRect normal = m_form->geometry();
        m_form->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(m_form->geometry().width() > normal.width());
        const QRect maximised = m_form->geometry();
        platform::setFrameOverride(QMargins(1, 20, 1, 5));
        m_form->overrideWindowState(Qt::WindowNoState);
        QCoreApplication::processEvents();
        // Right after the state change, the form still has its maximised geometry, because nothing
        // has placed it from that geometry.
        QCOMPARE(m_form->geometry(), maximised);
        // Its size comes back (here from the test, as the window manager would).
        m_form->setGeometry(QRect(QPoint(900, 700), normal.size()));
        // For the viewer, normal is 696 by 538, so the outer rectangle is 698 by 563. Moved in
        // from 900, 700, it lands at 1024 - 698 = 326 and 768 - 563 = 205.
        QTRY_COMPARE(m_form->geometry().marginsAdded(QMargins(1, 20, 1, 5)),
                     QRect(QPoint(1024, 768) - QPoint(normal.width() + 2, normal.height() + 25),
                           normal.size().grownBy(QMargins(1, 20, 1, 5))));
    }

    void clearedDesignLeavesTheFormAlone()
    {
        platform::setFormDesign(m_form, viewerDesign());
        platform::clearFormDesign(m_form);
        // As outer, this geometry would cross the right and bottom edges. It stays unchanged only
        // because no design is left to place the form.
        m_form->setGeometry(900, 700, 300, 200);
        m_form->show();
        QCOMPARE(m_form->geometry(), QRect(900, 700, 300, 200));
    }

private:
    // The window is owned by the test: deleted in cleanup(), and replaced by a frameless one in
    // borderlessFormHasNoFrame.
    QWidget *m_form = nullptr;
};

// The student screen is what makes the available area equal kScreen, which the expected rectangles
// assume.
ORAVIK_TEST_MAIN_STUDENT_SCREEN(tst_form_geometry)

#include "tst_form_geometry.moc"
