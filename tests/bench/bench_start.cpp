// Program start: the real penexam executable started as a process, from the
// moment it is started until it is ready for input, against the bare window
// program built beside this benchmark (one 800 x 600 frameless window, the
// same compiler flags), each with and without a sound device. Ready for input:
// the message loop answers every moment within 10 ms from then on, as a window
// manager's pings need it; both programs report it, and their first paint,
// through the start probe (ORAVIK_START_PROBE).

#include "tests/bench/bench_support.h"

#include <QFileInfo>
#include <QProcess>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {
namespace {

struct StartTimes {
    double painted = 0; // seconds from the start of the process
    double ready = 0;
};

StartTimes startUntilReady(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(program);
    const auto start = Clock::now();
    process.start();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    const QList<QByteArray> words = process.readAllStandardOutput().simplified().split(' ');
    auto at = [&](const char *name) {
        const qsizetype i = words.indexOf(name);
        if (i < 0 || i + 1 >= words.size())
            throw std::runtime_error(program.toStdString() + " reported no \"" + name + "\"");
        const std::chrono::nanoseconds t(words[i + 1].toLongLong());
        return std::chrono::duration<double>(t - start.time_since_epoch()).count();
    };
    return {at("painted"), at("ready")};
}

void programStart(benchmark::State &state, const QString &program, bool sound)
{
    try {
        QProcessEnvironment env = childEnvironment(sound);
        env.insert(QStringLiteral("ORAVIK_START_PROBE"), QStringLiteral("1"));
        for (auto _ : state) {
            const StartTimes times = startUntilReady(program, env);
            state.SetIterationTime(times.ready);
            state.counters[counters::painted] = times.painted * 1e3;
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

const bool registered = [] {
    // Another build's program folder can stand in, to compare two builds.
    const QString penexam = qEnvironmentVariable("ORAVIK_BENCH_PENEXAM", QStringLiteral(ORAVIK_BIN_DIR "/penexam"));
    const QString bare = QStringLiteral(ORAVIK_BARE_WINDOW);
    const struct {
        const std::string &name;
        QString program;
        bool sound;
    } starts[] = {{names::startPenexamQuiet, penexam, false},
                  {names::startBareQuiet, bare, false},
                  {names::startPenexamSound, penexam, true},
                  {names::startBareSound, bare, true}};
    for (const auto &start : starts) {
        benchmark::RegisterBenchmark(start.name.c_str(), programStart, start.program, start.sound)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
} // namespace bench
