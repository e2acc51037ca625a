// The speed benchmarks of Oravik (Google Benchmark; not tests: CTest times
// nothing). Each figure is a subject measured beside its baseline in the same
// run, repetitions of all benchmarks interleaved in random order, and printed
// at the end as the ratio of the two medians:
//   oravik_bench [--benchmark_repetitions=31] [--benchmark_filter=REGEX] ...
// The defaults below come first, so flags given on the command line win.
// Every figure of a start (a paper, a program, a practice) is measured in fresh
// processes; a restart that finds its work kept from before is printed on a
// line of its own, never as a figure.
// ORAVIK_BENCH_PENEXAM=<path of a penexam> starts that program instead of this
// build's in the program-start figures.

#include "platform/core/guard.h"
#include "platform/doc/fonts.h"
#include "tests/bench/bench_support.h"
#include "tests/support/program_folder.h"
#include "tests/support/sound_server.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace bench {

// Sets up the shared ground for the benchmark's child processes and turns the benchmark results
// into the printed figures. main first checks for a child flag and runs that child in place of the
// benchmarks; otherwise it starts the application, puts the default flags in front of the user's
// and runs every registered benchmark through FigureReporter, which prints the ratios at the end.
// Each child run goes through runInFolder, which uses one shared ChildFolder holding the programs
// and gives it a freshly emptied bank first. Every child shares one Wine prefix, and the sound
// server is started at most once per process, on first request.
testing_support::SoundServer *soundServer()
{
    static std::unique_ptr<testing_support::SoundServer> server;
    // Set before the start is tried, so a server that fails to start is not retried; every later
    // call returns null.
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<testing_support::SoundServer>();
        if (!server->start())
            server.reset();
    }
    return server.get();
}

QProcessEnvironment childEnvironment(bool sound)
{
    // One temporary prefix for the whole run; it is removed when the process exits.
    static QTemporaryDir wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WINEPREFIX"), wine.path());
    if (sound) {
        testing_support::SoundServer *server = soundServer();
        // The runtime_error reaches the benchmark function's catch, which skips that benchmark
        // with this message.
        if (!server)
            throw std::runtime_error("PulseAudio could not be started for a sound device");
        env.insert(QStringLiteral("PULSE_SERVER"), server->address());
    } else {
        // Without sound, PULSE_SERVER names a file path in the temporary folder rather than a
        // server's address, so the child does not use a server from the inherited environment.
        env.insert(QStringLiteral("PULSE_SERVER"), wine.filePath(QStringLiteral("no-sound-server")));
    }
    return env;
}

ChildFolder::ChildFolder() : m_folder(std::make_unique<testing_support::TempProgramFolder>())
{
    // An invalid folder throws here, so no half-made folder is ever kept.
    if (!m_folder->isValid())
        throw std::runtime_error("cannot make the children's program folder");
    for (const QString &built : {benchProgram(), QStringLiteral(ORAVIK_BENCH_OPEXAM)}) {
        // A link of the file itself: the program finds its folder through it.
        const QString placed = program(built);
        // A copy is made only when the hard link fails; either way the program ends up inside the
        // folder.
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(placed).constData()) != 0
            && !QFile::copy(built, placed))
            throw std::runtime_error("cannot place " + built.toStdString() + " in the children's folder");
    }
}

ChildFolder::~ChildFolder() = default;

// Made on first use; if the constructor throws, the next call tries again, as the language
// requires for a function-local static.
ChildFolder &ChildFolder::get()
{
    static ChildFolder folder;
    return folder;
}

QString ChildFolder::program(const QString &built) const
{
    // Only the file name is kept, so "/a/bin/penexam" becomes "<folder>/penexam".
    return m_folder->path() + QLatin1Char('/') + QFileInfo(built).fileName();
}

void ChildFolder::freshBank() const
{
    const QString bank = m_folder->bankFile();
    // The SQLite side files go too, so a journal left by an earlier child cannot be applied to the
    // new copy.
    for (const QString &file : {bank, bank + QStringLiteral("-journal"), bank + QStringLiteral("-wal"),
                                bank + QStringLiteral("-shm")})
        QFile::remove(file);
    QString error;
    // The copy is made writable, then the exam tables are emptied and tbl_ExamMain's autoincrement
    // counter is reset. Every child therefore starts from the same empty attempt history. error is
    // filled only by exec, so a failed copy or permission change reports an empty reason.
    if (!QFile::copy(QStringLiteral(ORAVIK_BIN_DIR "/Question.mdb"), bank)
        || !QFile::setPermissions(bank, QFile::ReadOwner | QFile::WriteOwner)
        || !m_folder->exec(QStringLiteral("delete from tbl_ExamQuestion; delete from tbl_ExamMain;"
                                          "delete from sqlite_sequence where name='tbl_ExamMain';"),
                           &error))
        throw std::runtime_error("cannot put the bank in the children's folder: " + error.toStdString());
}

ChildFigures runInFolder(const QString &built, const QStringList &arguments, const QProcessEnvironment &env)
{
    const ChildFolder &folder = ChildFolder::get();
    // The bank is renewed before every child, so no run sees the attempts written by an earlier
    // one.
    folder.freshBank();
    return runChild(folder.program(built), arguments, env);
}

namespace {

// The medians of the aggregate rows, by benchmark name, and the errors.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    // One benchmark's medians: the real time in ms, each counter as reported, and the repetition
    // count.
    struct Median {
        double ms = 0;
        std::map<std::string, double> counters;
        int64_t repetitions = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The console output comes first, so the per-row lines are printed before anything is
        // recorded.
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            // An error row records its message and is not used as a median. The error and median
            // maps are keyed by function name, so the latest entry for a name replaces the earlier
            // one.
            if (run.error_occurred) {
                m_errors[name] = run.error_message;
                continue;
            }
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            Median &median = m_medians[name];
            // The time is in the row's own unit; dividing by the multiplier gives seconds. For
            // example, 250 with kMillisecond divided by 1e3 gives 0.25 s, and times 1e3 gives 250
            // ms.
            median.ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            median.repetitions = run.repetitions;
            // Counters are copied as reported; the benchmarks put their ms values there
            // themselves.
            for (const auto &[counter, value] : run.counters)
                median.counters[counter] = value.value;
        }
    }

    // One line per figure whose two medians were measured.
    void printFigures() const
    {
        // The goals are only printed beside each ratio; nothing here compares a ratio with its
        // goal.
        std::printf("\nOravik figures: ratios of medians, repetitions interleaved in random order, "
                    "every start in a fresh process\n");
        ratio("first paper of a launch: StartPaper + LoadPaper + SetAnswering + sheet painted"
              " / the same documents as plain QTextDocuments, laid out, recorded and shown",
              names::paperFirst, {}, names::paperPlain, {}, 1.3);
        ratio("a second, different paper in the same process / the same as plain QTextDocuments", names::paperFirst,
              counters::secondPaper, names::paperPlain, counters::secondPaper, 1.3);
        ratio("program start until ready for input (every moment answered within 10 ms), with a sound device:"
              " penexam / bare 800 x 600 window",
              names::startPenexamSound, {}, names::startBareSound, {}, 2.0);
        ratio("program start until ready for input, without a sound device: penexam / bare 800 x 600 window",
              names::startPenexamQuiet, {}, names::startBareQuiet, {}, 1.7);
        ratio("opexam's first practice start: draw, folder unpacked, exam window painted"
              " / folder removed + unzip -q -o + bare 652 x 490 window",
              names::practiceStart, {}, names::practiceFloor, {}, 2.0);
        memory();
        ratio("stored answer: a chosen letter stored / raw SQLite update and commit, same file", names::storedAnswer,
              {}, names::rawUpdate, {}, 1.5);
        std::printf("  (also) the first paper again in the same process, its pictures kept"
                    " (a cached restart) / plain second paper:");
        pair(names::paperFirst, counters::restart, names::paperPlain, counters::secondPaper);
        std::printf("  (also) program start until first paint, with a sound device: penexam / bare window:");
        pair(names::startPenexamSound, counters::painted, names::startBareSound, counters::painted);
        std::printf("  (also) program start until first paint, without a sound device: penexam / bare window:");
        pair(names::startPenexamQuiet, counters::painted, names::startBareQuiet, counters::painted);
        std::printf("  (also) with 10,000 written attempts:");
        single("the repeat draw's look-up of the latest attempt", names::latestAttempt);
        single("the practice log opened until painted", names::practiceLog);
        std::printf("\n");
    }

private:
    bool missing(const std::string &name) const
    {
        // A name is treated as missing unless a median row was recorded for it; the line printed
        // says whether it errored or never ran.
        if (m_medians.count(name))
            return false;
        const auto error = m_errors.find(name);
        if (error == m_errors.end())
            std::printf("  not run: %s\n", name.c_str());
        else
            std::printf("  failed: %s: %s\n", name.c_str(), error->second.c_str());
        return true;
    }

    // A median in ms: the time, or one of the counters in ms; -1 when absent.
    double value(const std::string &name, const std::string &counter) const
    {
        // at() throws for an unknown name, so callers check for the median first: ratio through
        // missing, pair through count.
        const Median &m = m_medians.at(name);
        if (counter.empty())
            return m.ms;
        const auto it = m.counters.find(counter);
        return it == m.counters.end() ? -1 : it->second;
    }

    void ratio(const char *title, const std::string &subject, const std::string &subjectCounter,
               const std::string &baseline, const std::string &baselineCounter, double goal) const
    {
        std::printf("%s\n", title);
        if (missing(subject) || missing(baseline))
            return;
        const double s = value(subject, subjectCounter);
        const double b = value(baseline, baselineCounter);
        // A counter a benchmark never set, such as restart, makes value return -1, and the figure
        // is reported as not measured.
        if (s < 0 || b < 0) {
            std::printf("  not measured\n");
            return;
        }
        // For example, s = 130 ms and b = 100 ms print 1.30 x.
        std::printf("  %.2f x   (%.1f ms / %.1f ms, %lld repetitions; goal at most %.1f x)\n", s / b, s, b,
                    static_cast<long long>(m_medians.at(subject).repetitions), goal);
    }

    void pair(const std::string &subject, const std::string &subjectCounter, const std::string &baseline,
              const std::string &baselineCounter) const
    {
        // Unlike ratio, an absent benchmark here is not named; the line just ends in "not
        // measured".
        const double s = m_medians.count(subject) ? value(subject, subjectCounter) : -1;
        const double b = m_medians.count(baseline) ? value(baseline, baselineCounter) : -1;
        if (s < 0 || b < 0) {
            std::printf(" not measured\n");
            return;
        }
        std::printf(" %.2f x (%.1f ms / %.1f ms)\n", s / b, s, b);
    }

    void single(const char *title, const std::string &name) const
    {
        // An absent median prints nothing, so the "(also)" line simply leaves it out.
        if (m_medians.count(name))
            std::printf(" %s %.2f ms;", title, m_medians.at(name).ms);
    }

    void memory() const
    {
        std::printf("peak memory (VmHWM) with a paper and its whole commentary shown / the %.0f MiB limit\n",
                    memoryLimitMiB);
        if (missing(names::peakMemory))
            return;
        const Median &m = m_medians.at(names::peakMemory);
        // A missing peak counter is printed as 0, giving 0.00 x. With a limit of 1024 MiB, a peak
        // of 512 MiB would print 0.50 x.
        const double peak = m.counters.count(counters::peak) ? m.counters.at(counters::peak) : 0;
        std::printf("  %.2f x   (%.0f MiB of %.0f MiB, %lld runs; goal at most 1 x)\n", peak / memoryLimitMiB, peak,
                    memoryLimitMiB, static_cast<long long>(m.repetitions));
    }

    std::map<std::string, Median> m_medians;
    std::map<std::string, std::string> m_errors;
};

} // namespace
} // namespace bench

int main(int argc, char **argv)
{
    // The programs under test use the display the benchmark has; without one,
    // everything is drawn offscreen, the baselines too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The children: each measures a fresh program and reports to the parent.
    const struct {
        const char *flag;
        int (*run)(int, char **);
    } children[] = {{bench::paperChildFlag, bench::paperChild},
                    {bench::plainChildFlag, bench::plainChild},
                    {bench::peakMemoryChildFlag, bench::peakMemoryChild}};
    // The flag may appear anywhere in argv. The child gets the whole argv and runs before any
    // Application or benchmark setup.
    for (int i = 1; i < argc; ++i) {
        for (const auto &child : children) {
            if (std::strcmp(argv[i], child.flag) == 0)
                return child.run(argc, argv);
        }
    }
    platform::Application app(argc, argv);
    platform::installFontSubstitutes();

    std::vector<char *> args{argv[0]};
    // Writable arrays, because Initialize takes char** and removes the flags it consumes from the
    // array.
    char repetitions[] = "--benchmark_repetitions=31";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaved, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    // Any flag Google Benchmark did not take ends the run with status 2 before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The figures are printed only after every benchmark has run, because the reporter has
    // collected all the medians by then.
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
