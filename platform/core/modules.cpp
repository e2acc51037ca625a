// The modules beside the programs, loaded once each.
#include "platform/core/modules.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QStringList>

#include <functional>
#include <thread>
#include <vector>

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

QLibrary *loaded(const QString &module, const QStringList &folders)
{
    // A module may be read on a thread of its own ahead of its first use: the
    // thread that asks meanwhile waits for it.
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    static QHash<QString, QLibrary *> libraries;
    if (QLibrary *library = libraries.value(module))
        return library;
    for (const QString &folder : folders) {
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

// The threads that read modules ahead of their use. The application object
// waits for them when it goes, and from then on they report to nobody.
class Preloads {
public:
    static Preloads &instance()
    {
        static Preloads preloads;
        return preloads;
    }

    void start(std::function<void()> work, std::function<void()> done)
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_waitedFor) {
            m_waitedFor = true;
            qAddPostRoutine([] { instance().joinAll(); });
        }
        m_threads.emplace_back([this, work = std::move(work), done = std::move(done)] {
            work();
            const QMutexLocker lock(&m_mutex);
            if (m_reporting && done && QCoreApplication::instance())
                QMetaObject::invokeMethod(QCoreApplication::instance(), done, Qt::QueuedConnection);
        });
    }

    ~Preloads() { joinAll(); }

private:
    void joinAll()
    {
        std::vector<std::thread> threads;
        {
            const QMutexLocker lock(&m_mutex);
            m_reporting = false;
            threads.swap(m_threads);
        }
        for (std::thread &thread : threads)
            thread.join();
    }

    QMutex m_mutex;
    std::vector<std::thread> m_threads;
    bool m_reporting = true;
    bool m_waitedFor = false;
};

} // namespace

QFunctionPointer moduleFunction(const QString &module, const char *function)
{
    QLibrary *library = loaded(module, moduleFolders());
    return library ? library->resolve(function) : nullptr;
}

void preloadModule(const QString &module, const char *function, std::function<void()> done)
{
    // The folders are the program's, read here: the thread reads nothing of
    // the application object.
    Preloads::instance().start(
        [module, function = QByteArray(function), folders = moduleFolders()] {
            if (QLibrary *library = loaded(module, folders)) {
                if (const auto work = library->resolve(function.constData()))
                    work();
            }
        },
        std::move(done));
}

} // namespace platform
