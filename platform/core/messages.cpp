// The message service: the modal message box the programs show, and the
// service tests put in its place.
#include "platform/core/messages.h"

#include <QApplication>
#include <QMessageBox>

namespace platform {
namespace {

QString g_title;

class ModalMessageService final : public MessageService {
public:
    MsgResult show(const QString &caption, const QString &text, MsgButtons buttons,
                   MsgIcon icon) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(caption);
        // Messages name files and bank values as they are: never read as HTML,
        // which could also freeze the box's layout.
        box.setTextFormat(Qt::PlainText);
        box.setText(text);
        switch (icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        }
        switch (buttons) {
        case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Cancel: return MsgResult::Cancel;
        default: break;
        }
        // Closing a Yes/No box by its close button answers No.
        return buttons == MsgButtons::YesNo ? MsgResult::No : MsgResult::Ok;
    }
};

ModalMessageService g_modal;
MessageService *g_service = &g_modal;

} // namespace

QString applicationTitle() { return g_title; }

void setApplicationTitle(const QString &title)
{
    g_title = title;
    QCoreApplication::setApplicationName(title);
}

MessageService &messageService() { return *g_service; }

void setMessageService(MessageService *service) { g_service = service ? service : &g_modal; }

MsgResult messageBox(const QString &text, MsgButtons buttons, MsgIcon icon)
{
    return g_service->show(g_title, text, buttons, icon);
}

void errorBox(const QString &text) { messageBox(text, MsgButtons::Ok, MsgIcon::Error); }

} // namespace platform
