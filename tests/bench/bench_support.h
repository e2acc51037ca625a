// What the speed benchmarks share: the figures they print (each a subject
// measured beside its baseline in the same run), the wait for a window's paint
// to reach the screen, and penexam's forms on a throw-away copy of the bank.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <chrono>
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
inline const std::string paperStart = "paper_start/penexam";
inline const std::string paperPlain = "paper_start/plain_documents";
inline const std::string paperLayout = "paper_layout/LoadPaper";
inline const std::string startPenexamQuiet = "program_start/penexam/no_sound";
inline const std::string startBareQuiet = "program_start/bare_window/no_sound";
inline const std::string startPenexamSound = "program_start/penexam/sound";
inline const std::string startBareSound = "program_start/bare_window/sound";
inline const std::string storedAnswer = "stored_answer/penexam";
inline const std::string rawUpdate = "stored_answer/raw_sqlite";
inline const std::string peakMemory = "peak_memory/penexam";
inline const std::string latestAttempt = "long_history/repeat_draw_lookup";
inline const std::string practiceLog = "long_history/practice_log_open";
} // namespace names

// The memory benchmark's counters, read from the child's report.
inline const std::string peakCounter = "peak_MB";
inline const std::string firstPaperCounter = "first_paper_ms";
constexpr double memoryLimitMB = 150.0;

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

// penexam's forms, created in the program's order on a throw-away copy of the
// delivered bank on disk, with the main window shown; made on first use. One
// paper has been started on it (the first start of a run, not timed).
class PenexamForms {
public:
    // The first call makes them: with music when withMusic (the sound device
    // the environment has), else without a sound device.
    static PenexamForms &get(bool withMusic = false);
    ~PenexamForms();

    QString code; // the paper every start uses, the bank's first written one
    QString name;
    QStringList documents; // its documents in the order the paper shows them
    int documentWidth = 0; // the width the paper lays them out at
    QString bankFile() const;
    double firstStartSeconds = 0; // the first paper after the forms were made
    int rawExamID = 0;            // the attempt whose rows the raw updates change

    // Back at the main window with the sheet closed, as after leaving a paper.
    void returnToMainWindow();
    // A practice start of the paper, from the announcement's OK until the sheet
    // has been painted; returns the seconds it took.
    double startPaper();

private:
    explicit PenexamForms(bool withMusic);
    std::unique_ptr<testing_support::ScriptedMessages> m_messages;
    std::unique_ptr<testing_support::TempProgramFolder> m_folder;
};

// The child process of the memory figure: penexam's forms as the program makes
// them, one paper started and shown with its commentary; prints
// "peak_kb <n> first_paper_ns <n>" and returns the exit code.
int peakMemoryChild(int argc, char **argv);
inline const char *peakMemoryChildFlag = "--peak-memory-child";

// The sound server the "sound" figures run their programs with; null when
// PulseAudio could not be started (those figures then report an error).
testing_support::SoundServer *soundServer();

} // namespace bench
