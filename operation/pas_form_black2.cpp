// The unknown-number notice: the login's message, the accepted number, "确定" to
// end the program after a question, "取消" to hide the notice.
#include "operation/pas_form_black2.h"

#include "bank/pub_head.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "shell/MyImage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

TForm_black2 *Form_black2 = nullptr;

// Every running event loop, the modal runs of the welcome and login pages
// included, returns; the main loop's return lets the program block free the forms
// and the data module, which closes the connection.
std::function<void()> gHaltProgram = [] { QCoreApplication::exit(0); };

TForm_black2::TForm_black2(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("Form_black2"));
    setWindowTitle(QStringLiteral("Form_black2"));
    resize(328, 100);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    QFont font(QStringLiteral("新宋体"));
    font.setPixelSize(12);
    font.setBold(true);
    setFont(font);

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    LoadCarriedPicture(Image1, gPicturePath + QStringLiteral("icon_question.bmp"));

    Label_number = new QLabel(this);
    Label_number->setObjectName(QStringLiteral("Label_number"));
    Label_number->setGeometry(56, 10, 264, 28);
    Label_number->setWordWrap(true);
    QPalette shadow = Label_number->palette();
    shadow.setColor(QPalette::WindowText, QColor(64, 64, 64)); // the dark 3D shadow colour
    Label_number->setPalette(shadow);
    label_hint = new QLabel(this);
    label_hint->setObjectName(QStringLiteral("label_hint"));
    label_hint->setGeometry(56, 42, 264, 16);

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(80, 68, 75, 25);
    Button_cancel = new QPushButton(QStringLiteral("取消"), this);
    Button_cancel->setObjectName(QStringLiteral("Button_cancel"));
    Button_cancel->setGeometry(176, 68, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_black2::Button_okClick);
    connect(Button_cancel, &QPushButton::clicked, this, &TForm_black2::Button_cancelClick);

    FormCreate();
}

TForm_black2::~TForm_black2()
{
    if (Form_black2 == this)
        Form_black2 = nullptr;
}

void TForm_black2::FormCreate()
{
    label_hint->setText(QStringLiteral("本模拟软件中考号为：") + cCandidateNo);
    setWindowTitle(platform::applicationTitle());
}

void TForm_black2::Button_okClick()
{
    if (platform::messageBox(QStringLiteral("您真的要退出吗？"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Question)
        != platform::MsgResult::Yes)
        return;
    // No attempt of this visit exists yet: nothing is written.
    gHaltProgram();
}

void TForm_black2::Button_cancelClick()
{
    hide();
}
