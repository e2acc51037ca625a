// Program start: the real penexam executable started as a process, from the
// moment it is started until its main window has been painted, against the
// bare window program built beside this benchmark (one 800 x 600 frameless
// window, the same compiler flags), each with and without a sound device.
// Both report their first paint through the start probe (ORAVIK_START_PROBE).

#include "tests/bench/bench_support.h"
#include "tests/support/sound_server.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {
namespace {

// Seconds from the start of the process to its first paint on screen.
double startUntilPainted(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(program);
    const auto start = Clock::now();
    process.start();
    QByteArray output;
    while (!output.contains('\n') && process.waitForReadyRead(30000))
        output += process.readAllStandardOutput();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    output += process.readAllStandardOutput();
    const QList<QByteArray> words = output.simplified().split(' ');
    const qsizetype at = words.indexOf("painted");
    if (at < 0 || at + 1 >= words.size())
        throw std::runtime_error(program.toStdString() + " reported no paint: " + output.toStdString());
    const std::chrono::nanoseconds painted(words[at + 1].toLongLong());
    return std::chrono::duration<double>(painted - start.time_since_epoch()).count();
}

// The children's environment: the probe on, drive C in a folder of its own,
// and the given sound server (or one that does not exist).
QProcessEnvironment startEnvironment(bool sound)
{
    static QTemporaryDir wine;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORAVIK_START_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("WINEPREFIX"), wine.path());
    if (sound) {
        testing_support::SoundServer *server = soundServer();
        if (!server)
            throw std::runtime_error("PulseAudio could not be started for a sound device");
        env.insert(QStringLiteral("PULSE_SERVER"), server->address());
    } else {
        env.insert(QStringLiteral("PULSE_SERVER"), wine.filePath(QStringLiteral("no-sound-server")));
    }
    return env;
}

void programStart(benchmark::State &state, const QString &program, bool sound)
{
    try {
        const QProcessEnvironment env = startEnvironment(sound);
        for (auto _ : state)
            state.SetIterationTime(startUntilPainted(program, env));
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
