// opexam's first practice start in a fresh process against its floor: both
// children of oravik_bench_opexam (opexam_child.cpp), interleaved.
#include "tests/bench/bench_support.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace bench {
namespace {

void practice(benchmark::State &state, const char *flag)
{
    try {
        const QProcessEnvironment env = childEnvironment(false);
        for (auto _ : state)
            state.SetIterationTime(
                runInFolder(QStringLiteral(ORAVIK_BENCH_OPEXAM), {QString::fromLatin1(flag)}, env).value("practice"));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

const bool registered = [] {
    for (const auto &[name, flag] : {std::pair{&names::practiceStart, "--practice"},
                                     std::pair{&names::practiceFloor, "--floor"}})
        benchmark::RegisterBenchmark(name->c_str(), practice, flag)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace bench
