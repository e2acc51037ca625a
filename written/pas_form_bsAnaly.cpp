// The commentary window: created hidden, captioned with the application title.
#include "written/pas_form_bsAnaly.h"

#include "bank/pub_head.h"

TForm_bsAnaly *Form_bsAnaly = nullptr;

TForm_bsAnaly::TForm_bsAnaly(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form_bsAnaly"));
    resize(657, 475);
    setWindowTitle(cAppTitle);
}

TForm_bsAnaly::~TForm_bsAnaly()
{
    if (Form_bsAnaly == this)
        Form_bsAnaly = nullptr;
}
