// The stored-answer figure, measured inside this process on penexam's forms
// over a copy of the delivered bank on disk: a letter chosen on the answer
// sheet, stored at once, against one raw SQLite update of the same row with
// its commit, on the same file.

#include "platform/controls/radio_group.h"
#include "platform/core/guard.h"
#include "tests/bench/bench_support.h"
#include "written/pas_form_bs.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace bench {
namespace {

// The forms, or null after marking the benchmark failed.
PenexamForms *formsFor(benchmark::State &state)
{
    try {
        return &PenexamForms::get();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// A letter chosen in the next group of the sheet, alternating A and B so that
// every store changes its row: the group's click stores it at once.
void storedAnswer(benchmark::State &state)
{
    if (!formsFor(state))
        return;
    static int n = 0;
    for (auto _ : state) {
        platform::RadioGroup *group = Form_bs->FChoiceGroups[n];
        const int letter = group->itemIndex() == 0 ? 1 : 0;
        const Clock::time_point start = Clock::now();
        platform::guard([&] { group->setItemIndex(letter); });
        state.SetIterationTime(secondsSince(start));
        n = (n + 1) % int(Form_bs->FChoiceGroups.size());
        QCoreApplication::processEvents();
    }
}

// Rows of the same kind changed by one update each in SQLite's own autocommit:
// one transaction with its commit, on the same file, with SQLite's defaults.
// The update always writes the other letter: an update that leaves a row as it
// was writes nothing to the disk, and would make the baseline a no-op. The
// connection stays open from one repetition to the next, as the program's does.
class RawConnection {
public:
    RawConnection(const QString &file, int examID) : m_examID(examID)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(m_db,
                               "update tbl_ExamQuestion set Exam_userAnswer="
                               "case Exam_userAnswer when 'A' then 'B' else 'A' end"
                               " where Exam_ID=?1 and Exam_qNo=?2 and Exam_Qtype='01'",
                               -1, &m_update, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawConnection()
    {
        sqlite3_finalize(m_update);
        sqlite3_close(m_db);
    }
    const char *error() const { return m_update ? nullptr : sqlite3_errmsg(m_db); }

    // Stores the next row's other letter; returns SQLite's result.
    int storeNext()
    {
        sqlite3_bind_int(m_update, 1, m_examID);
        sqlite3_bind_int(m_update, 2, m_n + 1);
        const int rc = sqlite3_step(m_update);
        sqlite3_reset(m_update);
        m_n = (m_n + 1) % 35;
        return rc;
    }
    const char *message() const { return sqlite3_errmsg(m_db); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_update = nullptr;
    int m_examID;
    int m_n = 0;
};

void rawUpdate(benchmark::State &state)
{
    PenexamForms *forms = formsFor(state);
    if (!forms)
        return;
    static RawConnection raw(forms->bankFile(), forms->rawExamID);
    if (raw.error()) {
        state.SkipWithError(raw.error());
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int rc = raw.storeNext();
        state.SetIterationTime(secondsSince(start));
        if (rc != SQLITE_DONE) {
            state.SkipWithError(raw.message());
            break;
        }
    }
}

const bool registered = [] {
    // One store per repetition, so that the medians are of single events,
    // interleaved one by one; a store waits for the disk, whose delays vary
    // most, so it gets many more repetitions than the other figures.
    using Function = void (*)(benchmark::State &);
    for (const auto &[name, function] : {std::pair<const std::string *, Function>{&names::storedAnswer, storedAnswer},
                                         std::pair<const std::string *, Function>{&names::rawUpdate, rawUpdate}})
        benchmark::RegisterBenchmark(name->c_str(), function)
            ->Iterations(1)
            ->Repetitions(301)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace bench
