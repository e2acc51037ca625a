// penexam's creation order; see penexam_forms.h.
#include "written/penexam_forms.h"

#include "bank/DM.h"
#include "shell/main.h"
#include "shell/paper_choice.h"
#include "written/pas_form_Answer.h"
#include "written/pas_form_Log.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"

QList<CreationStep> PenexamCreationSteps()
{
    return {
        {QStringLiteral("DM_Exam"), [] { DM_Exam = new TDM_Exam(); }},
        {QStringLiteral("MainForm"), [] { MainForm = new TMainForm(); }},
        {QStringLiteral("Form_bsAnaly"), [] { Form_bsAnaly = new TForm_bsAnaly(); }},
        {QStringLiteral("fmPaperChoice"), [] { fmPaperChoice = new TfmPaperChoice(); }},
        {QStringLiteral("form_Log"), [] { form_Log = new Tform_Log(); }},
        {QStringLiteral("Form_Answer"), [] { Form_Answer = new TForm_Answer(); }},
        {QStringLiteral("Form_bs"), [] { Form_bs = new TForm_bs(); }},
    };
}

void CreatePenexamForms()
{
    RunCreationSteps(PenexamCreationSteps(), 2);
}

void FreePenexamForms()
{
    // Each instance but the chooser forgets itself when it goes.
    delete Form_bs;
    delete Form_Answer;
    delete form_Log;
    delete fmPaperChoice;
    fmPaperChoice = nullptr;
    delete Form_bsAnaly;
    delete MainForm;
    delete DM_Exam;
}
