// The confirmation dialog: shows the simulated number twice and the name; "是"
// writes them onto the login page before the dialog returns 1.
#include "operation/pas_form_dialog.h"

#include "bank/pub_head.h"
#include "operation/pas_form_login.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The single instance pointer. The destructor clears it only when it still points at the dialog
// being destroyed, so destroying another instance leaves it alone.
TForm_dialog *Form_dialog = nullptr;

TForm_dialog::TForm_dialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form_dialog"));
    platform::setBorderIcons(this, {});
    setWindowTitle(QStringLiteral("【计算机等级考试】"));
    setFixedSize(275, 138);
    platform::setFormDesign(this, {QSize(275, 138), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});
    setFont(pixelFont(QStringLiteral("新宋体"), 12, true));

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 14, 32, 32);
    LoadCarriedPicture(Image1, gPicturePath + QStringLiteral("icon_question.bmp"));

    // Labels get their width from their left edge: captions at x 56 are 100 pixels wide, and value
    // labels at x 152 are 120 wide, so a value spans 152 to 272 inside the 275-pixel client area.
    auto label = [this](const QString &name, const QString &text, int left, int top) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        setTextColour(l, Qt::black);
        l->setGeometry(left, top, left == 56 ? 100 : 120, 16);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("您输入的考号是："), 56, 12);
    Label_number = label(QStringLiteral("Label_number"), QString(), 152, 12);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("您输入的姓名是："), 56, 32);
    Label_name = label(QStringLiteral("Label_name"), QString(), 152, 32);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("您的身份证号是："), 56, 52);
    Label_cardnumber = label(QStringLiteral("Label_cardnumber"), QString(), 152, 52);
    Label4 = label(QStringLiteral("Label4"), QStringLiteral("请问是否正确？"), 56, 76);

    Button_ok = new QPushButton(QStringLiteral("是"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(56, 104, 75, 25);
    Button_no = new QPushButton(QStringLiteral("否"), this);
    Button_no->setObjectName(QStringLiteral("Button_no"));
    Button_no->setGeometry(152, 104, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_dialog::Button_okClick);
    connect(Button_no, &QPushButton::clicked, this, &TForm_dialog::Button_noClick);

    // FormCreate runs last, so the application title it sets replaces the fixed title set earlier
    // in the constructor.
    FormCreate();
}

TForm_dialog::~TForm_dialog()
{
    if (Form_dialog == this)
        Form_dialog = nullptr;
}

void TForm_dialog::FormCreate()
{
    setWindowTitle(platform::applicationTitle());
}

// Called from showEvent after the base class handler, so the labels are refilled from the current
// candidate globals at every showing, not once at construction.
void TForm_dialog::FormShow()
{
    Label_number->setText(cCandidateNo);
    Label_cardnumber->setText(cCandidateNo);
    Label_name->setText(cCandidateName);
}

// Returns the code passed to done(): 1 from "是" and 2 from "否". Escape cannot end the dialog,
// because keyPressEvent swallows it.
int TForm_dialog::ShowModal()
{
    return exec();
}

// The name comes from the global, but the number comes from the login page's edit box, which is
// then disabled so the confirmed number can no longer change. done(1) comes last, so the login
// page is already filled when ShowModal returns.
void TForm_dialog::Button_okClick()
{
    Form_login->Label_name->setText(cCandidateName);
    Form_login->Label_card_number->setText(Form_login->Edit_number->text());
    Form_login->Label_name->show();
    Form_login->Label_card_number->show();
    Form_login->Edit_number->setEnabled(false);
    done(1);
}

void TForm_dialog::Button_noClick()
{
    // Leaves the login page untouched; the caller sees only the result 2.
    done(2);
}

void TForm_dialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TForm_dialog::keyPressEvent(QKeyEvent *event)
{
    // Neither button is a cancel button: Escape does not close the dialog.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event and returning skips QDialog's default handling, which would reject
        // the dialog on Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
