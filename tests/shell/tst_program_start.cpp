// Each program's start and end: the data module and the main window are made
// at once; the hidden forms follow, in the program's order,
// once the main window has been painted, so the window shows without waiting
// for them. At the end everything goes in the reverse order, the data module
// last.
#include "bank/DM.h"
#include "operation/Pas_Form_Video.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_begin.h"
#include "operation/pas_form_black.h"
#include "operation/pas_form_black2.h"
#include "operation/pas_form_dialog.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_form_login.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_analy.h"
#include "operation/pas_from_welcome.h"
#include "platform/core/guard.h"
#include "platform/core/idle_work.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTest>

#include <algorithm>

namespace {

// The hidden forms of both programs, in the order of their creation: those of
// the program a test starts, or of neither.
QList<QWidget *> penexamForms()
{
    return {Form_bsAnaly, fmPaperChoice, form_Log, Form_Answer, Form_bs};
}

QList<QWidget *> opexamForms()
{
    return {fmPaperChoice, Form_exam, form_Video, form_analy, Form_title, Form_init,
            Form_login, Form_black, Form_black2, Form_begin, Form_dialog, form_Welcome};
}

bool anyOf(const QList<QWidget *> &forms)
{
    return std::any_of(forms.begin(), forms.end(), [](QWidget *form) { return form != nullptr; });
}

bool anyHiddenForm()
{
    return anyOf(penexamForms()) || anyOf(opexamForms());
}

} // namespace

class tst_program_start : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();

    void hiddenFormsFollowTheFirstPaint();
    void actionBeforeTheFormsFindsThemMade();
    void endFreesInTheReverseOrder();

private:
    // The program the test starts: its creation list and its hidden forms.
    CreationList m_forms{{}};
    QList<QWidget *> hiddenForms() const { return m_penexam ? penexamForms() : opexamForms(); }
    void createProgramForms() { m_forms.createAtStart(2); }
    void freeProgramForms() { m_forms.free(); }
    bool m_penexam = true;
};

// Every test starts each program.
void tst_program_start::initTestCase_data()
{
    QTest::addColumn<bool>("penexam");
    QTest::newRow("penexam") << true;
    QTest::newRow("opexam") << false;
}

// Each test starts the program from nothing and takes it down again, also when
// it failed half-way.
void tst_program_start::init()
{
    QFETCH_GLOBAL(bool, penexam);
    m_penexam = penexam;
    m_forms = penexam ? PenexamForms() : OpexamForms();
    QVERIFY(!DM_Exam && !MainForm && !anyHiddenForm());
}

void tst_program_start::cleanup()
{
    freeProgramForms();
}

void tst_program_start::hiddenFormsFollowTheFirstPaint()
{
    testing_support::ScriptedMessages boxes;
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);

    // Whether the main window painted, and whether any hidden form existed then.
    struct Watch : QObject {
        bool painted = false;
        bool formsAtPaint = false;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == MainForm && event->type() == QEvent::Paint && !painted) {
                painted = true;
                formsAtPaint = anyHiddenForm();
            }
            return false;
        }
    } watch;

    createProgramForms();
    QVERIFY(DM_Exam && MainForm);
    QVERIFY(!anyHiddenForm());
    MainForm->installEventFilter(&watch);
    MainForm->show();
    QTRY_VERIFY(hiddenForms().constLast());
    QVERIFY(watch.painted);
    QVERIFY(!watch.formsAtPaint);
    for (QWidget *form : hiddenForms())
        QVERIFY(form && form->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->removeEventFilter(&watch);

    freeProgramForms();
}

// The hidden forms are made a slice at a time while the main window is read;
// an action that needs them before their turn (a launcher: it finishes the
// idle work first) finds every one of them made whole.
void tst_program_start::actionBeforeTheFormsFindsThemMade()
{
    testing_support::ScriptedMessages boxes;
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    createProgramForms();
    MainForm->show();
    // Until the first paint has queued the forms, one pass of the loop at a
    // time: at most a slice of them is made meanwhile.
    QElapsedTimer waited;
    waited.start();
    while (!platform::idleWorkPending() && waited.elapsed() < 20000)
        QCoreApplication::processEvents();
    QVERIFY(platform::idleWorkPending());
    QVERIFY(!hiddenForms().constLast());
    platform::finishIdleWork();
    for (QWidget *form : hiddenForms())
        QVERIFY(form && form->isHidden());
    if (m_penexam) {
        // Its creation handler has run: the answer sheet is there.
        QCOMPARE(Form_bs->FChoiceGroups.size(), 35);
        QCOMPARE(Form_bs->windowTitle(), QStringLiteral("Oravik"));
    }
    // What only makes a first use quicker follows in its turn, and no form
    // is shown by it.
    QTRY_VERIFY_WITH_TIMEOUT(!platform::idleWorkPending(), 20000);
    for (QWidget *form : hiddenForms())
        QVERIFY(form->isHidden());
    if (m_penexam)
        QVERIFY(gChoiceFrames.isEmpty());
    freeProgramForms();
}

void tst_program_start::endFreesInTheReverseOrder()
{
    testing_support::ScriptedMessages boxes;
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    createProgramForms();
    MainForm->show();
    QTRY_VERIFY(hiddenForms().constLast());

    // The instances in the order of the program's steps.
    QList<QObject *> made{DM_Exam, MainForm};
    for (QWidget *form : hiddenForms())
        made << form;
    const QStringList names = m_forms.names();
    QCOMPARE(made.size(), names.size());
    QStringList freed;
    for (qsizetype i = 0; i < made.size(); ++i) {
        QVERIFY2(made[i], qPrintable(names[i]));
        connect(made[i], &QObject::destroyed, this, [&freed, name = names[i]] { freed << name; });
    }

    MainForm->close();
    freeProgramForms();
    QStringList reversed = names;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(freed, reversed);
    QVERIFY(!DM_Exam && !MainForm && !anyHiddenForm());
}

ORAVIK_TEST_MAIN(tst_program_start)

#include "tst_program_start.moc"
