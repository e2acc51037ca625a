// The scroll box of the forms (see scroll_box.h).
#include "platform/controls/scroll_box.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QResizeEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QScrollBar>
#include <QWheelEvent>

namespace platform {

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    // The contents keep the size that updateRange gives them; the area does not stretch them to
    // the viewport.
    setWidgetResizable(false);
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("contents"));
    m_contents->setAutoFillBackground(true);
    // The filter hears children being added to or removed from the contents; see eventFilter.
    m_contents->installEventFilter(this);
    setWidget(m_contents);
    // A scroll bar that comes or goes resizes the viewport later on.
    viewport()->installEventFilter(this);
    // lineUp and lineDown move by these 8-pixel single steps.
    verticalScrollBar()->setSingleStep(8);
    horizontalScrollBar()->setSingleStep(8);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    updateRange();
}

void ScrollBox::setColor(const QColor &color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    setPalette(palette);
    viewport()->setPalette(palette);
    // The controls on the box keep their own window colour (edit fields and
    // option circles stay white); only the box's surface takes the colour.
    QPalette surface = m_contents->palette();
    surface.setColor(QPalette::Window, color);
    surface.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::Base));
    m_contents->setPalette(surface);
}

QColor ScrollBox::color() const
{
    return m_contents->palette().color(QPalette::Window);
}

void ScrollBox::syncLayout()
{
    // Only a pending resize is sent; a box that is already laid out is left alone. The attribute
    // is cleared first so that the same event is not sent again when the box is shown.
    if (testAttribute(Qt::WA_PendingResizeEvent)) {
        setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resized(size(), QSize());
        QCoreApplication::sendEvent(this, &resized);
    }
}

void ScrollBox::setClientAligned(QWidget *control)
{
    m_clientAligned = control;
    // The control is taken out of the range computation and placed over the visible area at once.
    updateRange();
}

int ScrollBox::clientWidth() const
{
    return viewport()->width();
}

int ScrollBox::clientHeight() const
{
    return viewport()->height();
}

void ScrollBox::scrollInView(QWidget *control)
{
    if (!control || !m_contents->isAncestorOf(control))
        return;
    updateRange();
    // This gives the control's rectangle in contents coordinates, also for a control nested below
    // the contents' own children.
    const QRect rect(control->mapTo(m_contents, QPoint(0, 0)), control->size());
    QScrollBar *bar = verticalScrollBar();
    const int position = bar->value();
    const int top = rect.top() - position;
    const int bottom = rect.bottom() + 1 - position;
    // With the bar at 100 and a 200-pixel view, a control at 280–320 gives top 180 and bottom 220,
    // so the bar moves by min(20, 180) to 120 and shows its bottom. A control at 150–400 gives top
    // 50 and bottom 300; it moves by only 50, which puts its top at the view's top because it does
    // not fit.
    if (top < 0)
        bar->setValue(position + top);
    else if (bottom > clientHeight())
        bar->setValue(position + qMin(bottom - clientHeight(), top));
}

void ScrollBox::lineUp()
{
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void ScrollBox::lineDown()
{
    verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

int ScrollBox::vertPosition() const
{
    return verticalScrollBar()->value();
}

void ScrollBox::setVertPosition(int position)
{
    // The range is brought up to date first, so that a position beyond an outdated maximum is not
    // clamped away.
    updateRange();
    verticalScrollBar()->setValue(position);
}

void ScrollBox::updateRange()
{
    // Resizing the contents or the client-aligned control raises events that the filter turns into
    // updateRange again; this flag stops that recursion.
    if (m_updating)
        return;
    m_updating = true;
    int right = 0;
    int bottom = 0;
    for (QObject *object : m_contents->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        // Hidden children and the client-aligned control give no extent, so hiding a control can
        // shrink the range.
        if (!child || child->isHidden() || child == m_clientAligned)
            continue;
        right = qMax(right, child->geometry().right() + 1);
        bottom = qMax(bottom, child->geometry().bottom() + 1);
    }
    // Twice: a scroll bar that appears narrows the other side.
    for (int pass = 0; pass < 2; ++pass) {
        // The contents are never smaller than the viewport, so their background covers the whole
        // visible area.
        const int width = qMax(right, viewport()->width());
        const int height = qMax(bottom, viewport()->height());
        if (m_contents->size() != QSize(width, height)) {
            const QSize old = m_contents->size();
            m_contents->resize(width, height);
            // A hidden box gets no resize events until it is shown; the range
            // is needed now (the paper is laid out before the sheet shows).
            if (m_contents->testAttribute(Qt::WA_PendingResizeEvent)) {
                QResizeEvent resized(m_contents->size(), old);
                QCoreApplication::sendEvent(m_contents, &resized);
            }
        }
    }
    // Placed at the scroll offset with the viewport's size, the control covers exactly the visible
    // part of the contents.
    if (m_clientAligned && !m_clientAligned->isHidden())
        m_clientAligned->setGeometry(horizontalScrollBar()->value(), verticalScrollBar()->value(),
                                     viewport()->width(), viewport()->height());
    m_updating = false;
}

bool ScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_contents) {
        // A new child is watched, so that its moves, resizes, showing and hiding also update the
        // range.
        if (event->type() == QEvent::ChildAdded) {
            watch(static_cast<QChildEvent *>(event)->child());
            updateRange();
        } else if (event->type() == QEvent::ChildRemoved) {
            updateRange();
        }
    } else {
        // Events from the viewport and from the watched children land here: any change of place,
        // size or visibility may change the range.
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            updateRange();
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

void ScrollBox::watch(QObject *child)
{
    // Only widgets have a geometry that counts toward the range.
    if (child->isWidgetType())
        child->installEventFilter(this);
}

void ScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateRange();
    // The signal is emitted after the range is updated, so listeners see the new client size.
    emit clientResized();
}

void ScrollBox::wheelEvent(QWheelEvent *event)
{
    // The wheel event is ignored, so it goes on to the parent widget, which decides whether to
    // scroll.
    event->ignore();
}

} // namespace platform
