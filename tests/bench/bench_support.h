// What the speed benchmarks share: the figures they print (each a subject
// measured beside its baseline in the same run), the child processes that
// measure a fresh program, the wait for a window's paint to reach the screen,
// and penexam's forms on a throw-away copy of the bank.
#pragma once

#include <QByteArray>
#include <QEventLoop>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace testing_support {
class ScriptedMessages;
class TempProgramFolder;
class SoundServer;
} // namespace testing_support

namespace bench {

// The benchmarks' names, as the ratio lines find their medians.
namespace names {
inline const std::string paperFirst = "paper/penexam";
inline const std::string paperPlain = "paper/plain_documents";
inline const std::string startPenexamQuiet = "program_start/penexam/no_sound";
inline const std::string startBareQuiet = "program_start/bare_window/no_sound";
inline const std::string startPenexamSound = "program_start/penexam/sound";
inline const std::string startBareSound = "program_start/bare_window/sound";
inline const std::string practiceStart = "opexam_practice/opexam";
inline const std::string practiceFloor = "opexam_practice/unzip_and_bare_window";
inline const std::string storedAnswer = "stored_answer/penexam";
inline const std::string rawUpdate = "stored_answer/raw_sqlite";
inline const std::string peakMemory = "peak_memory/penexam";
inline const std::string latestAttempt = "long_history/repeat_draw_lookup";
inline const std::string practiceLog = "long_history/practice_log_open";
} // namespace names

// Counters the benchmarks report beside their times (medians are taken of them
// as of the times).
namespace counters {
inline const std::string secondPaper = "second_paper_ms"; // a different paper, same process
inline const std::string restart = "restart_ms";          // the first paper again, same process
inline const std::string painted = "painted_ms";          // program start: the first paint
inline const std::string peak = "peak_MiB";
inline const std::string firstPaper = "first_paper_ms";
} // namespace counters

constexpr double memoryLimitMiB = 100.0;

// How long a student reads the main window before the first click: the time
// the program has after its first paint to make ready what it makes ready in
// the background. Far less than anyone takes to read the window and click.
constexpr int kReadingMs = 1000;

using Clock = std::chrono::steady_clock;
inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the first paint of a window after construction, up to the moment
// its picture has been flushed to the screen (the paint of a whole window ends
// with the flush; a queued call runs after it).
class PaintWaiter : public QObject {
public:
    explicit PaintWaiter(QWidget *window);
    ~PaintWaiter() override;
    // Runs the event loop until then; false after timeoutMs without a paint.
    bool wait(int timeoutMs = 20000);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QEventLoop m_loop;
    QTimer m_timeout;
    bool m_seen = false;
    bool m_flushed = false;
};

// Runs pending events (and those they post) for about the given time.
void settle(int milliseconds = 50);

// ---- Child processes -------------------------------------------------------

// The figures a child process printed, one "name value" pair after another
// on its standard output. Raises std::runtime_error when it failed.
using ChildFigures = QMap<QByteArray, double>;
ChildFigures runChild(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                      int timeoutMs = 120000);
// Prints the figures for the parent and ends the child at once: the forms'
// teardown is no part of any figure.
[[noreturn]] void reportAndExit(const ChildFigures &figures);
// A child's measurement in an application set up as the programs set theirs
// up (the font configuration read while connecting to the display): reports
// its figures and ends, or prints its error and returns 1.
int runAsProgram(int argc, char **argv, const std::function<ChildFigures()> &measure);

// runChild on the built program placed in the children's program folder, with
// a fresh bank there.
ChildFigures runInFolder(const QString &built, const QStringList &arguments, const QProcessEnvironment &env);

// The environment of the children: drive C in a folder of this run's own, and
// either the benchmark's sound server or one that does not exist.
QProcessEnvironment childEnvironment(bool sound);

// This benchmark's own executable, which is also its penexam child.
QString benchProgram();

// ---- penexam's forms -------------------------------------------------------

// Shows the main window of the forms made, until it has been painted, and the
// student reads it for kReadingMs: the program makes its hidden forms, and
// whatever else it makes ready, meanwhile.
void showMainWindow();

// A program folder the children run in, as the programs run in theirs: links
// to the built pictures, help pages and videos, the child programs, and for
// each run a fresh copy of the delivered bank without attempts.
class ChildFolder {
public:
    static ChildFolder &get();
    ~ChildFolder();
    // The built program placed in the folder.
    QString program(const QString &built) const;
    // Puts the delivered bank in place again; raises when it cannot.
    void freshBank() const;

private:
    ChildFolder();
    std::unique_ptr<testing_support::TempProgramFolder> m_folder;
};

// penexam's forms in this process, made as the program makes them: in the
// child's program folder, or beside this benchmark on a throw-away copy of the
// bank. Stored answers and the long history use them, and the children of the
// paper and memory figures.
class PenexamForms {
public:
    // The first call makes them: with music when withMusic (the sound device
    // the environment has), else without a sound device; when warm, with one
    // paper started and left twice (not timed).
    static PenexamForms &get(bool withMusic = false, bool warm = true);
    ~PenexamForms();

    QString code; // the paper every start uses, the bank's first written one
    QString name;
    QString bankFile() const;
    double firstStartSeconds = 0; // the first paper after the forms were made
    int rawExamID = 0;            // the attempt whose rows the raw updates change

    // Back at the main window with the sheet closed, as after leaving a paper;
    // the student reads it for readingMs.
    void returnToMainWindow(int readingMs = 50);
    // A practice start of the paper, from the announcement's OK until the sheet
    // has been painted; returns the seconds it took.
    double startPaper() { return startPaper(code, name); }
    double startPaper(const QString &paperCode, const QString &paperName);

private:
    PenexamForms(bool withMusic, bool warm);
    std::unique_ptr<testing_support::ScriptedMessages> m_messages;
    std::unique_ptr<testing_support::TempProgramFolder> m_folder;
};

// The written papers of a bank, code and name, in code order.
QList<QStringList> writtenPapers(const QString &bankFile);

// The child processes, each run by a flag of this benchmark's executable.
inline const char *paperChildFlag = "--paper-child";
inline const char *plainChildFlag = "--plain-child";
inline const char *peakMemoryChildFlag = "--peak-memory-child";
int paperChild(int argc, char **argv);
int plainChild(int argc, char **argv);
int peakMemoryChild(int argc, char **argv);

// The sound server the "sound" figures run their programs with; null when
// PulseAudio could not be started (those figures then report an error).
testing_support::SoundServer *soundServer();

} // namespace bench
