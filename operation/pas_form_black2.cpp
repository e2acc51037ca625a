// The unknown-number notice: the login's message, the accepted number, "确定" to
// end the program after a question, "取消" to hide the notice.
#include "operation/pas_form_black2.h"

#include "bank/test_hooks.h"
#include "platform/core/messages.h"
#include "platform/window/form_geometry.h"
#include "shell/form_parts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

TForm_black2 *Form_black2 = nullptr;

namespace {
// The designed outer height and the message's designed two lines.
constexpr int kDesignedHeight = 130;
constexpr int kMessageHeight = 28;
} // namespace

namespace {

// The notice's message: the login puts the typed number into it, and a long
// number has no place to break a line, so this label breaks anywhere. A text
// too long even for the tallest notice the screen holds keeps its beginning and
// its end, the middle giving way to "…", so the sentence is still whole.
class MessageLabel : public QLabel {
public:
    explicit MessageLabel(QWidget *parent) : QLabel(parent) {}

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textHeight(text(), width); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), kFlags, fittedText());
    }

private:
    static constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

    int textHeight(const QString &text, int width) const
    {
        return fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), kFlags, text).height();
    }

    QString fittedText() const
    {
        const QString whole = text();
        const QRect box = contentsRect();
        if (textHeight(whole, box.width()) <= box.height())
            return whole;
        // The most characters kept at each end that still fit.
        qsizetype low = 0, high = whole.size() / 2;
        while (low < high) {
            const qsizetype keep = (low + high + 1) / 2;
            if (textHeight(whole.left(keep) + QChar(0x2026) + whole.right(keep), box.width()) <= box.height())
                low = keep;
            else
                high = keep - 1;
        }
        return whole.left(low) + QChar(0x2026) + whole.right(low);
    }
};

} // namespace

TForm_black2::TForm_black2(QWidget *parent)
    : TNoticeForm(parent, QStringLiteral("Form_black2"), QStringLiteral("icon_question.bmp"))
{
    platform::setFormDesign(this, {QSize(336, kDesignedHeight), platform::FormDesign::Size::Outer,
                                   platform::FormDesign::Place::Centred, {}});

    Label_number = new MessageLabel(this);
    Label_number->setObjectName(QStringLiteral("Label_number"));
    Label_number->setGeometry(56, 10, 264, kMessageHeight);
    setTextColour(Label_number, QColor(64, 64, 64)); // the dark 3D shadow colour
    label_hint->setGeometry(56, 42, 264, 16);

    Button_ok->setGeometry(80, 68, 75, 25);
    Button_cancel = new QPushButton(QStringLiteral("取消"), this);
    Button_cancel->setObjectName(QStringLiteral("Button_cancel"));
    Button_cancel->setGeometry(176, 68, 75, 25);
    connect(Button_ok, &QPushButton::clicked, this, &TForm_black2::Button_okClick);
    connect(Button_cancel, &QPushButton::clicked, this, &TForm_black2::Button_cancelClick);

    FormCreate();
}

void TForm_black2::FitMessage()
{
    // The designed two lines, or as many as the message needs, as far as the
    // screen allows; what lies below the message moves down with it.
    const QMargins frame = platform::formFrame(this);
    const QRect area = platform::availableArea(this);
    const int room = area.height() - (kDesignedHeight - kMessageHeight);
    const int wanted = qBound(kMessageHeight, Label_number->heightForWidth(Label_number->width()),
                              qMax(kMessageHeight, room));
    if (Label_number->height() == wanted)
        return;
    const int grow = wanted - kMessageHeight;
    Label_number->resize(Label_number->width(), wanted);
    label_hint->move(label_hint->x(), 42 + grow);
    Button_ok->move(Button_ok->x(), 68 + grow);
    Button_cancel->move(Button_cancel->x(), 68 + grow);
    // A notice that grew past the bottom of the screen moves up into it.
    const QRect outer(geometry().topLeft() - QPoint(frame.left(), frame.top()),
                      QSize(width() + frame.left() + frame.right(), kDesignedHeight + grow));
    setGeometry(platform::keptInside(outer, area).marginsRemoved(frame));
}

bool TForm_black2::event(QEvent *event)
{
    // A new message (the label asks for a new layout) or a new showing.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        FitMessage();
    return QWidget::event(event);
}

TForm_black2::~TForm_black2()
{
    if (Form_black2 == this)
        Form_black2 = nullptr;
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
