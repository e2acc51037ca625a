// A message service for tests: records every box and answers from a script, so
// no test ever blocks on a modal box. Installs itself for its lifetime.
#pragma once

#include "platform/core/messages.h"

#include <QList>
#include <QString>
#include <functional>

namespace testing_support {

struct ShownBox {
    QString caption;
    QString text;
    platform::MsgButtons buttons;
    platform::MsgIcon icon;
};

class ScriptedMessages final : public platform::MessageService {
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    // Answers given in order; when the script is empty a box gets Ok, Yes for a
    // Yes/No box.
    void answer(platform::MsgResult result) { m_script.append(result); }
    // Runs while a box is "open" (before it is answered): lets a test act
    // during the box, as a user would while the timer goes on ticking.
    void onShow(std::function<void(const ShownBox &)> hook) { m_hook = std::move(hook); }

    const QList<ShownBox> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); m_script.clear(); }

    platform::MsgResult show(const QString &caption, const QString &text,
                             platform::MsgButtons buttons, platform::MsgIcon icon) override;

private:
    QList<ShownBox> m_shown;
    QList<platform::MsgResult> m_script;
    std::function<void(const ShownBox &)> m_hook;
};

} // namespace testing_support
