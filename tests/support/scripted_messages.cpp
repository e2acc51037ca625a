/*
 * Records every box in show() and answers it from the queued script, falling back to Ok or Yes.
 * The constructor installs the instance as the platform's message service, and the destructor sets
 * the service to null.
 */
#include "tests/support/scripted_messages.h"

namespace testing_support {

ScriptedMessages::ScriptedMessages() { platform::setMessageService(this); }

ScriptedMessages::~ScriptedMessages() { platform::setMessageService(nullptr); }

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const ShownBox &box : m_shown)
        result.append(box.text);
    return result;
}

platform::MsgResult ScriptedMessages::show(const QString &caption, const QString &text,
                                           platform::MsgButtons buttons, platform::MsgIcon icon)
{
    const ShownBox box{caption, text, buttons, icon};
    m_shown.append(box);
    // The hook runs after the box is recorded, so shown() already includes it, and before an
    // answer is taken from the script.
    if (m_hook)
        m_hook(box);
    if (!m_script.isEmpty())
        return m_script.takeFirst();
    return buttons == platform::MsgButtons::YesNo ? platform::MsgResult::Yes : platform::MsgResult::Ok;
}

} // namespace testing_support
