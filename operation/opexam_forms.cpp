// opexam's creation order; see opexam_forms.h.
#include "operation/opexam_forms.h"

#include "bank/DM.h"
#include "operation/Pas_Form_Video.h"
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

QList<CreationStep> OpexamCreationSteps()
{
    return {
        {QStringLiteral("DM_Exam"), [] { DM_Exam = new TDM_Exam(); }},
        {QStringLiteral("MainForm"), [] { MainForm = new TMainForm(); }},
        {QStringLiteral("fmPaperChoice"), [] { fmPaperChoice = new TfmPaperChoice(); }},
        {QStringLiteral("Form_exam"), [] { Form_exam = new TForm_exam(); }},
        {QStringLiteral("form_Video"), [] { form_Video = new Tform_Video(); }},
        {QStringLiteral("form_analy"), [] { form_analy = new Tform_analy(); }},
        {QStringLiteral("Form_title"), [] { Form_title = new TForm_title(); }},
        {QStringLiteral("Form_init"), [] { Form_init = new TForm_init(); }},
        {QStringLiteral("Form_login"), [] { Form_login = new TForm_login(); }},
        {QStringLiteral("Form_black"), [] { Form_black = new TForm_black(); }},
        {QStringLiteral("Form_black2"), [] { Form_black2 = new TForm_black2(); }},
        {QStringLiteral("Form_begin"), [] { Form_begin = new TForm_begin(); }},
        {QStringLiteral("Form_dialog"), [] { Form_dialog = new TForm_dialog(); }},
        {QStringLiteral("form_Welcome"), [] { form_Welcome = new Tform_Welcome(); }},
    };
}

void CreateOpexamForms()
{
    RunCreationSteps(OpexamCreationSteps(), 2);
}

namespace {
template <class T> void freeForm(T *&instance)
{
    T *form = instance;
    instance = nullptr;
    delete form;
}
} // namespace

void FreeOpexamForms()
{
    freeForm(form_Welcome);
    freeForm(Form_dialog);
    freeForm(Form_begin);
    freeForm(Form_black2);
    freeForm(Form_black);
    freeForm(Form_login);
    freeForm(Form_init);
    freeForm(Form_title);
    freeForm(form_analy);
    freeForm(form_Video);
    freeForm(Form_exam);
    freeForm(fmPaperChoice);
    freeForm(MainForm);
    freeForm(DM_Exam);
}
