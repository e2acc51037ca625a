// The commentary window: its header and footer pictures, the scroll box with the
// commentary picture, the return button with its skin, and the mouse wheel.
// The sheet's two drawing operations are in pas_form_bs_drawing.cpp.
#include "written/pas_form_bsAnaly.h"

#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/window/border_icons.h"
#include "platform/window/form_geometry.h"
#include "shell/MyImage.h"
#include "shell/form_parts.h"
#include "written/written_parts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QWheelEvent>

TForm_bsAnaly *Form_bsAnaly = nullptr;

void NotifyAnalyText(const QString &text, const QRect &rect, const QPoint &at)
{
    if (gAnalyTextObserver)
        gAnalyTextObserver(text, rect, at);
}

TForm_bsAnaly::TForm_bsAnaly(QWidget *parent)
    // A window of the sheet's (the sheet becomes its parent when it is first
    // shown): a dialog-type window stays in front of the sheet it belongs to.
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Form_bsAnaly"));
    platform::setBorderIcons(this, platform::BorderIcon::SystemMenu);
    platform::setFormDesign(this, {QSize(657, 475), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::At, QPoint(190, 179)});

    // Header; missing bar pictures leave the bars plain.
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Image1 = new BarPicture(Panel2, QStringLiteral("Image1"), QStringLiteral("analy_top.bmp"));
    lblTitle = barTitle(Panel2, QStringLiteral("Oravik——答案分析"));

    // Footer with the return button.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Image3 = new BarPicture(Panel1, QStringLiteral("Image3"), QStringLiteral("analy_bottom.bmp"));
    mimgLogin = returnButton(Panel1, QPoint(526, 7));
    connect(mimgLogin, &platform::Image::clicked, this, platform::guarded([this] { mimgLoginClick(); }));
    BitBtn1 = new QPushButton(QStringLiteral("返回"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->hide();

    // The commentary picture.
    scBox_Analy = new platform::ScrollBox(this);
    scBox_Analy->setObjectName(QStringLiteral("scBox_Analy"));
    scBox_Analy->setColor(Qt::white);
    // The picture is taller than the box from the start; a bar that appeared
    // with the first drawing would narrow the client and flash a sideways bar.
    scBox_Analy->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    img_Analy = new platform::Image(scBox_Analy->contents());
    img_Analy->setObjectName(QStringLiteral("img_Analy"));
    img_Analy->setGeometry(0, 0, 630, 400);
    img_Temp = new platform::Image(scBox_Analy->contents());
    img_Temp->setObjectName(QStringLiteral("img_Temp"));
    img_Temp->hide();

    LayoutBars();
    qApp->installEventFilter(this);
    FormCreate();
}

TForm_bsAnaly::~TForm_bsAnaly()
{
    if (Form_bsAnaly == this)
        Form_bsAnaly = nullptr;
}

void TForm_bsAnaly::FormCreate()
{
    setWindowTitle(cAppTitle);
}

void TForm_bsAnaly::mimgLoginClick()
{
    close();
}

void TForm_bsAnaly::FormMouseWheel(int WheelDelta, bool &Handled)
{
    scrollByWheel(scBox_Analy, WheelDelta);
    Handled = true;
}

void TForm_bsAnaly::LayoutBars()
{
    const int w = width();
    const int h = height();
    Panel2->setGeometry(0, 0, w, 38);
    Image1->stretchTo(QSize(w, 38));
    Panel1->setGeometry(0, qMax(38, h - 49), w, 49);
    Image3->stretchTo(QSize(w, 49));
    scBox_Analy->setGeometry(0, 38, w, qMax(0, h - 38 - 49));
    scBox_Analy->syncLayout();
}

void TForm_bsAnaly::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutBars();
}

// The wheel turned over any control of the window is the window's to handle,
// the scroll bars included.
bool TForm_bsAnaly::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QWidget::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    if (!widget || widget->window() != this || !isVisible() || delta == 0)
        return QWidget::eventFilter(watched, event);
    bool handled = false;
    platform::guard([&] { FormMouseWheel(delta, handled); });
    return true;
}
