// The exam notice page: the candidate's data, the rules, and the start of the
// exam attempt behind its one button, with the waiting note on screen meanwhile.
#include "operation/pas_form_begin.h"

#include "bank/pub_head.h"
#include "operation/login_pages.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_form_title.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/window/form_geometry.h"
#include "platform/window/window_front.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"
#include "shell/form_parts.h"
#include "shell/main.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

TForm_begin *Form_begin = nullptr;

namespace {

// Navy: yellow on it has a contrast of about 15 : 1.
const QColor kWarningGround(0, 0, 128);

} // namespace

TForm_begin::TForm_begin(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form_begin"));
    setWindowTitle(QStringLiteral("Form_begin"));
    platform::setFormDesign(this, {QSize(639, 454), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::Centred, {}});

    Image1 = pagePicture(this, QStringLiteral("login_back.bmp"));

    auto label = [this](const QString &name, const QString &text, const QFont &font, const QColor &colour,
                        int left, int top, int width = 0) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFont(font);
        l->setAttribute(Qt::WA_TranslucentBackground);
        setTextColour(l, colour);
        l->move(left, top);
        if (width > 0) {
            l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            l->resize(width, QFontMetrics(font).height() + 4);
        } else {
            l->adjustSize();
        }
        return l;
    };
    const QFont heading = pixelFont(QStringLiteral("黑体"), 20, true);
    const QFont data = pixelFont(QStringLiteral("宋体"), 14, false);
    const QFont time = pixelFont(QStringLiteral("宋体"), 14, true);
    const QFont item = pixelFont(QStringLiteral("楷体_GB2312"), 20, false);
    const QFont note = pixelFont(QStringLiteral("楷体_GB2312"), 29, false);
    const QFont rule = pixelFont(QStringLiteral("楷体_GB2312"), 19, true);
    const QColor ink = Qt::black;

    Label18 = label(QStringLiteral("Label18"), QStringLiteral("全国计算机等级考试 二级 C++上机考试"), heading, ink,
                    0, 34, 639);
    Label19 = label(QStringLiteral("Label19"), QStringLiteral("考试须知"), heading, ink, 0, 66, 639);
    Label20 = label(QStringLiteral("Label20"), QStringLiteral("准考证号："), data, ink, 120, 108);
    Label4 = label(QStringLiteral("Label4"), QString(), data, ink, 196, 108);
    Label4->resize(200, Label4->height());
    Label22 = label(QStringLiteral("Label22"), QStringLiteral("姓名："), data, ink, 400, 108);
    Label6 = label(QStringLiteral("Label6"), QString(), data, ink, 448, 108);
    Label6->resize(120, Label6->height());
    Label24 = label(QStringLiteral("Label24"), QStringLiteral("考试剩余时间："), time, Qt::red, 120, 136);
    Label25 = label(QStringLiteral("Label25"), QStringLiteral("90分0秒"), time, Qt::red, 224, 136);
    Label26 = label(QStringLiteral("Label26"), QStringLiteral("1、基本操作"), item, ink, 150, 170);
    Label29 = label(QStringLiteral("Label29"), QStringLiteral("（本题30分）"), item, ink, 330, 170);
    Label27 = label(QStringLiteral("Label27"), QStringLiteral("2、简单应用"), item, ink, 150, 202);
    Label30 = label(QStringLiteral("Label30"), QStringLiteral("（本题40分）"), item, ink, 330, 202);
    Label28 = label(QStringLiteral("Label28"), QStringLiteral("3、综合应用"), item, ink, 150, 234);
    Label31 = label(QStringLiteral("Label31"), QStringLiteral("（本题30分）"), item, ink, 330, 234);
    Label33 = label(QStringLiteral("Label33"), QStringLiteral("注意："), note, Qt::red, 60, 278);
    Label32 = label(QStringLiteral("Label32"), QStringLiteral("考生都必须在自己的文件夹下进行考试，"), rule,
                    Qt::yellow, 150, 284);
    Label34 = label(QStringLiteral("Label34"), QStringLiteral("否则将影响成绩！"), rule, Qt::yellow, 150, 314);
    // Yellow cannot be read on the page's pale picture: the two warning lines
    // get a dark ground of their own.
    for (QLabel *warning : {Label32, Label34}) {
        warning->setAttribute(Qt::WA_TranslucentBackground, false);
        warning->setAttribute(Qt::WA_NoSystemBackground, false);
        setBackground(warning, kWarningGround);
        // The ground reaches a little round the text, which stays in its place.
        warning->setContentsMargins(6, 2, 6, 2);
        warning->move(warning->x() - 6, warning->y() - 2);
        warning->adjustSize();
    }

    SpeedButton1 = speedButton(this, QStringLiteral("SpeedButton1"), QStringLiteral("开始考试并计时"),
                               QRect(119, 368, 401, 49));
    SpeedButton1->setFont(pixelFont(QStringLiteral("楷体_GB2312"), 21, true));
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (!platform::guard([this] { SpeedButton1Click(); }))
            ReturnAfterFailedStart();
    });
}

TForm_begin::~TForm_begin()
{
    if (Form_begin == this)
        Form_begin = nullptr;
}

void TForm_begin::FormShow()
{
    Label4->setText(cCandidateNo);
    Label6->setText(cCandidateName);
}

void TForm_begin::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TForm_begin::SpeedButton1Click()
{
    hide();
    Form_init->show();
    Form_init->repaint();
    // The attempt row, the candidate folder and the basic-operation questions,
    // as one: a step that fails leaves nothing of the start behind.
    Form_exam->BeginAttempt(gExamCode);
    Form_exam->SetExamMode();
    platform::bringToFront(Form_exam);
    Form_title->Label_number->setText(cCandidateNo);
    Form_title->Label_name->setText(cCandidateName);
    // Its show starts the countdown, hides the waiting note and raises the bar.
    Form_title->show();
}

void TForm_begin::ReturnAfterFailedStart()
{
    // The error box has told what failed; the waiting note has no control, so
    // the candidate is taken back to the main window instead of being left there.
    Form_init->hide();
    if (Form_title->isVisible())
        Form_title->hide();
    Form_exam->hide();
    platform::bringToFront(MainForm);
}
