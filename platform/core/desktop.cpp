// The window system chosen before the application object, and Qt's Chinese
// texts installed as it starts.
#include "platform/core/desktop.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QLocale>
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

namespace {

// The words Qt asks for under a name its Chinese translation does not know yet:
// the file dialog's type of a folder or a drive.
class MissingQtWords : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char * = nullptr,
                      int = -1) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char *source;
            const char16_t *chinese;
        } words[] = {{"Folder", u"文件夹"}, {"Drive", u"驱动器"}, {"Unknown", u"未知"}};
        for (const auto &word : words) {
            if (qstrcmp(sourceText, word.source) == 0)
                return QString::fromUtf16(word.chinese);
        }
        return QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtTranslations()
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QCoreApplication::installTranslator(new MissingQtWords(QCoreApplication::instance()));
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace platform
