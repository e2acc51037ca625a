// penexam's start: the data module and the main window are made at once; the
// hidden forms follow, in the program's order, once the main window has been
// painted, so the window shows without waiting for them.
#include "bank/DM.h"
#include "platform/core/guard.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "tests/support/scripted_messages.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"
#include "written/penexam_forms.h"

#include <QEvent>
#include <QTest>

class tst_program_start : public QObject {
    Q_OBJECT
private slots:
    void hiddenFormsFollowTheFirstPaint();
};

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
                formsAtPaint = Form_bsAnaly || fmPaperChoice || form_Log || Form_Answer || Form_bs;
            }
            return false;
        }
    } watch;

    CreatePenexamForms();
    QVERIFY(DM_Exam && MainForm);
    QVERIFY(!Form_bsAnaly && !fmPaperChoice && !form_Log && !Form_Answer && !Form_bs);
    MainForm->installEventFilter(&watch);
    MainForm->show();
    QTRY_VERIFY(Form_bs);
    QVERIFY(watch.painted);
    QVERIFY(!watch.formsAtPaint);
    for (QWidget *form : std::initializer_list<QWidget *>{Form_bsAnaly, fmPaperChoice, form_Log, Form_Answer, Form_bs})
        QVERIFY(form && form->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->removeEventFilter(&watch);

    FreePenexamForms();
}

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    tst_program_start test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_program_start.moc"
