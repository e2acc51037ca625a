// The login page: the number check against the simulated candidate number, the
// confirmation, the notices for an empty or unknown number, the draw of the paper
// by the clock and the way back. The two image buttons' hints hold the state.
#include "operation/pas_form_login.h"

#include "bank/DM.h"
#include "bank/draw_paper.h"
#include "bank/pub_head.h"
#include "operation/pas_form_begin.h"
#include "operation/pas_form_black.h"
#include "operation/pas_form_black2.h"
#include "operation/pas_form_dialog.h"
#include "platform/controls/shadow_label.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/db/dataset.h"
#include "platform/window/form_geometry.h"
#include "platform/window/window_front.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"
#include "shell/main.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TForm_login *Form_login = nullptr;

namespace {

const QString kCheck = QStringLiteral("dl考号验证");
const QString kDraw = QStringLiteral("dl抽取试题");
const QString kLeave = QStringLiteral("dl退出登录");
const QString kRetype = QStringLiteral("dl重输考号");

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, const QFont &font,
                  int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->move(left, top);
    label->adjustSize();
    return label;
}

// A button takes its new role: the hint, and the normal picture of that hint.
void setRole(TMyImage *button, const QString &hint)
{
    button->setHint(hint);
    SkinLoad(button, gPicturePath + hint + QStringLiteral("-1.bmp"));
}

} // namespace

TForm_login::TForm_login(QWidget *parent) : TModalPage(parent, QStringLiteral("Form_login"))
{
    platform::setFormDesign(this, {QSize(639, 454), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});

    Image1 = pagePicture(this, QStringLiteral("login_back.bmp"));

    RxLabel1 = new platform::ShadowLabel(QStringLiteral("第27次全国计算机等级考试 考生登录"), this);
    RxLabel1->setObjectName(QStringLiteral("RxLabel1"));
    RxLabel1->setFont(pixelFont(QStringLiteral("宋体"), 32, true));
    setTextColour(RxLabel1, QColor(0, 0, 128)); // navy
    RxLabel1->setShadowColor(Qt::white);
    RxLabel1->move(48, 48);
    RxLabel1->adjustSize();

    const QFont captionFont = pixelFont(QStringLiteral("宋体"), 29, true);
    Label2 = makeLabel(this, QStringLiteral("Label2"), QStringLiteral("准考证号："), captionFont, 60, 123);
    Label3 = makeLabel(this, QStringLiteral("Label3"), QStringLiteral("考生姓名："), captionFont, 60, 213);
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("身份证号："), captionFont, 60, 304);

    Edit_number = new QLineEdit(this);
    Edit_number->setObjectName(QStringLiteral("Edit_number"));
    Edit_number->setFont(pixelFont(QStringLiteral("幼圆"), 21, true));
    Edit_number->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: #0066CC; }"));
    Edit_number->setGeometry(216, 121, 360, 34);
    Edit_number->installEventFilter(this);

    const QFont valueFont = pixelFont(QStringLiteral("楷体_GB2312"), 21, false);
    Label_name = makeLabel(this, QStringLiteral("Label_name"), QString(), valueFont, 220, 218);
    Label_name->resize(350, 26);
    Label_name->hide();
    Label_card_number = makeLabel(this, QStringLiteral("Label_card_number"), QString(), valueFont, 220, 309);
    Label_card_number->resize(350, 26);
    Label_card_number->hide();

    mimg_Test = hintButton(this, QStringLiteral("mimg_Test"), kCheck, QPoint(307, 373));
    mimg_Exit = hintButton(this, QStringLiteral("mimg_Exit"), kLeave, QPoint(459, 373));
    // A handler that closes the page lets it go only once the handler has ended,
    // also when a step of it failed.
    connect(mimg_Test, &platform::Image::clicked, this, [this] {
        platform::guard([this] { Button_testClick(); });
        finishClose();
    });
    connect(mimg_Exit, &platform::Image::clicked, this, [this] {
        platform::guard([this] { Button_exitClick(); });
        finishClose();
    });

    Button_test = new QPushButton(QStringLiteral("考号验证"), this);
    Button_test->setObjectName(QStringLiteral("Button_test"));
    Button_test->setAutoDefault(false);
    Button_test->hide();
    connect(Button_test, &QPushButton::clicked, this, [this] {
        platform::guard([this] { Button_testClick(); });
        finishClose();
    });

    FormCreate();
}

TForm_login::~TForm_login()
{
    if (Form_login == this)
        Form_login = nullptr;
}

void TForm_login::FormCreate()
{
    // The tooltip of the number field tells the number the simulation expects.
    Edit_number->setToolTip(cCandidateNo);
}

void TForm_login::ResetLogin()
{
    Edit_number->setEnabled(true);
    Edit_number->clear();
    Label_name->clear();
    Label_card_number->clear();
    setRole(mimg_Test, kCheck);
    setRole(mimg_Exit, kLeave);
}

void TForm_login::Button_testClick()
{
    if (mimg_Test->hint() == kDraw)
        DrawPaper();
    else
        CheckNumber();
}

void TForm_login::CheckNumber()
{
    const QString typed = Edit_number->text();
    // Exact: blanks, case and length count.
    if (typed == cCandidateNo) {
        if (Form_dialog->ShowModal() == 1) {
            setRole(mimg_Test, kDraw);
            setRole(mimg_Exit, kRetype);
        } else {
            ResetLogin();
        }
    } else if (typed.isEmpty()) {
        showNotice(Form_black);
    } else {
        Form_black2->Label_number->setText(QStringLiteral("考号[") + typed
                                           + QStringLiteral("]不存在，是否结束考试？"));
        showNotice(Form_black2);
    }
}

void TForm_login::DrawPaper()
{
    DrawPaperByClock(QStringLiteral("02"));
    gLoginPaperCount = DM_Exam->qryRead->recordCount();
    gExamCode = DM_Exam->qryRead->field(0).asString();
    const QString name = DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString();
    platform::messageBox(QStringLiteral("您将使用“") + name + QStringLiteral("”进行上机模拟考试！"),
                         platform::MsgButtons::Ok, platform::MsgIcon::None);
    Close();
    // No attempt yet: the exam notice page starts it.
    Form_begin->show();
    // A notice still open stays in front of the page until its own button.
    for (QWidget *notice : {static_cast<QWidget *>(Form_black), static_cast<QWidget *>(Form_black2)})
        if (notice->isVisible())
            notice->raise();
}

void TForm_login::Button_exitClick()
{
    if (mimg_Exit->hint() == kLeave) {
        if (platform::messageBox(QStringLiteral("您真的要退出登录吗？"), platform::MsgButtons::YesNo,
                                 platform::MsgIcon::Question)
            == platform::MsgResult::Yes) {
            Close();
            platform::bringToFront(MainForm);
        }
        return;
    }
    Label_name->clear();
    Label_name->hide();
    Label_card_number->clear();
    Label_card_number->hide();
    Edit_number->clear();
    Edit_number->setEnabled(true);
    setRole(mimg_Test, kCheck);
    setRole(mimg_Exit, kLeave);
    Edit_number->setFocus();
}

void TForm_login::Edit_numberKeyPress(QKeyEvent *event)
{
    // A disabled field (the confirmed state) takes no keys.
    if (!Edit_number->isEnabled())
        return;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        platform::guard([this] { Button_testClick(); });
        finishClose();
    }
}

bool TForm_login::eventFilter(QObject *watched, QEvent *event)
{
    // The key itself goes on to the field unchanged.
    if (watched == Edit_number && event->type() == QEvent::KeyPress)
        Edit_numberKeyPress(static_cast<QKeyEvent *>(event));
    return TModalPage::eventFilter(watched, event);
}

void TForm_login::keyPressEvent(QKeyEvent *event)
{
    // Enter already ran the check through the number field.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        TModalPage::keyPressEvent(event);
    }
}

void TForm_login::showNotice(QWidget *notice)
{
    // Shown beside the login without a modal run of its own: the notice answers
    // to the pointer while the login's modal run goes on, and stays usable after
    // the login has closed; a window of the login's, kept in front of it.
    platform::showInFrontOf(notice, this);
}
