// The empty-number notice: a fixed text, the accepted number, and "确定" to hide.
#include "operation/pas_form_black.h"

#include "platform/window/form_geometry.h"

#include <QLabel>
#include <QPushButton>

TForm_black *Form_black = nullptr;

TForm_black::TForm_black(QWidget *parent)
    : TNoticeForm(parent, QStringLiteral("Form_black"), QStringLiteral("icon_info.bmp"))
{
    // Placed where it was designed, not centred; the frame is resizable.
    platform::setFormDesign(this, {QSize(337, 130), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::At, QPoint(307, 196)});

    Label_number = new QLabel(QStringLiteral("考号不能为空，请重新输入考号"), this);
    Label_number->setObjectName(QStringLiteral("Label_number"));
    Label_number->setGeometry(56, 14, 260, 16);
    label_hint->setGeometry(56, 38, 260, 16);
    Button_ok->setGeometry(127, 66, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_black::Button_okClick);

    FormCreate();
}

TForm_black::~TForm_black()
{
    if (Form_black == this)
        Form_black = nullptr;
}

void TForm_black::Button_okClick()
{
    hide();
}
