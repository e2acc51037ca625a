// The empty-number notice: a fixed text, the accepted number, and "确定" to hide.
#include "operation/pas_form_black.h"

#include "bank/pub_head.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"

#include <QLabel>
#include <QPushButton>

TForm_black *Form_black = nullptr;

TForm_black::TForm_black(QWidget *parent)
    // A dialog-type window, so that the window manager keeps it beside the page
    // it is made transient for (the login) instead of letting it fall behind.
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form_black"));
    platform::setBorderIcons(this, {});
    setWindowTitle(QStringLiteral("Form_black"));
    // Placed where it was designed, not centred; the frame is resizable.
    platform::setFormDesign(this, {QSize(337, 130), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::At, QPoint(307, 196)});
    setFont(pixelFont(QStringLiteral("新宋体"), 12, true));

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    LoadCarriedPicture(Image1, gPicturePath + QStringLiteral("icon_info.bmp"));

    Label_number = new QLabel(QStringLiteral("考号不能为空，请重新输入考号"), this);
    Label_number->setObjectName(QStringLiteral("Label_number"));
    Label_number->setGeometry(56, 14, 260, 16);
    label_hint = new QLabel(this);
    label_hint->setObjectName(QStringLiteral("label_hint"));
    label_hint->setGeometry(56, 38, 260, 16);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(127, 66, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_black::Button_okClick);

    FormCreate();
}

TForm_black::~TForm_black()
{
    if (Form_black == this)
        Form_black = nullptr;
}

void TForm_black::FormCreate()
{
    setWindowTitle(platform::applicationTitle());
    label_hint->setText(QStringLiteral("本模拟软件中考号为：") + cCandidateNo);
}

void TForm_black::Button_okClick()
{
    hide();
}
