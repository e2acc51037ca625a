// opexam's creation order; see opexam_forms.h.
#include "operation/opexam_forms.h"

#include "bank/DM.h"
#include "operation/Pas_Form_Video.h"
#include "operation/main_launchers.h"
#include "operation/opexam_profile.h"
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
#include "shell/main.h"
#include "shell/paper_choice.h"

namespace {

// A form of a practice start, with its first show made ready while the main
// window is read (the exam window also the faces of its questions).
CreationStep examStep()
{
    // Besides creating the form, two tasks are queued ahead: the exam window's first show, and the
    // faces of RVS_Choice filled from the Rec_Title column of tbl_Operation.
    CreationStep step = creationStep(QStringLiteral("Form_exam"), Form_exam);
    step.headStart << firstShowAhead(Form_exam, 10)
                   << documentFacesAhead(Form_exam, &TForm_exam::RVS_Choice,
                                         QStringLiteral("select Rec_Title from tbl_Operation"));
    return step;
}

CreationStep titleStep()
{
    // Unlike the exam step, only the first show is prepared ahead; the title bar gets no question
    // faces.
    CreationStep step = creationStep(QStringLiteral("Form_title"), Form_title);
    step.headStart << firstShowAhead(Form_title, 4);
    return step;
}

} // namespace

CreationList OpexamForms()
{
    // Only the data module and the main window have their own factories, which hand them opexam's
    // profile and, for the main window, OpexamLaunchers; every other step gets just a name and the
    // form's global. Each call builds a new list.
    return CreationList({
        creationStep<TDM_Exam>(QStringLiteral("DM_Exam"), DM_Exam,
                               [] { return new TDM_Exam(OpexamProfile().dataModule); }),
        creationStep<TMainForm>(QStringLiteral("MainForm"), MainForm,
                                [] { return new TMainForm(OpexamProfile().mainWindow, OpexamLaunchers()); }),
        creationStep(QStringLiteral("fmPaperChoice"), fmPaperChoice),
        examStep(),
        creationStep(QStringLiteral("form_Video"), form_Video),
        creationStep(QStringLiteral("form_analy"), form_analy),
        titleStep(),
        creationStep(QStringLiteral("Form_init"), Form_init),
        creationStep(QStringLiteral("Form_login"), Form_login),
        creationStep(QStringLiteral("Form_black"), Form_black),
        creationStep(QStringLiteral("Form_black2"), Form_black2),
        creationStep(QStringLiteral("Form_begin"), Form_begin),
        creationStep(QStringLiteral("Form_dialog"), Form_dialog),
        creationStep(QStringLiteral("form_Welcome"), form_Welcome),
    });
}

void CreateOpexamForms()
{
    // Start and freeing each build their own list from OpexamForms, so both follow the one order
    // written above.
    OpexamForms().createAtStart(2);
}

void FreeOpexamForms()
{
    // A form added to the list above is freed here as well, since this works through the same
    // list.
    OpexamForms().free();
}
