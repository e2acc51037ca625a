// The pieces the benchmarks and their children share; see bench_support.h.
// Built into the penexam and the opexam benchmark alike.
#include "tests/bench/bench_support.h"

#include "platform/core/guard.h"
#include "platform/doc/fonts.h"
#include "shell/main.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <sqlite3.h>

namespace bench {

// The window filters its own events through this object, so a paint reaching the window is seen
// here first; the single-shot timeout quits the same loop a flush would, which is how wait tells
// the two apart by m_flushed.
PaintWaiter::PaintWaiter(QWidget *window) : m_window(window)
{
    window->installEventFilter(this);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
}

PaintWaiter::~PaintWaiter()
{
    // m_window is a QPointer, so if the window was destroyed first it reads null and the filter is
    // not removed from a dead object.
    if (m_window)
        m_window->removeEventFilter(this);
}

bool PaintWaiter::wait(int timeoutMs)
{
    // A flush that already arrived, for instance before a second call to wait, returns true at
    // once without running the loop.
    if (!m_flushed) {
        m_timeout.start(timeoutMs);
        m_loop.exec();
        m_timeout.stop();
    }
    return m_flushed;
}

bool PaintWaiter::eventFilter(QObject *watched, QEvent *event)
{
    // Only the first paint counts: m_seen stops later paints from queueing more calls. The call is
    // queued rather than run here so that it comes after the paint's handling has finished.
    if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        QMetaObject::invokeMethod(this, [this] {
            m_flushed = true;
            m_loop.quit();
        }, Qt::QueuedConnection);
    }
    // Returning false lets the paint go on to the window; the filter only watches.
    return false;
}

void settle(int milliseconds)
{
    // A loop of its own, so that work the program does in its idle time (zero
    // timers) runs as it would in the program's loop.
    QEventLoop loop;
    // The timer is parented to the loop, so it goes with the loop if the loop ends first.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- Child processes -------------------------------------------------------

ChildFigures runChild(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                      int timeoutMs)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, arguments);
    if (!child.waitForFinished(timeoutMs)) {
        // The child is killed and waited on before raising, so the QProcess is not destroyed while
        // the process still runs.
        child.kill();
        child.waitForFinished(5000);
        throw std::runtime_error(program.toStdString() + " did not finish");
    }
    // Output such as "practice 1.25\n" becomes the words ["practice", "1.25"] and then the pair
    // practice → 1.25. A last word without a partner is ignored, a value that is not a number
    // drops its pair, and a repeated name keeps its last value.
    const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
    ChildFigures figures;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2) {
        bool ok = false;
        const double value = words[i + 1].toDouble(&ok);
        if (ok)
            figures.insert(words[i], value);
    }
    // A child that printed figures still fails if it crashed or exited non-zero, and one that
    // printed no valid pair fails even with exit code 0. Its error text is cut to 2000 bytes.
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 || figures.isEmpty())
        throw std::runtime_error(program.toStdString() + " failed: "
                                 + child.readAllStandardError().left(2000).toStdString());
    return figures;
}

void reportAndExit(const ChildFigures &figures)
{
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        std::printf("%s %.6f\n", it.key().constData(), it.value());
    // The flush is needed because std::_Exit ends the process without flushing stdio or running
    // destructors, which is what keeps the forms' teardown out of every figure.
    std::fflush(stdout);
    std::_Exit(0);
}

int runAsProgram(int argc, char **argv, const std::function<ChildFigures()> &measure)
{
    // The font reader is made before the application and listed after it, in the order the
    // programs follow.
    platform::FontConfigurationReader fonts;
    platform::Application app(argc, argv);
    fonts.listFonts();
    app.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();
    try {
        // reportAndExit never returns, so the only path out of this function is the error path's
        // 1.
        reportAndExit(measure());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

QString benchProgram()
{
    return QCoreApplication::applicationFilePath();
}

// ---- A program's forms -----------------------------------------------------

void showMainWindow()
{
    if (!MainForm)
        throw std::runtime_error("cannot create the main window");
    MainForm->show();
    // The temporary waiter is destroyed at the end of this statement, removing its filter again.
    if (!PaintWaiter(MainForm).wait())
        throw std::runtime_error("the main window was not painted");
    settle(kReadingMs);
}

QList<QStringList> writtenPapers(const QString &bankFile)
{
    QList<QStringList> papers;
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    // An open or prepare that fails leaves the list empty; no error is raised. Each row becomes a
    // two-item list, code then name.
    if (sqlite3_open_v2(bankFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "select Exam_ID,Exam_Name from tbl_ExamInfo where Exam_Type='01' order by Exam_ID",
                              -1, &statement, nullptr)
               == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            papers.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 1)))});
    }
    // Both calls are harmless when statement or db is still null after a failure.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return papers;
}

} // namespace bench
