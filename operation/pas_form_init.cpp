// The waiting note: a bevelled panel with one centred line of text.
#include "operation/pas_form_init.h"
#include "platform/window/form_geometry.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TForm_init *Form_init = nullptr;

TForm_init::TForm_init(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_init"));
    setWindowTitle(QStringLiteral("Form_init"));
    // Client area 222 by 28 inside a border of 2 pixels; the panel fills the
    // client area.
    platform::setFormDesign(this, {QSize(226, 32), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // A lowered outer bevel around a raised inner one: a sunken box whose
    // outer line is sunken and inner line raised.
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setGeometry(2, 2, 222, 28);

    StaticText1 = new QLabel(QStringLiteral("程序正在初始化......"), Panel1);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(16);
    StaticText1->setFont(font);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setGeometry(Panel1->contentsRect());
}

TForm_init::~TForm_init()
{
    if (Form_init == this)
        Form_init = nullptr;
}
