// The image button and the skin protocol: the file each picture index names,
// which file each enter, leave, select and unselect loads, the hover state in
// Tag, and a missing bitmap.
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "platform/core/guard.h"
#include "shell/MyImage.h"
#include "shell_fixture.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QEnterEvent>
#include <QTest>
#include <QToolTip>

#include <iterator>

using shell_testing::stateColour;

// init builds a fresh folder, window and button before each test function, and cleanup tears them
// down, so no picture or tag state carries over between tests.
class tst_MyImage : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void skinFileNamesTheStem_data();
    void skinFileNamesTheStem();
    void standardProtocol_data();
    void standardProtocol();
    void pointerMovesReportEnterAndLeave();
    void missingBitmapKeepsPictureAndTag();
    void selectAndUnselect();
    void missingSelectedPictureLeavesButtonUnselected();
    void hintVariantLoadsEveryTime();
    void hintPopupShowsHint();

private:
    void enter(TMyImage *button);
    void leave(TMyImage *button);
    // Each fixture bitmap is one flat colour, so the pixel at (1,1) tells which state's file the
    // button is showing.
    QColor shown(TMyImage *button) const { return button->pixmap().toImage().pixelColor(1, 1); }

    std::unique_ptr<shell_testing::ProgramFolder> m_folder;
    std::unique_ptr<QWidget> m_window;
    TMyImage *m_button = nullptr;
    // Every path passed to gSkinLoadObserver, in order, including loads whose file turns out to be
    // missing.
    QStringList m_loads;
    // The sender argument of each OnMouseEnter and OnMouseLeave call, checked later to be the
    // button itself.
    QList<QObject *> m_senders;
};

void tst_MyImage::init()
{
    m_folder = std::make_unique<shell_testing::ProgramFolder>();
    m_folder->apply();
    m_window = std::make_unique<QWidget>();
    m_window->resize(300, 200);
    m_button = new TMyImage(m_window.get());
    // Index 7 names the stem that the expected paths below are built from.
    m_button->ImgIndex = 7;
    m_button->setAutoSize(true);
    m_button->move(50, 50);
    // This load and anything triggered while the window is first shown happen before the log is
    // cleared and the observer is installed, so the tests see only their own loads.
    m_button->loadFromFile(SkinFile(m_button, QStringLiteral("-1.bmp")));
    m_button->OnMouseEnter = [this](QObject *sender) {
        m_senders << sender;
        SkinEnter(static_cast<TMyImage *>(sender));
    };
    m_button->OnMouseLeave = [this](QObject *sender) {
        m_senders << sender;
        SkinLeave(static_cast<TMyImage *>(sender));
    };
    m_window->show();
    // The synthetic events and the real mouse moves below only reach the button once the window is
    // actually on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_loads.clear();
    m_senders.clear();
    gSkinLoadObserver = [this](const QString &path) { m_loads << path; };
}

void tst_MyImage::cleanup()
{
    // The observer captures this, so it is dropped before anything else goes. The window, and with
    // it the button, is freed before the folder that holds its files.
    gSkinLoadObserver = nullptr;
    m_window.reset();
    m_folder.reset();
}

// The notifications as the platform delivers them; the application object runs
// each through the event guard.
void tst_MyImage::enter(TMyImage *button)
{
    // The point (1,1) lies inside the button. sendEvent delivers the event synchronously, so the
    // handler has already run when this returns.
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), button->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(button, &event);
}

void tst_MyImage::leave(TMyImage *button)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(button, &event);
}

void tst_MyImage::standardProtocol_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("startTag");
    QTest::addColumn<QString>("events"); // E enter, L leave
    QTest::addColumn<QStringList>("loaded");
    QTest::addColumn<int>("endTag");

    const QString hover = QStringLiteral("-2.bmp"), normal = QStringLiteral("-1.bmp"),
                  chosen = QStringLiteral("-3.bmp");
    // Traced: with tag 0, the first enter loads -2 and sets tag 2, and the second enter sees tag 2
    // and loads nothing. A leave loads only when the tag is not 1 and ends at tag 1. A selected
    // button ignores enter, and on leave it reloads -3 instead of -1.
    QTest::newRow("enter twice loads the hover picture once") << false << 0 << "EE" << QStringList{hover} << 2;
    QTest::newRow("leave twice loads the normal picture once") << false << 2 << "LL" << QStringList{normal} << 1;
    QTest::newRow("enter and leave from design tag 1") << false << 1 << "EL" << QStringList{hover, normal} << 1;
    QTest::newRow("leave with tag 1 does nothing") << false << 1 << "L" << QStringList{} << 1;
    QTest::newRow("leave with tag 0 loads the normal picture") << false << 0 << "L" << QStringList{normal} << 1;
    QTest::newRow("selected ignores enter") << true << 1 << "EEE" << QStringList{} << 1;
    QTest::newRow("selected, leave with tag 0 loads -3") << true << 0 << "L" << QStringList{chosen} << 1;
    QTest::newRow("selected, leave with tag 2 loads -3") << true << 2 << "L" << QStringList{chosen} << 1;
    QTest::newRow("selected, leave with tag 1 does nothing") << true << 1 << "L" << QStringList{} << 1;
}

void tst_MyImage::standardProtocol()
{
    QFETCH(bool, selected);
    QFETCH(int, startTag);
    QFETCH(QString, events);
    QFETCH(QStringList, loaded);
    QFETCH(int, endTag);

    m_button->Selected = selected;
    m_button->setTag(startTag);
    for (QChar event : events)
        event == u'E' ? enter(m_button) : leave(m_button);

    QStringList expected;
    for (const QString &suffix : loaded)
        expected << gPicturePath + QStringLiteral("固定抽题") + suffix;
    QCOMPARE(m_loads, expected);
    QCOMPARE(m_button->tag(), endTag);
    QCOMPARE(m_button->Selected, selected);
    // With nothing loaded, the picture from init is still shown, so the pixel is checked only when
    // a load happened, against the last file loaded.
    if (!loaded.isEmpty())
        QCOMPARE(shown(m_button), stateColour(loaded.last()));
    for (QObject *sender : m_senders)
        QCOMPARE(sender, m_button);
}

void tst_MyImage::pointerMovesReportEnterAndLeave()
{
    // The button sits at (50,50), so (10,10) is outside it. Moving out first makes the move to the
    // centre a real enter. QTRY_ is used because real pointer moves reach the button through the
    // event loop, not at once.
    QTest::mouseMove(m_window.get(), QPoint(10, 10));
    QTest::mouseMove(m_window.get(), m_button->geometry().center());
    QTRY_COMPARE(m_button->tag(), 2);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-2.bmp")));
    QTest::mouseMove(m_window.get(), QPoint(10, 10));
    QTRY_COMPARE(m_button->tag(), 1);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-1.bmp")));
    // Exactly one enter and one leave: the moves outside the button fire no handler.
    QCOMPARE(m_senders, (QList<QObject *>{m_button, m_button}));
}

void tst_MyImage::missingBitmapKeepsPictureAndTag()
{
    testing_support::ScriptedMessages boxes;
    // With the hover bitmap gone and tag 0, an enter has to try loading it.
    m_folder->removePicture(QStringLiteral("固定抽题-2.bmp"));
    m_button->setTag(0);

    enter(m_button);
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().icon, platform::MsgIcon::Error);
    QVERIFY(boxes.shown().first().text.contains(QStringLiteral("固定抽题-2.bmp")));
    // The failed load changes neither the tag nor the shown picture, so the state stays as it was
    // before the enter.
    QCOMPARE(m_button->tag(), 0);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-1.bmp")));

    // The next enter tries the same file again, and fails again.
    enter(m_button);
    QCOMPARE(boxes.shown().size(), 2);
    // The log holds attempts: both failed enters are counted even though no picture changed.
    QCOMPARE(m_loads.size(), 2);
    QCOMPARE(m_button->tag(), 0);
}

void tst_MyImage::selectAndUnselect()
{
    // Tag 2 is set first to show that selecting swaps the picture to -3 without touching the tag.
    m_button->setTag(2);
    SkinSelect(m_button);
    QVERIFY(m_button->Selected);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-3.bmp")));
    QCOMPARE(m_button->tag(), 2); // so the leave that follows reloads "-3.bmp"
    SkinSelect(m_button);         // already selected: nothing
    QCOMPARE(m_loads.size(), 1);

    // Selected with tag 2, so the leave reloads -3 and then sets tag 1.
    leave(m_button);
    QCOMPARE(m_loads.last(), gPicturePath + QStringLiteral("固定抽题-3.bmp"));
    QCOMPARE(m_button->tag(), 1);

    // Unselecting loads -1 and leaves the tag at 1.
    SkinUnselect(m_button);
    QVERIFY(!m_button->Selected);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-1.bmp")));
    QCOMPARE(m_button->tag(), 1);
}

void tst_MyImage::missingSelectedPictureLeavesButtonUnselected()
{
    testing_support::ScriptedMessages boxes;
    m_folder->removePicture(QStringLiteral("固定抽题-3.bmp"));
    // guard returns false when the call inside it raised. Here the missing -3 file makes
    // SkinSelect fail with one error box, and Selected is never set.
    QVERIFY(!platform::guard([this] { SkinSelect(m_button); }));
    QCOMPARE(boxes.shown().size(), 1);
    QVERIFY(!m_button->Selected);
    QCOMPARE(shown(m_button), stateColour(QStringLiteral("-1.bmp")));
}

// Each picture index stands for one stem of the skin (index 10, the exam
// start, stands for the stem the program's main window names); an index
// outside the table names no stem.
void tst_MyImage::skinFileNamesTheStem_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("examStartStem"); // the program's, as its main window names it
    QTest::addColumn<QString>("stem");
    // Indexed by picture index 0 to 25. Entry 10 is null because its stem depends on the exam
    // start stem and gets its own rows below. Entries 0 and 25 are empty, so their expected path
    // is just gPicturePath plus the suffix.
    const char *const stems[] = {
        "",         "练习模式", "考试模式", "温故知新", "使用手册", "联系我们", "退出系统",
        "固定抽题", "随机抽题", "重复抽题", nullptr,    "背景音乐", "确定",     "取消",
        "练习日志", "恢复现场", "错题回顾", "播放",     "暂停",     "停止",     "全屏",
        "返回",     "最小化",   "关闭",     "A返回",    "",
    };
    // Keeps the table in step with the loop bound of 26.
    static_assert(std::size(stems) == 26);
    for (int i = 0; i < 26; ++i) {
        if (stems[i])
            QTest::addRow("%d", i) << i << QStringLiteral("开始笔试") << QString::fromUtf8(stems[i]);
    }
    QTest::newRow("10, penexam") << 10 << QStringLiteral("开始笔试") << QStringLiteral("开始笔试");
    QTest::newRow("10, opexam") << 10 << QStringLiteral("登陆") << QStringLiteral("登陆");
    QTest::newRow("negative") << -1 << QStringLiteral("开始笔试") << QString();
}

void tst_MyImage::skinFileNamesTheStem()
{
    QFETCH(int, index);
    QFETCH(QString, examStartStem);
    QFETCH(QString, stem);
    // Sets the stem that index 10 resolves to, so the two rows for index 10 get different files.
    SetExamStartStem(examStartStem);
    // An unparented button that is never shown: SkinFile only builds a path from ImgIndex.
    TMyImage button;
    button.ImgIndex = index;
    QCOMPARE(SkinFile(&button, QStringLiteral("-2.bmp")), gPicturePath + stem + QStringLiteral("-2.bmp"));
}

void tst_MyImage::hintVariantLoadsEveryTime()
{
    TMyImage *button = m_button;
    button->setHint(QStringLiteral("dl开始登录"));
    // These bitmaps are 100x30, unlike the 203x32 of the index-7 files, so the size check below
    // proves the button resized to the hint's bitmap.
    QImage picture(QSize(100, 30), QImage::Format_RGB32);
    for (const QString &suffix : {QStringLiteral("-1.bmp"), QStringLiteral("-2.bmp")}) {
        picture.fill(stateColour(suffix));
        picture.save(m_folder->picture(QStringLiteral("dl开始登录") + suffix), "BMP");
    }
    button->OnMouseEnter = [](QObject *sender) { SkinHintEnter(static_cast<TMyImage *>(sender)); };
    button->OnMouseLeave = [](QObject *sender) { SkinHintLeave(static_cast<TMyImage *>(sender)); };
    // Tag 5 is neither 1 nor 2; the hint handlers leave it unchanged.
    button->setTag(5);

    enter(button);
    enter(button);
    leave(button);
    leave(button);
    const QString hover = gPicturePath + QStringLiteral("dl开始登录-2.bmp");
    const QString normal = gPicturePath + QStringLiteral("dl开始登录-1.bmp");
    // One load per event, with no tag check: repeated enters or leaves each load again.
    QCOMPARE(m_loads, (QStringList{hover, hover, normal, normal}));
    QCOMPARE(button->tag(), 5);
    QCOMPARE(button->size(), QSize(100, 30)); // AutoSize follows the bitmap

    // Changing the hint changes the button's role and its files.
    button->setHint(QStringLiteral("dl抽取试题"));
    // SkinFile still follows ImgIndex and ignores the hint, while the hint handlers load files
    // named after the hint.
    QCOMPARE(SkinFile(button, QString()), gPicturePath + QStringLiteral("固定抽题"));
    testing_support::ScriptedMessages boxes;
    enter(button);
    QCOMPARE(m_loads.last(), gPicturePath + QStringLiteral("dl抽取试题-2.bmp"));
    QCOMPARE(boxes.shown().size(), 1); // no such file in the fixture
}

void tst_MyImage::hintPopupShowsHint()
{
    m_button->setHint(QStringLiteral("播放"));
    m_button->OnMouseEnter = [](QObject *sender) { SkinHintPopupEnter(static_cast<TMyImage *>(sender)); };
    m_button->OnMouseLeave = [](QObject *sender) { SkinHintPopupLeave(static_cast<TMyImage *>(sender)); };
    // Tag 2 means the hover picture counts as shown already, so the enter below loads nothing.
    m_button->setTag(2);

    enter(m_button); // hover shown already: no load, the hint all the same
    QVERIFY(m_loads.isEmpty());
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("播放"));
    // The tooltip is hidden, and the test waits until it is gone, so the next check can only pass
    // on a freshly shown hint.
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());

    leave(m_button);
    // The leave loads -1 once and shows the hint again.
    QCOMPARE(m_loads.size(), 1);
    QTRY_COMPARE(QToolTip::text(), QStringLiteral("播放"));
    QToolTip::hideText();
    QTRY_VERIFY(QToolTip::text().isEmpty());

    m_button->Selected = true; // a selected button shows no hint on enter
    enter(m_button);
    // A fixed wait gives a tooltip time to appear, since its absence cannot be polled for.
    QTest::qWait(50);
    QVERIFY(QToolTip::text().isEmpty());
}

ORAVIK_TEST_MAIN(tst_MyImage)

#include "tst_MyImage.moc"
