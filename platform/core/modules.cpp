// The modules beside the programs, loaded once each.
#include "platform/core/modules.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>

namespace platform {

namespace {

// The build puts the modules beside the programs; tests run from a folder of
// their own and find them there.
QStringList moduleFolders()
{
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef ORAVIK_MODULE_DIR
    folders << QStringLiteral(ORAVIK_MODULE_DIR);
#endif
    return folders;
}

QLibrary *loaded(const QString &module)
{
    static QHash<QString, QLibrary *> libraries;
    if (QLibrary *library = libraries.value(module))
        return library;
    for (const QString &folder : moduleFolders()) {
        auto *library = new QLibrary(folder + QLatin1Char('/') + module);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        if (library->load()) {
            libraries.insert(module, library);
            return library;
        }
        delete library;
    }
    return nullptr;
}

} // namespace

QFunctionPointer moduleFunction(const QString &module, const char *function)
{
    QLibrary *library = loaded(module);
    return library ? library->resolve(function) : nullptr;
}

} // namespace platform
