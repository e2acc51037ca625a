// The queue of idle work; see idle_work.h. A zero-interval timer runs one slice
// when the message loop is idle (the toolkit runs timers at idle priority once
// they have run once); the next slice's timer is armed only by an event posted
// after it, so that the loop has answered the window system and the user's
// input between any two slices.
#include "platform/core/idle_work.h"

#include "platform/core/guard.h"

#include <QBasicTimer>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimerEvent>

#include <deque>
#include <utility>

namespace platform {

namespace {

class IdleQueue : public QObject {
public:
    using QObject::QObject;

    struct Slice {
        std::function<void()> work;
        IdleSlice kind;
    };

    void add(std::function<void()> work, IdleSlice kind)
    {
        m_slices.push_back({std::move(work), kind});
        arm();
    }

    void finish()
    {
        std::deque<Slice> left;
        while (!m_slices.empty()) {
            Slice slice = std::move(m_slices.front());
            m_slices.pop_front();
            if (slice.kind == IdleSlice::Needed)
                run(slice);
            else
                left.push_back(std::move(slice));
        }
        // Slices a needed one queued meanwhile come after those left.
        left.insert(left.end(), std::make_move_iterator(m_slices.begin()), std::make_move_iterator(m_slices.end()));
        m_slices = std::move(left);
        if (m_slices.empty())
            m_timer.stop();
    }

    bool pending() const { return !m_slices.empty(); }

    void clear()
    {
        m_slices.clear();
        m_timer.stop();
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != m_timer.timerId())
            return QObject::timerEvent(event);
        m_timer.stop();
        if (m_slices.empty())
            return;
        Slice slice = std::move(m_slices.front());
        m_slices.pop_front();
        run(slice);
        if (!m_slices.empty() && !m_rearming) {
            m_rearming = true;
            QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        }
    }

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_rearming = false;
        arm();
        return true;
    }

private:
    void arm()
    {
        if (!m_slices.empty() && !m_timer.isActive() && !m_rearming)
            m_timer.start(0, this);
    }

    static void run(const Slice &slice)
    {
        // No error crosses the message loop: a slice that raises shows the
        // standard box, and the slices after it still run.
        guard(slice.work);
    }

    std::deque<Slice> m_slices;
    QBasicTimer m_timer;
    bool m_rearming = false; // the event that arms the timer is on its way
};

// The queue lives with the application object.
IdleQueue *queue(bool make)
{
    static QPointer<IdleQueue> instance;
    if (!instance && make && QCoreApplication::instance())
        instance = new IdleQueue(QCoreApplication::instance());
    return instance;
}

} // namespace

void addIdleWork(std::function<void()> slice, IdleSlice kind)
{
    if (IdleQueue *q = queue(true))
        q->add(std::move(slice), kind);
    else if (kind == IdleSlice::Needed)
        guard(slice); // no message loop to wait for
}

void finishIdleWork()
{
    if (IdleQueue *q = queue(false))
        q->finish();
}

bool idleWorkPending()
{
    IdleQueue *q = queue(false);
    return q && q->pending();
}

void clearIdleWork()
{
    if (IdleQueue *q = queue(false))
        q->clear();
}

} // namespace platform
