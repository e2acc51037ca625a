#include "platform/core/desktop.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QTranslator>

namespace platform {

bool xServerAnswers(const QByteArray &display)
{
    if (display.isEmpty())
        return false;
    // The X client library is the one Qt's own X11 support loads; reached at run
    // time, so the programs need no X headers to build.
    QLibrary xcb(QStringLiteral("xcb"), 1);
    using Connect = void *(*)(const char *, int *);
    using HasError = int (*)(void *);
    using Disconnect = void (*)(void *);
    const auto connect = reinterpret_cast<Connect>(xcb.resolve("xcb_connect"));
    const auto hasError = reinterpret_cast<HasError>(xcb.resolve("xcb_connection_has_error"));
    const auto disconnect = reinterpret_cast<Disconnect>(xcb.resolve("xcb_disconnect"));
    if (!connect || !hasError || !disconnect)
        return false;
    // A failed connection is still an object to give back.
    void *connection = connect(display.constData(), nullptr);
    if (!connection)
        return false;
    const bool answers = hasError(connection) == 0;
    disconnect(connection);
    return answers;
}

bool preferX11()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return false;
    // Outside a Wayland session Qt takes X11 by itself. Asking the X server
    // there would cost a connection at every start, and a lone client's
    // disconnection makes a bare X server (xvfb-run) reset under Qt's feet.
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland")
        return false;
    if (!xServerAnswers(qgetenv("DISPLAY")))
        return false;
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

bool installQtTranslations()
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
