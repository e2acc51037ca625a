// Every message box of both programs goes through one service and carries the
// application title as its caption. Tests install a scripted service that records
// each box and answers it without showing anything.
#pragma once

#include <QString>

namespace platform {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, YesNo, OkCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

QString applicationTitle();
void setApplicationTitle(const QString &title);

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual MsgResult show(const QString &caption, const QString &text, MsgButtons buttons,
                           MsgIcon icon) = 0;
};

// The service in use; a null argument restores the real, modal one.
MessageService &messageService();
void setMessageService(MessageService *service);

// A box captioned with applicationTitle(). A real box runs its own event loop,
// so one-second timers go on ticking while it is open.
MsgResult messageBox(const QString &text, MsgButtons buttons = MsgButtons::Ok,
                     MsgIcon icon = MsgIcon::None);

// The standard error box: error icon, the message, OK.
void errorBox(const QString &text);

} // namespace platform
