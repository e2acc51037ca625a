// Every form of a program, created as the program creates them, shown on a 1024
// by 768 screen whose window manager frames each framed window: each form takes
// its designed size (the outer size or the client area, as its design says), at
// its designed place moved in just enough to lie wholly on the screen. Built once
// for each program.
#include "bank/DM.h"
#include "platform/core/guard.h"
#include "platform/doc/rvstyle.h"
#include "platform/media/media_player.h"
#include "platform/window/form_geometry.h"
#include "tests/support/offscreen_screen.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"

#ifdef ORAVIK_OPEXAM
#include "operation/opexam_forms.h"
#else
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"
#endif

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>

using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// What the desktop's window manager puts around a sizeable window.
const QMargins kFrame(1, 20, 1, 5);
const QRect kScreen(0, 0, 1024, 768);

QWidget *form(const QString &name)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return widget;
    }
    return nullptr;
}

} // namespace

class tst_form_windows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void designedSizeAndPlace_data();
    void designedSizeAndPlace();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
};

void tst_form_windows::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    platform::setFrameOverride(kFrame);
#ifdef ORAVIK_OPEXAM
    const auto steps = OpexamCreationSteps();
#else
    const auto steps = PenexamCreationSteps();
#endif
    // The data module first, then the program folder, then the forms.
    QCOMPARE(steps.first().name, QStringLiteral("DM_Exam"));
    platform::guard(steps.first().create);
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_folder->apply();
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY2(platform::guard(steps[i].create), qPrintable(steps[i].name));
}

void tst_form_windows::cleanupTestCase()
{
#ifdef ORAVIK_OPEXAM
    FreeOpexamForms();
#else
    FreePenexamForms();
#endif
    m_folder.reset();
    platform::setFrameOverride(std::nullopt);
}

void tst_form_windows::designedSizeAndPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QSize>("client");
    // Borderless: the outer size is the client area.
    QTest::newRow("main window, centred") << "MainForm" << QRect(112, 84, 800, 600) << QSize(800, 600);
    QTest::newRow("paper chooser, centred") << "fmPaperChoice" << QRect(388, 226, 247, 315) << QSize(247, 315);
#ifdef ORAVIK_OPEXAM
    // Outer sizes.
    QTest::newRow("exam window, centred") << "Form_exam" << QRect(186, 139, 652, 490) << QSize(650, 465);
    QTest::newRow("commentary, centred") << "form_analy" << QRect(192, 144, 640, 480) << QSize(638, 455);
    QTest::newRow("empty-number notice, where designed")
        << "Form_black" << QRect(307, 196, 337, 130) << QSize(335, 105);
    QTest::newRow("login notice, centred") << "Form_black2" << QRect(344, 319, 336, 130) << QSize(334, 105);
    // Client areas, framed.
    QTest::newRow("confirmation, centred") << "Form_dialog" << QRect(373, 302, 277, 163) << QSize(275, 138);
    // Client areas, borderless.
    QTest::newRow("video, centred") << "form_Video" << QRect(112, 41, 800, 686) << QSize(800, 686);
    QTest::newRow("title bar, at the top") << "Form_title" << QRect(286, 0, 451, 21) << QSize(451, 21);
    QTest::newRow("waiting note, centred") << "Form_init" << QRect(399, 368, 226, 32) << QSize(226, 32);
    QTest::newRow("login page, centred") << "Form_login" << QRect(192, 157, 639, 454) << QSize(639, 454);
    QTest::newRow("exam notice page, centred") << "Form_begin" << QRect(192, 157, 639, 454) << QSize(639, 454);
    QTest::newRow("welcome page, where designed")
        << "form_Welcome" << QRect(324, 176, 631, 427) << QSize(631, 427);
#else
    // Outer sizes.
    QTest::newRow("sheet, the work area, maximised") << "Form_bs" << kScreen << QSize(1022, 743);
    QTest::newRow("commentary, where designed")
        << "Form_bsAnaly" << QRect(190, 179, 657, 475) << QSize(655, 450);
    // Designed at 381, 128, it would reach x = 1085.
    QTest::newRow("result viewer, moved onto the screen")
        << "Form_Answer" << QRect(320, 128, 704, 572) << QSize(702, 547);
    QTest::newRow("practice log, centred") << "form_Log" << QRect(182, 149, 659, 469) << QSize(657, 444);
#endif
}

void tst_form_windows::designedSizeAndPlace()
{
    QFETCH(QString, name);
    QFETCH(QRect, outer);
    QFETCH(QSize, client);
    QWidget *window = form(name);
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A maximised form is the window manager's; its design is its size once restored.
    const QRect placed = window->isMaximized() ? window->normalGeometry() : window->geometry();
    QCOMPARE(placed.marginsAdded(platform::formFrame(window)), outer);
    QCOMPARE(placed.size(), client);
    QVERIFY(kScreen.contains(outer));
    window->hide();
}

int main(int argc, char *argv[])
{
    testing_support::useOffscreenScreen(1024, 768);
    platform::Application app(argc, argv);
    tst_form_windows test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_form_windows.moc"
