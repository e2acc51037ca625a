// Peak memory: a child process of this benchmark makes penexam's forms as the
// program does (with its music when there is a sound device), starts the
// bank's first written paper, shows it and its whole commentary, and reports
// its peak resident size; the figure is that peak against the 150 MB limit.
// The child also reports how long its first paper took to start.

#include "tests/bench/bench_support.h"
#include "tests/support/sound_server.h"

#include "platform/core/guard.h"
#include "platform/doc/rvstyle.h"
#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QToolButton>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

int peakMemoryChild(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();
    try {
        PenexamForms &forms = PenexamForms::get(true);
        forms.startPaper();
        PaintWaiter commentary(Form_bsAnaly);
        Form_bs->SpeedButton_Analy->click();
        if (!commentary.wait())
            throw std::runtime_error("the commentary was not painted");
        settle(200);
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak_kb %ld first_paper_ns %lld\n", usage.ru_maxrss,
                    static_cast<long long>(forms.firstStartSeconds * 1e9));
        std::fflush(stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The forms go with the process; their teardown is no part of the figure.
    std::_Exit(0);
}

namespace {

void peakMemory(benchmark::State &state)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (testing_support::SoundServer *server = soundServer())
        env.insert(QStringLiteral("PULSE_SERVER"), server->address());
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(peakMemoryChildFlag)});
        if (!child.waitForFinished(120000)) {
            child.kill();
            child.waitForFinished(5000);
        }
        const QList<QByteArray> words = child.readAllStandardOutput().simplified().split(' ');
        const qsizetype peak = words.indexOf("peak_kb");
        const qsizetype first = words.indexOf("first_paper_ns");
        if (child.exitCode() != 0 || peak < 0 || first < 0 || first + 1 >= words.size()) {
            state.SkipWithError(("the child failed: " + child.readAllStandardError()).constData());
            break;
        }
        state.SetIterationTime(secondsSince(start));
        state.counters[peakCounter] = words[peak + 1].toDouble() / 1024.0;
        state.counters[firstPaperCounter] = words[first + 1].toDouble() / 1e6;
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark(names::peakMemory.c_str(), peakMemory)
        ->Iterations(1)
        ->Repetitions(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace bench
