// The speed benchmarks of Oravik (Google Benchmark; not tests: CTest times
// nothing). Each figure is a subject measured beside its baseline in the same
// run, repetitions of all benchmarks interleaved in random order, and printed
// at the end as the ratio of the two medians:
//   oravik_bench [--benchmark_repetitions=31] [--benchmark_filter=REGEX] ...
// The defaults below come first, so flags given on the command line win.
// ORAVIK_BENCH_PENEXAM=<path of a penexam> starts that program instead of this
// build's in the program-start figures.

#include "platform/core/guard.h"
#include "platform/doc/rvstyle.h"
#include "tests/bench/bench_support.h"
#include "tests/support/sound_server.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace bench {

testing_support::SoundServer *soundServer()
{
    static std::unique_ptr<testing_support::SoundServer> server;
    static bool tried = false;
    if (!tried) {
        tried = true;
        server = std::make_unique<testing_support::SoundServer>();
        if (!server->start())
            server.reset();
    }
    return server.get();
}

namespace {

// The medians of the aggregate rows, by benchmark name, and the errors.
class FigureReporter : public benchmark::ConsoleReporter {
public:
    struct Median {
        double ms = 0;
        std::map<std::string, double> counters;
        int64_t repetitions = 0;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string &name = run.run_name.function_name;
            if (run.error_occurred) {
                m_errors[name] = run.error_message;
                continue;
            }
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name != "median")
                continue;
            Median &median = m_medians[name];
            median.ms = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
            median.repetitions = run.repetitions;
            for (const auto &[counter, value] : run.counters)
                median.counters[counter] = value.value;
        }
    }

    // One line per figure whose two medians were measured.
    void printFigures() const
    {
        std::printf("\nOravik figures: ratios of medians, repetitions interleaved in random order\n");
        ratio("paper start: StartPaper + LoadPaper + sheet painted / same documents as plain QTextDocuments",
              names::paperStart, names::paperPlain, 1.3);
        ratio("program start, no sound device: penexam / bare Qt window, start until painted",
              names::startPenexamQuiet, names::startBareQuiet, 2.0);
        ratio("program start, with a sound device: penexam / bare Qt window, start until painted",
              names::startPenexamSound, names::startBareSound, 2.0);
        ratio("stored answer: a chosen letter stored / raw SQLite update and commit, same file", names::storedAnswer,
              names::rawUpdate, 1.5);
        memory();
        std::printf("  (also) paper layout alone: LoadPaper / plain QTextDocuments:");
        pair(names::paperLayout, names::paperPlain);
        std::printf("  (also) with 10,000 written attempts:");
        single("the repeat draw's look-up of the latest attempt", names::latestAttempt);
        single("the practice log opened until painted", names::practiceLog);
        std::printf("\n");
    }

private:
    bool missing(const std::string &name) const
    {
        if (m_medians.count(name))
            return false;
        const auto error = m_errors.find(name);
        if (error == m_errors.end())
            std::printf("  not run: %s\n", name.c_str());
        else
            std::printf("  failed: %s: %s\n", name.c_str(), error->second.c_str());
        return true;
    }

    void ratio(const char *title, const std::string &subject, const std::string &baseline, double goal) const
    {
        std::printf("%s\n", title);
        if (missing(subject) || missing(baseline))
            return;
        const Median &s = m_medians.at(subject);
        const Median &b = m_medians.at(baseline);
        std::printf("  %.2f x   (%.1f ms / %.1f ms, %lld repetitions; goal at most %.1f x)\n", s.ms / b.ms, s.ms,
                    b.ms, static_cast<long long>(s.repetitions), goal);
    }

    void pair(const std::string &subject, const std::string &baseline) const
    {
        if (!m_medians.count(subject) || !m_medians.count(baseline)) {
            std::printf(" not measured\n");
            return;
        }
        const Median &s = m_medians.at(subject);
        const Median &b = m_medians.at(baseline);
        std::printf(" %.2f x (%.1f ms / %.1f ms)\n", s.ms / b.ms, s.ms, b.ms);
    }

    void single(const char *title, const std::string &name) const
    {
        if (m_medians.count(name))
            std::printf(" %s %.2f ms;", title, m_medians.at(name).ms);
    }

    void memory() const
    {
        std::printf("peak memory with a paper and its commentary shown / the %.0f MB limit\n", memoryLimitMB);
        if (missing(names::peakMemory))
            return;
        const Median &m = m_medians.at(names::peakMemory);
        const double peak = m.counters.count(peakCounter) ? m.counters.at(peakCounter) : 0;
        std::printf("  %.2f x   (%.0f MB of %.0f MB, %lld runs; goal at most 1 x)\n", peak / memoryLimitMB, peak,
                    memoryLimitMB, static_cast<long long>(m.repetitions));
        if (m.counters.count(firstPaperCounter))
            std::printf("  (also) the first paper after launch took %.0f ms in those runs\n",
                        m.counters.at(firstPaperCounter));
    }

    std::map<std::string, Median> m_medians;
    std::map<std::string, std::string> m_errors;
};

} // namespace
} // namespace bench

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], bench::peakMemoryChildFlag) == 0)
            return bench::peakMemoryChild(argc, argv);
    }
    // The programs under test use the display the benchmark has; without one,
    // everything is drawn offscreen, the baselines too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    platform::installFontSubstitutes();

    std::vector<char *> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=31";
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    char aggregates[] = "--benchmark_report_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleaved, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    bench::FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printFigures();
    benchmark::Shutdown();
    return 0;
}
