// Work that waits until a window is on screen: runs once, after the window's
// first paint has been flushed to the screen, or, for a window that is shown
// but not painted (covered by another), a while after it was shown.
// Header-only, on Qt Widgets alone.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace platform {

class FirstPaint : public QObject {
public:
    FirstPaint(QWidget *window, std::function<void()> work, int fallbackMs, int priority)
        : QObject(window), m_work(std::move(work)), m_fallbackMs(fallbackMs), m_priority(priority)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        // The window's paint event starts the paint of the whole window, which
        // ends with the flush; an event posted now is delivered after that.
        if (event->type() == QEvent::Paint)
            QCoreApplication::postEvent(this, new QEvent(QEvent::User), m_priority);
        else if (event->type() == QEvent::Show && m_fallbackMs >= 0)
            QTimer::singleShot(m_fallbackMs, this, &FirstPaint::run);
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        run();
        return true;
    }

private:
    void run()
    {
        if (m_done)
            return;
        m_done = true;
        parent()->removeEventFilter(this);
        m_work();
        deleteLater();
    }

    std::function<void()> m_work;
    int m_fallbackMs;
    int m_priority;
    bool m_done = false;
};

// Runs work once the window has been painted; with fallbackMs >= 0 also when
// it has not been painted that long after being shown. Work of a higher
// priority (Qt::EventPriority) runs before other work waiting for the paint.
inline void afterFirstPaint(QWidget *window, std::function<void()> work, int fallbackMs = -1,
                            int priority = Qt::NormalEventPriority)
{
    new FirstPaint(window, std::move(work), fallbackMs, priority);
}

} // namespace platform
