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
#include "written/penexam_profile.h"

namespace {

// The written-test sheet, the largest form, made in three parts: the window
// and the paper's side, the answer box's side, then its creation handler,
// which builds the answer sheet. Then, ahead of the first paper, its first
// show, its question frames and the faces of its documents.
CreationStep formBsStep()
{
    CreationStep step = creationStep(QStringLiteral("Form_bs"), Form_bs);
    step.parts << [] { Form_bs = new TForm_bs(nullptr, TForm_bs::Making::InParts); } << [] {
        if (Form_bs)
            Form_bs->BuildRightSide();
    } << [] {
        if (Form_bs)
            Form_bs->FormCreate();
    };
    step.headStart << firstShowAhead(Form_bs, 16);
    for (int i = 0; i < TForm_bs::PreparedFrameSlices; ++i) {
        step.headStart << [] {
            if (Form_bs)
                Form_bs->PrepareChoiceFrames();
        };
    }
    step.headStart << documentFacesAhead(Form_bs, &TForm_bs::RVS_Choice,
                                         QStringLiteral("select Rec_Title,Answer_A,Answer_B,Answer_C,Answer_D from tbl_Choice"
                                                        " union all select Rec_Title,null,null,null,null from tbl_Blank"));
    return step;
}

} // namespace

CreationList PenexamForms()
{
    return CreationList({
        creationStep<TDM_Exam>(QStringLiteral("DM_Exam"), DM_Exam,
                               [] { return new TDM_Exam(PenexamProfile().dataModule); }),
        creationStep<TMainForm>(QStringLiteral("MainForm"), MainForm,
                                [] { return new TMainForm(PenexamProfile().mainWindow, PenexamLaunchers()); }),
        creationStep(QStringLiteral("Form_bsAnaly"), Form_bsAnaly),
        creationStep(QStringLiteral("fmPaperChoice"), fmPaperChoice),
        creationStep(QStringLiteral("form_Log"), form_Log),
        creationStep(QStringLiteral("Form_Answer"), Form_Answer),
        formBsStep(),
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
