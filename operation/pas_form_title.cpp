// The title bar: a borderless, stay-on-top strip at the top edge of the screen.
// Each show restarts the countdown at 90 minutes; at time-up the exam module
// hands the attempt in, any other module tells the candidate and adds 30
// minutes. Its exit leaves the attempt and returns to the main window.
#include "operation/pas_form_title.h"

#include "bank/pub_head.h"
#include "operation/Pas_Form_Video.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_from_analy.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/window/form_geometry.h"
#include "platform/window/window_front.h"
#include "shell/form_parts.h"
#include "shell/main.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

TForm_title *Form_title = nullptr;
int gCountdownMinute = 90;
int gCountdownSecond = 0;

namespace {

constexpr int kClientWidth = 449;
constexpr int kClientHeight = 19;
constexpr int kBorder = 1;

QFrame *makePanel(QWidget *form, int left, int width)
{
    auto *panel = new QFrame(form);
    // The panels keep the standard face colour of their own over the blue form.
    setBackground(panel, QApplication::palette().color(QPalette::Window));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    // Panels stand one pixel above the client area, as the bar's design has it.
    panel->setGeometry(kBorder + left, kBorder - 1, width, 21);
    return panel;
}

QLabel *makeLabel(QWidget *panel, const QString &text, const QRect &rect, Qt::Alignment align)
{
    auto *label = new QLabel(text, panel);
    label->setGeometry(rect);
    label->setAlignment(align | Qt::AlignVCenter);
    return label;
}

// The three small icons are part of the bar's design, drawn here.
enum class Icon { Person, Clock, Exit };

QPixmap drawIcon(Icon icon)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 1.2));
    switch (icon) {
    case Icon::Person:
        p.setBrush(QColor(120, 160, 230));
        p.drawEllipse(QRectF(5, 1.5, 6, 6));
        p.drawRoundedRect(QRectF(2.5, 8.5, 11, 6.5), 3, 3);
        break;
    case Icon::Clock:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.drawLine(QPointF(8, 8), QPointF(8, 4));
        p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
        break;
    case Icon::Exit:
        p.setBrush(QColor(230, 200, 140));
        p.drawRect(QRectF(2.5, 1.5, 7, 13));
        p.setPen(QPen(QColor(200, 0, 0), 1.6));
        p.drawLine(QPointF(7, 8), QPointF(14.5, 8));
        p.drawLine(QPointF(14.5, 8), QPointF(12, 5.5));
        p.drawLine(QPointF(14.5, 8), QPointF(12, 10.5));
        break;
    }
    return pixmap;
}

platform::Image *makeIcon(QWidget *panel, Icon icon, int left)
{
    auto *image = new platform::Image(panel);
    image->setGeometry(left, 2, 16, 16);
    image->setPixmap(drawIcon(icon));
    return image;
}

} // namespace

TForm_title::TForm_title(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // A top-level window of its own (no owner among the program's forms), kept
    // above every other window.
    setObjectName(QStringLiteral("Form_title"));
    setWindowTitle(QStringLiteral("Form_title"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kClientWidth + 2 * kBorder, kClientHeight + 2 * kBorder);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    setFont(font);
    // The form's own colour is blue; the texts keep the standard text colour.
    setBackground(this, Qt::blue);

    Panel1 = makePanel(this, -1, 87);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Label_show = makeLabel(Panel1, QStringLiteral("隐藏窗口"), QRect(2, 2, 83, 17), Qt::AlignHCenter);
    Label_show->setObjectName(QStringLiteral("Label_show"));
    Label_show->setCursor(Qt::PointingHandCursor);

    Panel2 = makePanel(this, 84, 204);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Image1 = makeIcon(Panel2, Icon::Person, 4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Label_number = makeLabel(Panel2, QString(), QRect(22, 2, 114, 17), Qt::AlignRight);
    Label_number->setObjectName(QStringLiteral("Label_number"));
    Label_name = makeLabel(Panel2, QString(), QRect(138, 2, 62, 17), Qt::AlignHCenter);
    Label_name->setObjectName(QStringLiteral("Label_name"));

    Panel3 = makePanel(this, 286, 97);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Image2 = makeIcon(Panel3, Icon::Clock, 3);
    Image2->setObjectName(QStringLiteral("Image2"));
    Label_time = makeLabel(Panel3, QStringLiteral("不计时"), QRect(21, 2, 74, 17), Qt::AlignLeft);
    Label_time->setObjectName(QStringLiteral("Label_time"));

    Panel4 = makePanel(this, 382, 68);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Image3 = makeIcon(Panel4, Icon::Exit, 6);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setCursor(Qt::PointingHandCursor);
    Label2 = makeLabel(Panel4, QStringLiteral("退出"), QRect(24, 2, 38, 17), Qt::AlignRight);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setCursor(Qt::PointingHandCursor);

    for (QWidget *w : {static_cast<QWidget *>(Label_show), static_cast<QWidget *>(Image1),
                       static_cast<QWidget *>(Label_number), static_cast<QWidget *>(Label_name),
                       static_cast<QWidget *>(Panel3), static_cast<QWidget *>(Image2),
                       static_cast<QWidget *>(Label_time), static_cast<QWidget *>(Image3),
                       static_cast<QWidget *>(Label2)})
        w->installEventFilter(this);

    Timer_jishi = new QTimer(this);
    Timer_jishi->setObjectName(QStringLiteral("Timer_jishi"));
    Timer_jishi->setInterval(1000);
    connect(Timer_jishi, &QTimer::timeout, this, &TForm_title::Timer_jishiTimer);

    FormCreate();
}

TForm_title::~TForm_title()
{
    if (Form_title == this)
        Form_title = nullptr;
}

void TForm_title::FormCreate()
{
    platform::setFormDesign(this, {size(), platform::FormDesign::Size::Client,
                                   platform::FormDesign::Place::TopCentred, {}});
    Label_number->setText(cCandidateNo);
    Label_name->setText(cCandidateName);
}

QString TForm_title::TimeText(int Minute, int Second)
{
    return QString::number(Minute) + QStringLiteral("分") + QString::number(Second) + QStringLiteral("秒");
}

void TForm_title::FormShow()
{
    gCountdownMinute = 90;
    gCountdownSecond = 0;
    m_timeUpOpen = false;
    Label_time->setText(TimeText(gCountdownMinute, gCountdownSecond));
    // Every start shows the exam window beside the bar: the switch offers to
    // hide it, whatever it offered when the last attempt was left.
    Label_show->setText(QStringLiteral("隐藏窗口"));
    Timer_jishi->start();
    if (Form_init && Form_init->isVisible())
        Form_init->hide();
    KeepOnTop();
}

void TForm_title::FormHide()
{
    // Hidden, the bar keeps its place among the topmost windows: the
    // stay-on-top flag is part of the window and outlives the hiding.
}

void TForm_title::KeepOnTop()
{
    raise();
}

void TForm_title::Timer_jishiTimer()
{
    --gCountdownSecond;
    if (gCountdownSecond < 0) {
        gCountdownSecond = 59;
        --gCountdownMinute;
    }
    // While the practice time-up message is open the countdown goes on below
    // zero; that time-up has its message already.
    if (gCountdownMinute >= 0 || m_timeUpOpen) {
        Label_time->setText(TimeText(gCountdownMinute, gCountdownSecond));
        return;
    }
    if (MainForm && MainForm->Mimg_Exam && MainForm->Mimg_Exam->Selected) {
        Timer_jishi->stop();
        if (Form_exam)
            Form_exam->N_handinClick();
        Label_time->setText(QStringLiteral("已交卷"));
        return;
    }
    // Shown once this tick has ended: a timer never ticks into its own running
    // slot, and the countdown goes on while the message is open.
    m_timeUpOpen = true;
    QMetaObject::invokeMethod(this, &TForm_title::PracticeTimeUp, Qt::QueuedConnection);
}

void TForm_title::PracticeTimeUp()
{
    platform::messageBox(QStringLiteral("交卷时间已到，当前处于练习模式下，您可以继续答题"),
                         platform::MsgButtons::Ok, platform::MsgIcon::Information);
    m_timeUpOpen = false;
    // An attempt handed in or left meanwhile keeps what the bar shows.
    if (!Timer_jishi->isActive())
        return;
    gCountdownMinute = 30;
    Label_time->setText(TimeText(gCountdownMinute, gCountdownSecond));
}

void TForm_title::Label_showClick()
{
    if (!Form_exam)
        return;
    // A minimised window is not on screen: the switch brings it back.
    if (Form_exam->isVisible() && !Form_exam->isMinimized()) {
        Form_exam->hide();
        Label_show->setText(QStringLiteral("显示窗口"));
    } else {
        BringExamWindowForward();
        Label_show->setText(QStringLiteral("隐藏窗口"));
    }
}

void TForm_title::Label_numberClick()
{
    // Only brings a visible window forward; a hidden one stays hidden.
    if (Form_exam && Form_exam->isVisible())
        BringExamWindowForward();
}

void TForm_title::BringExamWindowForward()
{
    platform::bringToFront(Form_exam);
    // The commentary or the video, open over the exam window it disables, is
    // the window the student works in: it stays in front and takes the focus.
    for (QWidget *front : {static_cast<QWidget *>(form_Video), static_cast<QWidget *>(form_analy)}) {
        if (front && front->isVisible()) {
            platform::bringToFront(front);
            return;
        }
    }
}

void TForm_title::Image3Click()
{
    if ((form_Video && form_Video->isVisible()) || (form_analy && form_analy->isVisible()))
        return;
    if (platform::messageBox(QStringLiteral("您确定要退出考试并返回主界面吗？"), platform::MsgButtons::YesNo,
                             platform::MsgIcon::Information)
        != platform::MsgResult::Yes)
        return;
    // The attempt is left: its countdown ends with it, so no time-up of a
    // left attempt reaches the candidate later.
    Timer_jishi->stop();
    hide();
    if (Form_exam) {
        Form_exam->hide();
        // The candidate folder is free for another program's attempt.
        Form_exam->UnlockStudentFolder();
    }
    if (MainForm)
        platform::bringToFront(MainForm);
}

void TForm_title::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TForm_title::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        FormHide();
}

bool TForm_title::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        if (mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            if (watched == Label_show)
                Label_showClick();
            else if (watched == Image3 || watched == Label2)
                Image3Click();
            else
                Label_numberClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
