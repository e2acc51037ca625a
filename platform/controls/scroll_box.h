// The scroll box of the forms: controls placed at fixed positions on a scrolled
// area (contents()), whose scroll range follows the extent of the visible
// controls. One control may be client-aligned: it then fills the visible area.
// Scrolling is by lines of the scroll bar's increment (8 pixels) or by
// scrollInView(), which brings a control just into view with the least move.
// The box does not scroll by itself on the mouse wheel: the form decides.
#pragma once

#include <QPointer>
#include <QScrollArea>

namespace platform {

class ScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget *parent = nullptr);

    // The parent of the box's controls; positions are from the top left of the
    // whole scrolled area.
    QWidget *contents() const { return m_contents; }

    // The colour of the box and of its scrolled area.
    void setColor(const QColor &color);
    QColor color() const;

    // A control that fills the box's client area (and sets no range of its own).
    void setClientAligned(QWidget *control);

    // The width and height of the visible area.
    int clientWidth() const;
    int clientHeight() const;

    // The least scroll that shows the control's top and, if it fits, its bottom.
    void scrollInView(QWidget *control);

    // One vertical line (the scroll bar's single step) up or down.
    void lineUp();
    void lineDown();

    int vertPosition() const;
    void setVertPosition(int position);

    // Lays the box out at its present size at once, also while it is hidden
    // (a hidden widget gets its resize event only when it is shown).
    void syncLayout();

    // Recomputes the scroll range now; it also follows child changes by itself.
    void updateRange();

signals:
    void clientResized();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void watch(QObject *child);

    QWidget *m_contents = nullptr;
    QPointer<QWidget> m_clientAligned;
    bool m_updating = false;
};

} // namespace platform
