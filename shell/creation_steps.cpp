// The creation of the data module and the forms at start; see creation_steps.h.
#include "shell/creation_steps.h"

#include "platform/core/first_paint.h"
#include "platform/core/guard.h"
#include "shell/main.h"

QStringList CreationList::names() const
{
    QStringList result;
    for (const CreationStep &step : m_steps)
        result << step.name;
    return result;
}

bool CreationList::run(qsizetype first, qsizetype end, const QStringList &only) const
{
    bool ok = true;
    for (qsizetype i = first; i < end; ++i) {
        if (only.isEmpty() || only.contains(m_steps[i].name))
            ok = platform::guard(m_steps[i].create) && ok;
    }
    return ok;
}

void CreationList::createAtStart(qsizetype atOnce) const
{
    const qsizetype now = qMin(atOnce, m_steps.size());
    run(0, now);
    auto hidden = [list = *this, now] { list.run(now, list.m_steps.size()); };
    if (MainForm)
        platform::afterFirstPaint(MainForm, hidden, 500);
    else
        hidden();
}

bool CreationList::create(const QStringList &names) const
{
    // A name that is no step's is a slip of the caller's: nothing is made.
    const QStringList known = this->names();
    for (const QString &name : names) {
        if (!known.contains(name))
            return false;
    }
    return !names.isEmpty() && run(0, m_steps.size(), names);
}

bool CreationList::createFrom(const QString &name) const
{
    const qsizetype first = names().indexOf(name);
    return first >= 0 && run(first, m_steps.size());
}

void CreationList::free() const
{
    for (qsizetype i = m_steps.size() - 1; i >= 0; --i)
        m_steps[i].free();
}
