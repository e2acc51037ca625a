// The result viewer window: created hidden, captioned "结果查看".
#include "written/pas_form_Answer.h"

TForm_Answer *Form_Answer = nullptr;

TForm_Answer::TForm_Answer(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form_Answer"));
    resize(704, 572);
    setWindowTitle(QStringLiteral("结果查看"));
}

TForm_Answer::~TForm_Answer()
{
    if (Form_Answer == this)
        Form_Answer = nullptr;
}

int TForm_Answer::ShowModal()
{
    return exec();
}
