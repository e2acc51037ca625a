// The main window: start state, the module switch, the browser in front of the
// action area, exit, drag strip, current folder, and the music with and without
// a sound device. Every test runs with each program's profile of the window.
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "operation/opexam_profile.h"
#include "platform/core/paths.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "platform/web/web_browser.h"
#include "shell/main.h"
#include "shell_fixture.h"
#include "platform/core/guard.h"
#include "platform/core/idle_work.h"
#include "platform/core/messages.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/penexam_profile.h"

#include <QDir>
#include <QDateTime>
#include <QTreeView>
#include <QTemporaryDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <cmath>
#include <QScreen>
#include <QSignalSpy>
#include <QFontInfo>
#include <QTest>
#include <QToolButton>

// Tests drive the main window through QtTest, running every test once for penexam's window profile
// and once for opexam's, taken from the global data rows. Before each test, init resets the shared
// globals (gCurrentModule, gMusicOn), the program folder, the scripted message boxes and the
// sound-device count, and points gSkinLoadObserver at m_loads. createWindow then builds MainForm
// with launchers that record each click into m_launches, and waits for the deferred music and help
// browser. The tests read the result from the globals, the images' Selected flags, one pixel of
// each shown picture, the recorded picture loads and the recorded message boxes; cleanup deletes
// the window and undoes the overrides.
Q_DECLARE_METATYPE(MainWindowProfile)

using shell_testing::stateColour;

namespace {

// The three practice-module label texts, compared exactly in startState and moduleSwitch, so any
// change to the window's wording has to be repeated here.
const QString kPracticeFixed =
    QStringLiteral("固定抽题：用户在系统提供的试题库内自主选择试题，系统将根据用户的选择提取出该套试题供用户练习!");
const QString kPracticeRandom = QStringLiteral("随机抽题：系统在试题库内部随机选择一套试卷供用户练习！");
const QString kPracticeRepeat = QStringLiteral("重复抽题：抽出上次用户所做的试题，供用户练习使用！");

// Reads the pixel at (1,1) of the image's current pixmap. The tests compare it with stateColour of
// a state suffix ("-1.bmp" for normal, "-3.bmp" for selected) to tell which picture the image
// shows. The image must be non-null and its pixmap at least 2 by 2.
QColor shown(const platform::Image *image)
{
    return image->pixmap().toImage().pixelColor(1, 1);
}

// Returns the build's own bj.mp3 path, or an empty string when that file is absent; pauseAndResume
// and changeMusicFile skip when it is empty.
QString realMusic()
{
    const QString file = QStringLiteral(ORAVIK_BIN_DIR "/Picture/bj.mp3");
    return QFile::exists(file) ? file : QString();
}

} // namespace

// The fixture for the main window. Its fields hold what init sets up and cleanup tears down, and
// what the tests read back: picture loads, launcher calls and message boxes.
class tst_main : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void creationSetsTitleAndPathsAsTheProfileSays();
    void layout_data();
    void layout();
    void labelLooks_data();
    void labelLooks();
    void folderGlyphLooks();
    void moduleSwitch_data();
    void moduleSwitch();
    void actionAreaComesBackAfterBrowser();
    void contactAfterManualNavigatesSameBrowser();
    void clickOnSelectedModuleChangesNothing();
    void browserCoversActionArea();
    void missingSelectedPictureKeepsModule();
    void launchersAreCalled();
    void windowWithoutLaunchersIgnoresClicks();
    void launcherFindsIdleWorkDone();
    void exitClosesWithoutQuestion();
    void dragStrip_data();
    void dragStrip();
    void showSetsCurrentFolder();
    void noSoundDevice();
    void missingMusicFile();
    void pauseAndResume();
    void changeMusicFile();
    void musicDialogSpeaksChinese();
    void musicLoopsAtTheEnd();
    void changeMusicWhilePlaying();

private:
    // Builds MainForm with the recording launchers, so launcher clicks show up in m_launches.
    void createWindow();
    // Creates, shows and waits for the window. A failed QVERIFY here returns only from this
    // helper.
    void createWindow(MainLaunchers launchers);
    // Launchers that record the launcher name, the window passed and the module, in the form
    // checked by launchersAreCalled.
    MainLaunchers recordingLaunchers();
    // Presses at local (5,5), which lies inside every image clicked this way: module images are
    // 153 by 45, action images 203 by 32.
    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }
    // Returns null when the window has no child of that name. layout and moduleSwitch use this to
    // check opexam's absent review image. It needs MainForm, so call it only after createWindow.
    QWidget *byName(const QString &name) const { return MainForm->findChild<QWidget *>(name); }

    // The program the test runs for, its window's profile and what the window
    // shows differently.
    QString m_program;
    // The window profile of the current global row. It decides which controls exist
    // (reviewModule), whether creation resets the paths (setsGlobals), the banner and the exam
    // start stem.
    MainWindowProfile m_profile;
    // The program-specific expectations below branch on the program name, not on the profile.
    bool penexam() const { return m_program == QLatin1String("penexam"); }
    // Joined after gAppPath with a page name to get the browser's expected path, e.g. gAppPath +
    // "\help\bs\" + "使用说明.mht" for penexam.
    QString helpFolder() const { return penexam() ? QStringLiteral("\\help\\bs\\") : QStringLiteral("\\help\\sj\\"); }
    // The exam module's single line of text, which differs per program. moduleSwitch puts it in
    // place of its "exam text" placeholder.
    QString examText() const
    {
        return penexam() ? QStringLiteral("用鼠标左键单击“开始笔试”按钮即可进行笔试模拟考试！")
                         : QStringLiteral("用鼠标左键单击“登录”按钮即可进行上机模拟考试！");
    }
    // A fresh program folder per test. Tests remove or add pictures in it and place music files
    // there.
    std::unique_ptr<shell_testing::ProgramFolder> m_folder;
    // Records message boxes instead of showing them, so tests can count them and read their text
    // and icon.
    std::unique_ptr<testing_support::ScriptedMessages> m_boxes;
    // Each path handed to gSkinLoadObserver, in order. Tests clear it just before the step whose
    // loads they check.
    QStringList m_loads;
    // One "name window module" string per launcher call, e.g. "start MainForm 2".
    QStringList m_launches;
    // The test's own sound output, started once. m_sound keeps whether that worked, and the
    // looping tests skip when it is false.
    shell_testing::SoundServer m_server;
    bool m_sound = false;
};

// Each test runs once with each program's window.
void tst_main::initTestCase_data()
{
    // init fetches these columns with QFETCH_GLOBAL, so every test function and every data row
    // runs for penexam and again for opexam.
    QTest::addColumn<QString>("program");
    QTest::addColumn<MainWindowProfile>("profile");
    QTest::newRow("penexam") << QStringLiteral("penexam") << PenexamProfile().mainWindow;
    QTest::newRow("opexam") << QStringLiteral("opexam") << OpexamProfile().mainWindow;
}

void tst_main::initTestCase()
{
    // A sound output of the test's own, before anything asks for one.
    m_sound = m_server.start();
    // The faces the programs draw the Windows face names in.
    platform::installFontSubstitutes();
}

// Runs before each test and data row, so no window state, picture change or global value carries
// over from one test to the next.
void tst_main::init()
{
    QFETCH_GLOBAL(QString, program);
    QFETCH_GLOBAL(MainWindowProfile, profile);
    m_program = program;
    m_profile = profile;
    // opexam's window sets the paths from the program's own folder when it is
    // created: this test runs from a folder of its own, its program folder.
    m_folder = std::make_unique<shell_testing::ProgramFolder>(platform::programFolder());
    // Makes the fresh folder the program's folder before the window is created, because opexam's
    // window reads its paths from it on creation.
    m_folder->apply();
    m_boxes = std::make_unique<testing_support::ScriptedMessages>();
    // No sound device by default. The window then opens no music, and noSoundDevice sees both
    // music buttons disabled. Music tests raise the count to 1 before createWindow.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    // Reset to 0 so that startState's module 1 can only come from the window's creation.
    gCurrentModule = 0;
    gMusicOn = false;
    m_launches.clear();
    m_loads.clear();
    // Set before the window exists, so the loads made while it is built and first painted are
    // recorded too.
    gSkinLoadObserver = [this](const QString &path) { m_loads << path; };
}

// The test's launchers record each click: which one, on which window, in which
// module.
MainLaunchers tst_main::recordingLaunchers()
{
    // Each call makes one launcher that keeps its name. The recorded string tells whether the
    // window passed is MainForm and gives gCurrentModule at click time, e.g. "fixed MainForm 1".
    auto record = [this](const char *name) {
        return [this, name](TMainForm &window) {
            m_launches << QStringLiteral("%1 %2 %3")
                              .arg(QLatin1String(name))
                              .arg(&window == MainForm ? QStringLiteral("MainForm") : QStringLiteral("another window"))
                              .arg(gCurrentModule);
        };
    };
    // The order fixed, random, repeat, start follows MainLaunchers' members; swapping two would
    // swap the recorded names.
    return {record("fixed"), record("random"), record("repeat"), record("start")};
}

void tst_main::createWindow()
{
    createWindow(recordingLaunchers());
}

void tst_main::createWindow(MainLaunchers launchers)
{
    // MainForm is the global pointer the rest of the program uses, so launchers and byName see
    // this window through it.
    MainForm = new TMainForm(m_profile, std::move(launchers));
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    // The music and the help-page browser follow the window's first paint.
    QTRY_VERIFY(!MainForm->musicPending());
    QTRY_VERIFY(MainForm->WebBrowser_Main);
}

// Runs after each test, even a failed one, so the next test starts without a window or overrides.
void tst_main::cleanup()
{
    // Cleared before the delete, so pictures loaded while the window is destroyed do not touch the
    // fixture's list.
    gSkinLoadObserver = nullptr;
    delete MainForm;
    MainForm = nullptr;
    // nullopt drops the override, and the player goes back to the real device count.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(std::nullopt);
    m_boxes.reset();
    m_folder.reset();
}

// The state right after creation: practice module selected, browser hidden, and practice's three
// action images and labels shown.
void tst_main::startState()
{
    createWindow();
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(gCurrentModule, 1);
    QVERIFY(MainForm->Mimg_Excise->Selected);
    QVERIFY(m_loads.contains(gPicturePath + QStringLiteral("练习模式-3.bmp")));
    // The selected module image shows its "-3" picture, as sampled by shown().
    QCOMPARE(shown(MainForm->Mimg_Excise), stateColour(QStringLiteral("-3.bmp")));
    QVERIFY(!MainForm->Mimg_Exam->Selected);
    QCOMPARE(MainForm->lblModule->text(), QStringLiteral("当前模块：练习模式"));
    QVERIFY(!MainForm->WebBrowser_Main->isVisible());
    // A hidden browser is also shrunk to 0 by 0. moduleSwitch and actionAreaComesBackAfterBrowser
    // expect the same size whenever the browser is hidden.
    QCOMPARE(MainForm->WebBrowser_Main->size(), QSize(0, 0));
    QVERIFY(!MainForm->mimgStartBishi->isVisible());
    const QList<TMyImage *> actions{MainForm->mimgFixed, MainForm->mimgRandom, MainForm->mimgRepeat};
    const QStringList stems{QStringLiteral("固定抽题"), QStringLiteral("随机抽题"), QStringLiteral("重复抽题")};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(actions[i]->isVisible());
        // ImgIndex indexes cImageNames. Practice uses 7, 8 and 9, and the next line checks that
        // each maps to its stem.
        QCOMPARE(actions[i]->ImgIndex, 7 + i);
        QCOMPARE(cImageNames[actions[i]->ImgIndex], stems[i]);
        QVERIFY(m_loads.contains(gPicturePath + stems[i] + QStringLiteral("-1.bmp")));
        QCOMPARE(shown(actions[i]), stateColour(QStringLiteral("-1.bmp")));
    }
    QCOMPARE(MainForm->lblFixed->text(), kPracticeFixed);
    QCOMPARE(MainForm->lblRandom->text(), kPracticeRandom);
    QCOMPARE(MainForm->lblRepeat->text(), kPracticeRepeat);

    // The program's own banner.
    QCOMPARE(shown(MainForm->Image1), shell_testing::bannerColour(m_profile.banner));

    QVERIFY(MainForm->windowFlags() & Qt::FramelessWindowHint);
    // The window is frameless, 800 by 600 and centred. On a 1920 by 1080 screen it stands at
    // ((1920-800)/2, (1080-600)/2) = (560, 240).
    QCOMPARE(MainForm->size(), QSize(800, 600));
    const QRect screen = MainForm->screen()->geometry();
    QCOMPARE(MainForm->pos(), QPoint((screen.width() - 800) / 2, (screen.height() - 600) / 2));
}

// opexam's window sets the title and the paths again when it is created, from
// the program's own folder; penexam's leaves them as the data module set them.
// Each program's exam start wears its own stem.
void tst_main::creationSetsTitleAndPathsAsTheProfileSays()
{
    // Keeps the paths set before creation. For opexam they are then overwritten, so the
    // comparisons after createWindow pass only if creation rebuilt them from the program folder.
    // For penexam they must stay untouched.
    const QString appPath = gAppPath;
    const QString picturePath = gPicturePath;
    if (m_profile.setsGlobals) {
        gAppPath = QStringLiteral("c:\\elsewhere");
        gPicturePath = QStringLiteral("c:\\elsewhere\\Picture\\");
    }
    // Emptied so that any student path or title seen afterwards can only come from creation:
    // opexam's is set, penexam's stays empty.
    gStudentPath.clear();
    platform::setApplicationTitle(QString());

    createWindow();
    QCOMPARE(gAppPath, appPath);
    QCOMPARE(gPicturePath, picturePath);
    QCOMPARE(gStudentPath, m_profile.setsGlobals ? QStringLiteral("c:\\wExam\\") + cStudentNo : QString());
    QCOMPARE(platform::applicationTitle(), m_profile.setsGlobals ? QStringLiteral("Oravik") : QString());
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(MainForm->mimgStartBishi->ImgIndex, 10);
    // Only loads from here on matter: the exam click, then hovering the start image, which is
    // shown only in the exam module.
    m_loads.clear();
    click(MainForm->Mimg_Exam);
    // An enter event sent straight to the start image stands in for the pointer reaching it. The
    // hover should load the profile's stem with "-2.bmp".
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), MainForm->mimgStartBishi->mapToGlobal(QPointF(1, 1)));
    QApplication::sendEvent(MainForm->mimgStartBishi, &enter);
    QVERIFY2(m_loads.contains(gPicturePath + m_profile.examStartStem + QStringLiteral("-2.bmp")),
             qPrintable(m_loads.join(QLatin1Char('\n'))));
}

// One row per control. The penexam and opexam columns hold its expected geometry, and a null
// rectangle means that program's window must not have the control.
void tst_main::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("penexam"); // a null rectangle: the window has no such control
    QTest::addColumn<QRect>("opexam");
    const auto both = [](const char *row, const char *name, const QRect &geometry) {
        QTest::newRow(row) << name << geometry << geometry;
    };
    both("banner", "Image1", QRect(4, 26, 790, 68));
    both("practice", "Mimg_Excise", QRect(27, 147, 153, 45));
    both("exam", "Mimg_Exam", QRect(27, 201, 153, 45));
    // opexam has no review module: the images below it stand a row higher.
    QTest::newRow("review") << "mimg_History" << QRect(27, 255, 153, 45) << QRect();
    QTest::newRow("manual") << "Mimg_manual" << QRect(27, 309, 153, 45) << QRect(27, 255, 153, 45);
    QTest::newRow("contact") << "mimg_Contact" << QRect(27, 364, 153, 45) << QRect(27, 310, 153, 45);
    QTest::newRow("exit") << "mimg_Exit" << QRect(27, 419, 153, 45) << QRect(27, 365, 153, 45);
    both("fixed", "mimgFixed", QRect(251, 130, 203, 32));
    both("random", "mimgRandom", QRect(251, 250, 203, 32));
    both("repeat", "mimgRepeat", QRect(251, 370, 203, 32));
    both("start", "mimgStartBishi", QRect(579, 447, 203, 32));
    both("music", "sbtnMusic", QRect(745, 520, 30, 30));
    both("music file", "ssbtnBjFile", QRect(706, 520, 30, 30));
}

// Checks one control's geometry per row, plus the fixed label positions in every row.
void tst_main::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, penexam);
    QFETCH(QRect, opexam);
    // The data function cannot know the program, so each row carries both rectangles and the test
    // picks the current one here.
    const QRect geometry = this->penexam() ? penexam : opexam;
    createWindow();
    QWidget *widget = byName(name);
    // A null rectangle means the control must be absent, and nothing else is checked for that row.
    if (geometry.isNull()) {
        QVERIFY(!widget);
        return;
    }
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(MainForm->lblModule->pos(), QPoint(33, 111));
    QCOMPARE(MainForm->lblFixed->pos(), QPoint(260, 180));
    QCOMPARE(MainForm->lblRandom->pos(), QPoint(260, 300));
    QCOMPARE(MainForm->lblRepeat->pos(), QPoint(260, 420));
    QCOMPARE(MainForm->lblRandom->width(), 400);
}

void tst_main::labelLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("wordWrap");
    QTest::newRow("module") << "lblModule" << 13 << true << QColor(Qt::black) << false;
    const QColor navy(0, 0, 128);
    QTest::newRow("fixed") << "lblFixed" << 14 << false << navy << true;
    QTest::newRow("random") << "lblRandom" << 14 << false << navy << true;
    QTest::newRow("repeat") << "lblRepeat" << 14 << false << navy << true;
}

// Checks a label's font size, weight, face, colour and wrapping, and the window's 12-pixel base
// font.
void tst_main::labelLooks()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(bool, wordWrap);
    createWindow();
    auto *label = qobject_cast<QLabel *>(byName(name));
    QVERIFY(label);
    QCOMPARE(label->font().pixelSize(), pixelSize);
    QCOMPARE(label->font().bold(), bold);
    // 宋体 in the Song face, bold 宋体 in the bold Song face.
    QCOMPARE(QFontInfo(label->font()).family(),
             bold ? QStringLiteral("Noto Serif CJK SC") : QStringLiteral("AR PL UMing CN"));
    QCOMPARE(label->palette().color(QPalette::WindowText), colour);
    QCOMPARE(label->wordWrap(), wordWrap);
    // The labels draw no background of their own, so the window's background shows through.
    QVERIFY(!label->autoFillBackground()); // transparent over the background
    QCOMPARE(MainForm->font().pixelSize(), 12);
}

// The music-file button shows the toolkit's open-folder glyph at 24 pixels,
// enabled and disabled, as drawn from all of the toolkit's pictures of it.
void tst_main::folderGlyphLooks()
{
    // Builds the reference icon from the same three toolkit pictures, so at 24 pixels both icons
    // are drawn from the same source sizes.
    createWindow();
    QIcon all;
    for (const char *size : {"16", "32", "128"})
        all.addFile(QStringLiteral(":/qt-project.org/styles/commonstyle/images/diropen-%1.png").arg(QLatin1String(size)));
    const QIcon shown = MainForm->ssbtnBjFile->icon();
    // Normal, Disabled and Active are compared separately, because the disabled music-file button
    // (noSoundDevice) must also look like the toolkit's glyph.
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active})
        QCOMPARE(shown.pixmap(QSize(24, 24), mode).toImage(), all.pixmap(QSize(24, 24), mode).toImage());
}

// One row per click sequence. The columns give the expected module number, caption, browser page,
// action image indexes, label texts and start image visibility after the clicks.
void tst_main::moduleSwitch_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("module");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("page");         // empty: browser hidden
    QTest::addColumn<QList<int>>("actions");   // ImgIndex of the shown action images, empty: hidden
    QTest::addColumn<QStringList>("labels");   // texts of the shown labels, in order fixed/random/repeat
    QTest::addColumn<bool>("startImage");

    const QStringList practiceLabels{kPracticeFixed, kPracticeRandom, kPracticeRepeat};
    // The exam module's line, the program's own.
    const QStringList examLine{QStringLiteral("exam text")};
    // The exam module hides the three action images and the browser, shows one line of text and
    // the start image.
    QTest::newRow("exam") << QStringList{"Mimg_Exam"} << 2 << "当前模块：考试模式" << ""
                          << QList<int>{} << examLine << true;
    QTest::newRow("exam then practice") << QStringList{"Mimg_Exam", "Mimg_Excise"} << 1
                                        << "当前模块：练习模式" << "" << QList<int>{7, 8, 9}
                                        << practiceLabels << false;
    QTest::newRow("manual") << QStringList{"Mimg_manual"} << 4 << "当前模块：使用手册"
                            << "使用说明.mht" << QList<int>{7, 8, 9} << practiceLabels << false;
    QTest::newRow("contact") << QStringList{"mimg_Contact"} << 5 << "当前模块：联系我们"
                             << "读者服务.mht" << QList<int>{7, 8, 9} << practiceLabels << false;
    // The help modules open the browser over the action area but leave it as the previous module
    // had it. After the exam module that means no action images, the exam line and a visible start
    // image.
    QTest::newRow("exam then manual") << QStringList{"Mimg_Exam", "Mimg_manual"} << 4
                                      << "当前模块：使用手册" << "使用说明.mht" << QList<int>{}
                                      << examLine << true;
    QTest::newRow("exam, manual, practice")
        << QStringList{"Mimg_Exam", "Mimg_manual", "Mimg_Excise"} << 1 << "当前模块：练习模式" << ""
        << QList<int>{7, 8, 9} << practiceLabels << false;
    // penexam's review module; opexam's window has no image for it.
    const QStringList reviewLabels{
        QStringLiteral("练习日志：用户可以使用此功能查看以前所作的练习记录及每次练习所作题目的记录!"),
        QStringLiteral("恢复现场：如果用户上次练习或考试没有交卷，则用户可以利用此功能继续完成上次未完成的考试或练习！"),
        QStringLiteral("错题回顾：用户可以使用此功能来查看以前练习过程中做错的题目！")};
    // Review reuses the same three action images with indexes 14 to 16 and its own label texts.
    QTest::newRow("review") << QStringList{"mimg_History"} << 3 << "当前模块：温故知新" << ""
                            << QList<int>{14, 15, 16} << reviewLabels << false;
    QTest::newRow("exam then review") << QStringList{"Mimg_Exam", "mimg_History"} << 3
                                      << "当前模块：温故知新" << "" << QList<int>{14, 15, 16}
                                      << reviewLabels << false;
    QTest::newRow("review then practice") << QStringList{"mimg_History", "Mimg_Excise"} << 1
                                          << "当前模块：练习模式" << "" << QList<int>{7, 8, 9}
                                          << practiceLabels << false;
}

// Replays the row's clicks and checks the module, the caption, the selection pictures, the
// browser, the action images, the start image and the labels.
void tst_main::moduleSwitch()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, module);
    QFETCH(QString, caption);
    QFETCH(QString, page);
    QFETCH(QList<int>, actions);
    QFETCH(QStringList, labels);
    QFETCH(bool, startImage);
    if (labels == QStringList{QStringLiteral("exam text")})
        labels = QStringList{examText()};

    createWindow();
    // On a window without a review module, any row that clicks its image ends here after
    // confirming the image is absent by name and by ModuleImage(3).
    if (!m_profile.reviewModule && clicks.contains(QStringLiteral("mimg_History"))) {
        // No sequence of clicks shows opexam the review module.
        QVERIFY(!byName(QStringLiteral("mimg_History")));
        QVERIFY(!MainForm->ModuleImage(3));
        return;
    }
    for (const QString &name : clicks)
        click(byName(name));

    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(gCurrentModule, module);
    QCOMPARE(MainForm->lblModule->text(), caption);
    // Module numbers run from 1 to 6. ModuleImage returns null for a module the window lacks, and
    // that module is skipped.
    for (int m = 1; m <= 6; ++m) {
        if (TMyImage *image = MainForm->ModuleImage(m)) {
            QCOMPARE(image->Selected, m == module);
            QCOMPARE(shown(image), stateColour(m == module ? QStringLiteral("-3.bmp") : QStringLiteral("-1.bmp")));
        }
    }
    QCOMPARE(MainForm->Mimg_Exam->Selected, module == 2);

    platform::WebBrowser *browser = MainForm->WebBrowser_Main;
    if (page.isEmpty()) {
        QVERIFY(!browser->isVisible());
        QCOMPARE(browser->size(), QSize(0, 0));
    } else {
        QVERIFY(browser->isVisible());
        // When shown, the browser covers 590 by 400 at (199,106) and shows the page under the
        // program's help folder.
        QCOMPARE(browser->geometry(), QRect(199, 106, 590, 400));
        QCOMPARE(browser->currentPath(), gAppPath + helpFolder() + page);
    }

    const QList<TMyImage *> images{MainForm->mimgFixed, MainForm->mimgRandom, MainForm->mimgRepeat};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(images[i]->isVisible(), !actions.isEmpty());
        if (!actions.isEmpty()) {
            QCOMPARE(images[i]->ImgIndex, actions[i]);
            QCOMPARE(shown(images[i]), stateColour(QStringLiteral("-1.bmp")));
        }
    }
    QCOMPARE(MainForm->mimgStartBishi->isVisible(), startImage);
    // A single label text marks the exam module: only the middle label shows it, and the fixed
    // label is left empty.
    if (labels.size() == 1) { // the exam module: only the middle label, under the second image
        QVERIFY(!MainForm->lblFixed->isVisible());
        QVERIFY(!MainForm->lblRepeat->isVisible());
        QVERIFY(MainForm->lblRandom->isVisible());
        QCOMPARE(MainForm->lblRandom->text(), labels[0]);
        QCOMPARE(MainForm->lblFixed->text(), QString());
    } else {
        const QList<QLabel *> shownLabels{MainForm->lblFixed, MainForm->lblRandom, MainForm->lblRepeat};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(shownLabels[i]->isVisible());
            QCOMPARE(shownLabels[i]->text(), labels[i]);
        }
    }
}

// Leaving a help page for a module with action images hides and shrinks the browser again and
// reloads each action image's normal picture.
void tst_main::actionAreaComesBackAfterBrowser()
{
    createWindow();
    // The review tools where the window has them, the practice draws otherwise.
    int first = 1;
    QList<int> indexes{7, 8, 9};
    if (m_profile.reviewModule) {
        click(MainForm->mimg_History);
        first = 3;
        indexes = {14, 15, 16};
    }
    click(MainForm->Mimg_manual);
    QVERIFY(MainForm->WebBrowser_Main->isVisible());
    // Cleared so that only the loads caused by leaving the browser are checked.
    m_loads.clear();
    click(MainForm->ModuleImage(first));
    QCOMPARE(gCurrentModule, first);
    QVERIFY(!MainForm->WebBrowser_Main->isVisible());
    QCOMPARE(MainForm->WebBrowser_Main->size(), QSize(0, 0));
    const QList<TMyImage *> images{MainForm->mimgFixed, MainForm->mimgRandom, MainForm->mimgRepeat};
    for (int i = 0; i < 3; ++i) {
        QVERIFY(images[i]->isVisible());
        QCOMPARE(images[i]->ImgIndex, indexes[i]);
        // The module's row reloads each image's normal picture.
        QVERIFY(m_loads.contains(gPicturePath + cImageNames[indexes[i]] + QStringLiteral("-1.bmp")));
    }
}

// Going from one help page to the other reuses the one browser and only navigates it.
void tst_main::contactAfterManualNavigatesSameBrowser()
{
    createWindow();
    click(MainForm->Mimg_manual);
    platform::WebBrowser *browser = MainForm->WebBrowser_Main;
    QCOMPARE(browser->currentPath(), gAppPath + helpFolder() + QStringLiteral("使用说明.mht"));
    click(MainForm->mimg_Contact);
    QCOMPARE(MainForm->WebBrowser_Main, browser);
    // Exactly one browser child exists, so the second help page did not create another.
    QCOMPARE(MainForm->findChildren<platform::WebBrowser *>().size(), 1);
    QCOMPARE(browser->currentPath(), gAppPath + helpFolder() + QStringLiteral("读者服务.mht"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("读者服务")));
    QVERIFY(browser->isVisible());
    QCOMPARE(MainForm->lblModule->text(), QStringLiteral("当前模块：联系我们"));
    QVERIFY(!MainForm->Mimg_manual->Selected);
}

// Clicking the module that is already selected loads no picture and keeps the module, the
// selection and the page.
void tst_main::clickOnSelectedModuleChangesNothing()
{
    createWindow();
    click(MainForm->Mimg_manual);
    const QString page = MainForm->WebBrowser_Main->currentPath();
    m_loads.clear();
    click(MainForm->Mimg_manual);
    click(MainForm->Mimg_manual);
    QVERIFY(m_loads.isEmpty());
    QCOMPARE(gCurrentModule, 4);
    QVERIFY(MainForm->Mimg_manual->Selected);
    QCOMPARE(MainForm->WebBrowser_Main->currentPath(), page);
}

// With a help page open, the browser lies above the action area but below the module images, the
// music buttons and the caption.
void tst_main::browserCoversActionArea()
{
    createWindow();
    click(MainForm->Mimg_Exam);
    click(MainForm->Mimg_manual);
    platform::WebBrowser *browser = MainForm->WebBrowser_Main;
    // Finds the topmost child under the widget's centre. Hit testing goes by stacking order, not
    // by visibility alone.
    const auto under = [](QWidget *widget) {
        return MainForm->childAt(widget->geometry().center());
    };
    for (QWidget *covered : std::initializer_list<QWidget *>{MainForm->mimgStartBishi, MainForm->lblRandom,
                                                             MainForm->mimgFixed, MainForm->lblRepeat}) {
        QWidget *hit = under(covered);
        QVERIFY(hit == browser || browser->isAncestorOf(hit));
    }
    for (int m = 1; m <= 6; ++m) {
        if (TMyImage *image = MainForm->ModuleImage(m))
            QCOMPARE(under(image), image);
    }
    QCOMPARE(under(MainForm->sbtnMusic), MainForm->sbtnMusic);
    QCOMPARE(under(MainForm->ssbtnBjFile), MainForm->ssbtnBjFile);
    QCOMPARE(under(MainForm->lblModule), MainForm->lblModule);

    // A click where the start image lies reaches the browser, not the launcher.
    QTest::mouseClick(MainForm, Qt::LeftButton, {}, MainForm->mimgStartBishi->geometry().center());
    QVERIFY(m_launches.isEmpty());
}

// When the module's selected picture cannot be loaded, the click shows one message naming the file
// and the module stays as it was.
void tst_main::missingSelectedPictureKeepsModule()
{
    createWindow();
    m_folder->removePicture(QStringLiteral("考试模式-3.bmp"));
    click(MainForm->Mimg_Exam);
    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY(m_boxes->shown().first().text.contains(QStringLiteral("考试模式-3.bmp")));
    QCOMPARE(gCurrentModule, 1);
    QVERIFY(MainForm->Mimg_Excise->Selected);
    // The exam image must not read as selected: the countdowns take that as
    // the exam module.
    QVERIFY(!MainForm->Mimg_Exam->Selected);
    QCOMPARE(shown(MainForm->Mimg_Exam), stateColour(QStringLiteral("-1.bmp")));

    // Once the file is back, the same click switches.
    QImage picture(QSize(153, 45), QImage::Format_RGB32);
    picture.fill(stateColour(QStringLiteral("-3.bmp")));
    picture.save(m_folder->picture(QStringLiteral("考试模式-3.bmp")), "BMP");
    click(MainForm->Mimg_Exam);
    // Still one message in total: the second click raised none of its own.
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(gCurrentModule, 2);
    QVERIFY(MainForm->Mimg_Exam->Selected);
}

// Each action image calls its own launcher with MainForm and the module current at click time. The
// start image is clicked only after switching to the exam module, where it is shown.
void tst_main::launchersAreCalled()
{
    createWindow();
    click(MainForm->mimgFixed);
    click(MainForm->mimgRandom);
    click(MainForm->mimgRepeat);
    click(MainForm->Mimg_Exam);
    click(MainForm->mimgStartBishi);
    QStringList expected{"fixed MainForm 1", "random MainForm 1", "repeat MainForm 1", "start MainForm 2"};
    if (m_profile.reviewModule) {
        // The review module's tools are the same three images, the same launchers.
        click(MainForm->mimg_History);
        click(MainForm->mimgFixed);
        click(MainForm->mimgRandom);
        click(MainForm->mimgRepeat);
        expected << "fixed MainForm 3" << "random MainForm 3" << "repeat MainForm 3";
    }
    QCOMPARE(m_launches, expected);
}

// A window made without launchers (as the forms' own tests make it) takes the
// clicks on its action images and start image without doing anything.
void tst_main::windowWithoutLaunchersIgnoresClicks()
{
    // Built without launchers and without createWindow. It waits for the music but not for the
    // browser, which this test never uses.
    MainForm = new TMainForm(m_profile);
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QTRY_VERIFY(!MainForm->musicPending());
    click(MainForm->mimgFixed);
    click(MainForm->mimgRandom);
    click(MainForm->mimgRepeat);
    click(MainForm->Mimg_Exam);
    click(MainForm->mimgStartBishi);
    QVERIFY(MainForm->isVisible());
    // The module switch still works, so the clicks reached the window; only the launcher clicks
    // did nothing.
    QCOMPARE(gCurrentModule, 2);
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(m_launches.isEmpty());
}

// A launcher clicked before the program's idle work (its hidden forms) is done
// finds the work done; what only gives a head start is left to its turn.
void tst_main::launcherFindsIdleWorkDone()
{
    // The idle work appends to done, and the launcher records the contents of done when it runs.
    QStringList done;
    MainLaunchers launchers;
    launchers.fixed = [&](TMainForm &) { m_launches << done.join(QLatin1Char(' ')); };
    MainForm = new TMainForm(m_profile, launchers);
    MainForm->show();
    QVERIFY(QTest::qWaitForWindowExposed(MainForm));
    QTRY_VERIFY(!MainForm->musicPending());
    // The window's own idle work must finish first, so only the two items added below are counted.
    QTRY_VERIFY(!platform::idleWorkPending());
    // Added with the default slice; the launcher must find this one already done.
    platform::addIdleWork([&] { done << QStringLiteral("form"); });
    // A Background item is not run before the launcher, but it still runs later, as the
    // QTRY_COMPARE below waits for.
    platform::addIdleWork([&] { done << QStringLiteral("head start"); }, platform::IdleSlice::Background);
    click(MainForm->mimgFixed);
    QCOMPARE(m_launches, QStringList{QStringLiteral("form")});
    QTRY_COMPARE(done, (QStringList{"form", "head start"}));
}

// The exit image closes the window at once: one closed signal, no message, and no module change or
// selection.
void tst_main::exitClosesWithoutQuestion()
{
    createWindow();
    QSignalSpy closed(MainForm, &TMainForm::closed);
    click(MainForm->mimg_Exit);
    QCOMPARE(closed.size(), 1);
    QVERIFY(!MainForm->isVisible());
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(!MainForm->mimg_Exit->Selected);
    QCOMPARE(gCurrentModule, 1);
}

// press is the window point where the button goes down. path holds offsets from press for each
// move with the button held. moves says whether the window should follow.
void tst_main::dragStrip_data()
{
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QList<QPoint>>("path"); // the pointer's moves with the button held
    QTest::addColumn<bool>("moves");
    const QList<QPoint> drag{QPoint(30, 20)};
    // The drag strip is rows 0 to 50 of the window: row 50 still drags and row 51 does not.
    QTest::newRow("row 50 on the background") << QPoint(600, 50) << drag << true;
    QTest::newRow("row 51 on the background") << QPoint(600, 51) << drag << false;
    QTest::newRow("row 0") << QPoint(10, 0) << drag << true;
    // The banner spans rows 26 to 93. Inside the strip it drags the window; below the strip it
    // does not.
    QTest::newRow("banner inside the strip") << QPoint(300, 40) << drag << true;
    QTest::newRow("banner below the strip") << QPoint(300, 80) << drag << false;
    // A tap, or a tremble within the drag distance, leaves the window in place.
    const int d = QApplication::startDragDistance();
    QTest::newRow("tap") << QPoint(600, 20) << QList<QPoint>{} << false;
    // With a drag distance of 10, the moves (9,0), (0,-9) and (1,1) stay within it and the window
    // does not move.
    QTest::newRow("within the drag distance")
        << QPoint(600, 20) << QList<QPoint>{QPoint(d - 1, 0), QPoint(0, 1 - d), QPoint(1, 1)} << false;
    // Past it, the window follows from where the button went down.
    QTest::newRow("past the drag distance, slowly")
        << QPoint(600, 20) << QList<QPoint>{QPoint(d - 1, 0), QPoint(d + 4, 3), QPoint(40, 25)} << true;
}

// Presses, replays the held moves as raw events, releases at the last point, then checks the
// window's offset. A later move with no button held must not shift it.
void tst_main::dragStrip()
{
    QFETCH(QPoint, press);
    QFETCH(QList<QPoint>, path);
    QFETCH(bool, moves);
    createWindow();
    const QPoint before = MainForm->pos();
    // Moves are sent with global positions, so the window's global origin is added to each window
    // point.
    const QPoint origin = MainForm->mapToGlobal(QPoint(0, 0)); // the pointer's moves, on the screen
    QTest::mousePress(MainForm, Qt::LeftButton, {}, press);
    QPoint last;
    for (const QPoint &step : path) {
        last = step;
        // The move itself carries no button, but Qt::LeftButton is held, as in a real drag.
        QMouseEvent move(QEvent::MouseMove, press + step, origin + press + step, Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(MainForm, &move);
    }
    QTest::mouseRelease(MainForm, Qt::LeftButton, {}, press + last);
    // A window that follows keeps the pointer's offset from the press, so it moves by exactly the
    // last step.
    QCOMPARE(MainForm->pos(), moves ? before + last : before);
    // After the release the pointer moves the window no more.
    QMouseEvent hover(QEvent::MouseMove, press + QPoint(60, 60), origin + press + QPoint(60, 60), Qt::NoButton,
                      Qt::NoButton, {});
    QApplication::sendEvent(MainForm, &hover);
    QCOMPARE(MainForm->pos(), moves ? before + last : before);
}

// Showing the window makes the program folder the current folder, on the first show and again
// after a hide.
void tst_main::showSetsCurrentFolder()
{
    createWindow();
    // Compared as canonical paths, so a folder reached through a link still matches.
    QCOMPARE(QDir::currentPath(), QDir(m_folder->path()).canonicalPath());
    MainForm->hide();
    QDir::setCurrent(QDir::tempPath());
    MainForm->show();
    QCOMPARE(QDir::currentPath(), QDir(m_folder->path()).canonicalPath());
}

// With the device count at 0 from init, both music buttons are disabled, no music is opened and no
// message appears. The tooltip still offers the pause.
void tst_main::noSoundDevice()
{
    createWindow();
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(!MainForm->sbtnMusic->isEnabled());
    QVERIFY(!MainForm->ssbtnBjFile->isEnabled());
    QVERIFY(!gMusicOn);
    QVERIFY(!MainForm->mpbj->isOpen());
    QCOMPARE(gCurrentModule, 1);
    QCOMPARE(MainForm->sbtnMusic->toolTip(), QStringLiteral("暂停背景音乐"));
}

// One device but no bj.mp3 in the test folder: one error message naming it, the music stays off
// and the player closed. The buttons stay enabled because a device exists.
void tst_main::missingMusicFile()
{
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    QCOMPARE(m_boxes->shown().size(), 1);
    QCOMPARE(m_boxes->shown().first().icon, platform::MsgIcon::Error);
    QVERIFY(m_boxes->shown().first().text.contains(QStringLiteral("bj.mp3")));
    QVERIFY(MainForm->isVisible());
    QCOMPARE(gCurrentModule, 1);
    QVERIFY(MainForm->Mimg_Excise->Selected);
    QVERIFY(MainForm->sbtnMusic->isEnabled());
    QVERIFY(MainForm->ssbtnBjFile->isEnabled());
    QVERIFY(!gMusicOn);
    QVERIFY(!MainForm->mpbj->isOpen());
}

// Toggles the playing music twice and checks the flag, the player, the tooltip and the icon colour
// after each click.
void tst_main::pauseAndResume()
{
    if (realMusic().isEmpty())
        QSKIP("the delivered music is not built");
    QFile::copy(realMusic(), m_folder->picture(QStringLiteral("bj.mp3")));
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    // Any message after creation means the player could not open the real music here, so the test
    // skips.
    if (!m_boxes->shown().isEmpty())
        QSKIP("this computer cannot play the music");
    QVERIFY(gMusicOn);
    QVERIFY(MainForm->mpbj->isOpen());
    QCOMPARE(MainForm->mpbj->fileName(), gPicturePath + QStringLiteral("bj.mp3"));

    QTest::mouseClick(MainForm->sbtnMusic, Qt::LeftButton);
    QVERIFY(!gMusicOn);
    QTRY_VERIFY(!MainForm->mpbj->playing());
    QCOMPARE(MainForm->sbtnMusic->toolTip(), QStringLiteral("播放背景音乐"));
    QCOMPARE(MainForm->sbtnMusic->icon().pixmap(24, 24).toImage().pixelColor(5, 5), QColor(Qt::yellow));

    QTest::mouseClick(MainForm->sbtnMusic, Qt::LeftButton);
    QVERIFY(gMusicOn);
    QTRY_VERIFY(MainForm->mpbj->playing());
    QCOMPARE(MainForm->sbtnMusic->toolTip(), QStringLiteral("暂停背景音乐"));
    QCOMPARE(MainForm->sbtnMusic->icon().pixmap(24, 24).toImage().pixelColor(5, 5), QColor(Qt::cyan));
    QVERIFY(m_boxes->shown().isEmpty());
}

// Drives the music-file button through a replaced dlgOpen, whose empty answer stands for a
// cancelled dialog.
void tst_main::changeMusicFile()
{
    // A sound device, but no music in the picture folder: the player is closed.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    // Drops the missing-music message from creation, so the counts below start from 0.
    m_boxes->clear();
    QString answer;
    int asked = 0;
    MainForm->dlgOpen = [&] {
        ++asked;
        return answer;
    };
    QCOMPARE(TMainForm::dlgOpenFilter, QStringLiteral("MP3 文件(*.mp3)"));

    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton); // cancelled
    QCOMPARE(asked, 1);
    QVERIFY(m_boxes->shown().isEmpty());
    QVERIFY(!MainForm->mpbj->isOpen());

    // A chosen file that does not exist gives one message and leaves the player closed, yet the
    // player still records the chosen name.
    answer = m_folder->path() + QStringLiteral("/nothing.mp3");
    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton);
    QCOMPARE(m_boxes->shown().size(), 1);
    QVERIFY(!MainForm->mpbj->isOpen());
    QCOMPARE(MainForm->mpbj->fileName(), answer);

    if (realMusic().isEmpty())
        QSKIP("the delivered music is not built");
    answer = realMusic();
    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton);
    // More than the earlier single message means the real music could not be opened here.
    if (m_boxes->shown().size() > 1)
        QSKIP("this computer cannot play the music");
    QVERIFY(MainForm->mpbj->isOpen());
    QVERIFY(!MainForm->mpbj->playing()); // it was not playing before the choice
    QVERIFY(!gMusicOn);
    QCOMPARE(MainForm->sbtnMusic->toolTip(), QStringLiteral("暂停背景音乐"));
}

// The music file dialog is Qt's own, never the desktop's, and speaks Chinese
// whatever the system's language: the words of its list, the sizes and the
// dates.
void tst_main::musicDialogSpeaksChinese()
{
    // Opens the real music dialog and reads its list through the tree view, with a folder and a
    // 600-byte file prepared in a temporary folder.
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("歌曲")));
    QFile piece(dir.filePath(QStringLiteral("a.mp3")));
    QVERIFY(piece.open(QIODevice::WriteOnly));
    piece.write(QByteArray(600, '\0'));
    QVERIFY(piece.flush());
    QVERIFY(piece.setFileTime(QDateTime(QDate(2026, 12, 13), QTime(8, 5)), QFileDevice::FileModificationTime));
    piece.close();

    struct Seen {
        bool dialog = false, qtOwn = false;
        QStringList headers, folder, file;
    } seen;
    // Queued before the click. The click blocks in the modal dialog, and the queued call runs
    // inside that dialog's event loop.
    QTimer::singleShot(0, this, [&] {
        QFileDialog *dialog = nullptr;
        if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())); }))
            return;
        seen.dialog = true;
        seen.qtOwn = dialog->testOption(QFileDialog::DontUseNativeDialog);
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(dir.path());
        auto *tree = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (tree) {
            QAbstractItemModel *list = tree->model();
            // Waits up to 10 s for both entries to be listed. If they are not, it rejects, so the
            // blocked click returns and the checks below fail instead of hanging.
            if (!QTest::qWaitFor([&] { return list->rowCount(tree->rootIndex()) == 2; }, 10000)) {
                dialog->reject();
                return;
            }
            for (int column = 0; column < 4; ++column)
                seen.headers << list->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < list->rowCount(tree->rootIndex()); ++row) {
                QStringList texts;
                for (int column = 0; column < 4; ++column)
                    texts << list->index(row, column, tree->rootIndex()).data().toString();
                (texts.first() == QStringLiteral("歌曲") ? seen.folder : seen.file) = texts;
            }
        }
        // Rejecting stands for cancelling, so the click returns without any music chosen.
        dialog->reject();
    });

    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton);

    QVERIFY(seen.dialog);
    QVERIFY(seen.qtOwn);
    QCOMPARE(seen.headers, (QStringList{QStringLiteral("名称"), QStringLiteral("体积"), QStringLiteral("类型"),
                                        QStringLiteral("修改日期")}));
    QCOMPARE(seen.folder.value(2), QStringLiteral("文件夹"));
    QCOMPARE(seen.file.value(0), QStringLiteral("a.mp3"));
    QCOMPARE(seen.file.value(1), QStringLiteral("600 字节"));
    QCOMPARE(seen.file.value(3), QStringLiteral("2026/12/13 08:05"));
    QVERIFY(!MainForm->mpbj->isOpen()); // cancelled: no music chosen
}

// A short piece: 0.6 s of a tone as 16-bit PCM in a WAV container. The player
// tells the format from the content, so it plays under the music's name.
static QByteArray shortPiece()
{
    // At 22050 Hz, 0.6 s is 13230 frames of one 16-bit channel, i.e. 26460 data bytes.
    const int rate = 22050, frames = rate * 6 / 10;
    QByteArray wav("RIFF");
    auto put32 = [&wav](quint32 v) { wav.append(reinterpret_cast<const char *>(&v), 4); };
    auto put16 = [&wav](quint16 v) { wav.append(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size counts everything after this field: 36 header bytes plus 26460 data bytes, so
    // 26496.
    put32(36 + frames * 2);
    wav.append("WAVEfmt ");
    // The fields in order: a 16-byte fmt chunk, format 1 (PCM), one channel, the sample rate,
    // 44100 bytes per second, 2 bytes per frame and 16 bits per sample.
    put32(16);
    put16(1);
    put16(1);
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.append("data");
    put32(frames * 2);
    for (int i = 0; i < frames; ++i)
        put16(quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    return wav;
}

// The short piece written as bj.mp3 must reach its end, start again from the top, and keep playing
// with the music flag on.
void tst_main::musicLoopsAtTheEnd()
{
    if (!m_sound)
        QSKIP("no sound server could be started");
    QFile music(m_folder->picture(QStringLiteral("bj.mp3")));
    QVERIFY(music.open(QIODevice::WriteOnly));
    music.write(shortPiece());
    music.close();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    if (!m_boxes->shown().isEmpty())
        QSKIP("this computer cannot play the music");
    platform::MediaPlayer *player = MainForm->mpbj;
    // length() is 0 until the player has read the piece, and positions mean nothing before that.
    QTRY_VERIFY(player->length() > 0);
    // The position climbs towards the end and then starts again from the top.
    qint64 highest = 0;
    bool wrapped = false;
    QTimer sampler;
    // Samples every 10 ms. A drop of more than 100 ms below the highest position counts as a wrap,
    // e.g. highest 590 and then 20. Small backward jitter does not count.
    connect(&sampler, &QTimer::timeout, this, [&] {
        const qint64 at = player->position();
        if (at + 100 < highest)
            wrapped = true;
        highest = qMax(highest, at);
    });
    sampler.start(10);
    QTRY_VERIFY2_WITH_TIMEOUT(wrapped,
                              qPrintable(QStringLiteral("length %1, highest position %2, playing %3")
                                             .arg(player->length())
                                             .arg(highest)
                                             .arg(player->playing())),
                              15000);
    QTRY_VERIFY(player->playing());
    QVERIFY(gMusicOn);
    QVERIFY(m_boxes->shown().isEmpty());

    // A paused piece stays paused: the pause's own report does not restart it.
    QTest::mouseClick(MainForm->sbtnMusic, Qt::LeftButton);
    QTest::qWait(300);
    QVERIFY(!player->playing());
}

// The player's position falls back from near the end to the start: the piece
// was played to its end and started again.
static bool wrapsWithin(platform::MediaPlayer *player, int timeoutMs)
{
    qint64 highest = 0;
    bool wrapped = false;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 at = player->position();
        if (at + 100 < highest)
            wrapped = true;
        highest = qMax(highest, at);
    });
    sampler.start(10);
    QElapsedTimer clock;
    clock.start();
    while (!wrapped && clock.elapsed() < timeoutMs)
        QTest::qWait(20);
    return wrapped;
}

// Two copies of the short piece. Changing the music while it plays must keep the old music on a
// cancel, and must switch at once and loop on a real choice.
void tst_main::changeMusicWhilePlaying()
{
    if (!m_sound)
        QSKIP("no sound server could be started");
    QFile music(m_folder->picture(QStringLiteral("bj.mp3")));
    QVERIFY(music.open(QIODevice::WriteOnly));
    music.write(shortPiece());
    music.close();
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath(QStringLiteral("other.mp3"));
    QFile otherMusic(other);
    QVERIFY(otherMusic.open(QIODevice::WriteOnly));
    otherMusic.write(shortPiece());
    otherMusic.close();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(1);
    createWindow();
    if (!m_boxes->shown().isEmpty())
        QSKIP("this computer cannot play the music");
    platform::MediaPlayer *player = MainForm->mpbj;
    QTRY_VERIFY(player->playing());

    // A cancelled choice keeps the music and plays on.
    QString answer;
    // An empty answer stands for a cancelled dialog; the lambda reads answer when called, so
    // changing answer below takes effect.
    MainForm->dlgOpen = [&] { return answer; };
    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton);
    QCOMPARE(player->fileName(), gPicturePath + QStringLiteral("bj.mp3"));
    QTRY_VERIFY(player->playing());

    // A chosen file plays at once and loops like the first.
    answer = other;
    QTest::mouseClick(MainForm->ssbtnBjFile, Qt::LeftButton);
    QVERIFY(m_boxes->shown().isEmpty());
    QCOMPARE(player->fileName(), other);
    QTRY_VERIFY(player->playing());
    // The newly chosen piece must reach its end and start again within 15 s, as the first one did.
    QVERIFY(wrapsWithin(player, 15000));
    QTRY_VERIFY(player->playing());
    QVERIFY(gMusicOn);
    QCOMPARE(MainForm->sbtnMusic->toolTip(), QStringLiteral("暂停背景音乐"));
}

ORAVIK_TEST_MAIN(tst_main)

#include "tst_main.moc"
