// The creation of the data module and the forms at start; see creation_steps.h.
#include "shell/creation_steps.h"

#include "bank/DM.h"
#include "platform/core/error.h"
#include "platform/core/first_paint.h"
#include "platform/core/guard.h"
#include "platform/core/idle_work.h"
#include "platform/db/dataset.h"
#include "shell/main.h"

#include <QBitArray>

QString BankDocumentCharacters(const QString &sql)
{
    QBitArray seen(0x10000);
    QString characters;
    try {
        if (!DM_Exam)
            return {};
        platform::db::Query query;
        query.setConnection(DM_Exam->conn);
        query.setSql(sql);
        query.open();
        for (; !query.eof(); query.next()) {
            for (int column = 0; column < query.fieldCount(); ++column) {
                const QVariant value = query.field(column).value();
                // A blob holds RTF, whose characters are escapes, or UTF-8.
                const QString text = value.typeId() == QMetaType::QByteArray
                                         ? QString::fromUtf8(value.toByteArray())
                                         : value.toString();
                for (const QChar c : text) {
                    if (c.unicode() >= 0x80 && !c.isSurrogate() && !seen.testBit(c.unicode())) {
                        seen.setBit(c.unicode());
                        characters += c;
                    }
                }
            }
        }
    } catch (const platform::Error &) {
        // The bank cannot be read now: its error is told when it is used.
        return {};
    }
    return characters;
}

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
    if (!MainForm) {
        run(now, m_steps.size());
        return;
    }
    // One form per slice of idle work (a form made in parts, a slice each),
    // each through the event guard: the window answers between them.
    platform::afterFirstPaint(MainForm, [list = *this, now] {
        for (qsizetype i = now; i < list.m_steps.size(); ++i) {
            const CreationStep &step = list.m_steps[i];
            if (step.parts.isEmpty())
                platform::addIdleWork(step.create);
            for (const std::function<void()> &part : step.parts)
                platform::addIdleWork(part);
        }
        // What makes the forms' first use quicker comes after them all.
        for (qsizetype i = now; i < list.m_steps.size(); ++i) {
            for (const std::function<void()> &slice : list.m_steps[i].headStart)
                platform::addIdleWork(slice, platform::IdleSlice::Background);
        }
    }, 500);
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
    // Forms still waiting to be made are not made after the end.
    platform::clearIdleWork();
    for (qsizetype i = m_steps.size() - 1; i >= 0; --i)
        m_steps[i].free();
}
