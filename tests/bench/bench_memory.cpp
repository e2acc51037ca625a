// Peak memory: a child process of this benchmark makes penexam's forms as the
// program does (with its music when there is a sound device), starts the
// bank's first written paper, shows it and its whole commentary, and reports
// its peak resident size (VmHWM); the figure is that peak against the limit.
// The child also reports how long its first paper took to start.

#include "tests/bench/bench_support.h"
#include "tests/support/sound_server.h"

#include "written/pas_form_bs.h"
#include "written/pas_form_bsAnaly.h"

#include <QFile>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {

namespace {

// The process's peak resident size in KiB, as the system keeps it.
double peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read /proc/self/status");
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble();
    }
    throw std::runtime_error("no VmHWM in /proc/self/status");
}

} // namespace

int peakMemoryChild(int argc, char **argv)
{
    return runAsProgram(argc, argv, [] {
        PenexamForms &forms = PenexamForms::get(true, false);
        ChildFigures figures;
        figures["first_paper"] = forms.startPaper();
        PaintWaiter commentary(Form_bsAnaly);
        Form_bs->SpeedButton_Analy->click();
        if (!commentary.wait())
            throw std::runtime_error("the commentary was not painted");
        settle(200);
        figures["peak_kib"] = peakResidentKiB();
        return figures;
    });
}

namespace {

void peakMemory(benchmark::State &state)
{
    try {
        const QProcessEnvironment env = childEnvironment(soundServer() != nullptr);
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            const ChildFigures figures =
                runInFolder(benchProgram(), {QString::fromLatin1(peakMemoryChildFlag)}, env);
            state.SetIterationTime(secondsSince(start));
            state.counters[counters::peak] = figures.value("peak_kib") / 1024.0;
            state.counters[counters::firstPaper] = figures.value("first_paper") * 1e3;
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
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
