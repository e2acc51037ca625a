// penexam's creation order; see penexam_forms.h.
#include "written/penexam_forms.h"

#include "bank/DM.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "written/main_launchers.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"

CreationList PenexamForms()
{
    return CreationList({
        creationStep(QStringLiteral("DM_Exam"), DM_Exam),
        creationStep<TMainForm>(QStringLiteral("MainForm"), MainForm,
                                [] { return new TMainForm(PenexamLaunchers()); }),
        creationStep(QStringLiteral("Form_bsAnaly"), Form_bsAnaly),
        creationStep(QStringLiteral("fmPaperChoice"), fmPaperChoice),
        creationStep(QStringLiteral("form_Log"), form_Log),
        creationStep(QStringLiteral("Form_Answer"), Form_Answer),
        creationStep(QStringLiteral("Form_bs"), Form_bs),
    });
}

void CreatePenexamForms()
{
    PenexamForms().createAtStart(2);
}

void FreePenexamForms()
{
    PenexamForms().free();
}
