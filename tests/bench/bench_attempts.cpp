// Reading a long history: a copy of the delivered bank with 10,000 written
// attempts, on which the repeat draw looks up the latest attempt and the
// practice log is opened until it has been painted. Printed as times beside
// the figures (there is no baseline to hold them to).

#include "bank/DM.h"
#include "bank/pub_Function.h"
#include "platform/core/guard.h"
#include "tests/bench/bench_support.h"
#include "tests/support/program_folder.h"
#include "written/pas_form_Log.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace bench {
namespace {

constexpr int kAttempts = 10000;

// The bank with the long history; the forms use it while a benchmark runs.
class LongHistory {
public:
    static LongHistory &get()
    {
        static LongHistory history;
        return history;
    }

    // Points the data module at the long history until it goes.
    class InUse {
    public:
        InUse() : m_saved(DM_Exam->conn->connectionString())
        {
            DM_Exam->conn->setConnectionString(BankConnectionString(get().m_folder.path()));
        }
        ~InUse() { DM_Exam->conn->setConnectionString(m_saved); }

    private:
        QString m_saved;
    };

private:
    LongHistory()
    {
        PenexamForms::get();
        if (!m_folder.isValid())
            throw std::runtime_error("cannot make the long history's folder");
        // Written and operation attempts alternate, as two programs on one bank
        // would leave them; every written one on a paper of the bank.
        QString sql = QStringLiteral("begin;");
        for (int i = 0; i < kAttempts; ++i) {
            sql += QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise,Exam_StartTime,"
                                  "Exam_Score,Exam_HandOFF) values('BS0%1','01','0%2','2026-07-08 09:%3:00',%4,1);")
                       .arg(i % 4 + 1)
                       .arg(i % 2 + 1)
                       .arg(i % 60, 2, 10, QLatin1Char('0'))
                       .arg(i % 101);
            if (i % 10 == 0)
                sql += QStringLiteral("insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('SJ1','02','01');");
        }
        sql += QStringLiteral("commit;");
        QString error;
        if (!m_folder.exec(sql, &error))
            throw std::runtime_error(error.toStdString());
    }

    testing_support::TempProgramFolder m_folder;
};

// The repeat draw's look-up, as the launcher makes it: the latest written
// attempt and its paper code.
void latestAttempt(benchmark::State &state)
{
    try {
        LongHistory::get();
        LongHistory::InUse inUse;
        // The connection opens again on the other file before the timing.
        OpenQuery(DM_Exam->qryRead, QStringLiteral("select count(*) from tbl_ExamInfo"));
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            platform::guard([] {
                OpenFirstRecord(DM_Exam->qryRead,
                                QStringLiteral("select * from tbl_ExamMain Where Exam_Type='01' order by Exam_ID Desc"));
                benchmark::DoNotOptimize(DM_Exam->qryRead->field(1).asString());
            });
            state.SetIterationTime(secondsSince(start));
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// The practice log opened on the long history, until it has been painted.
void practiceLog(benchmark::State &state)
{
    try {
        LongHistory::get();
        LongHistory::InUse inUse;
        OpenQuery(DM_Exam->qryRead, QStringLiteral("select count(*) from tbl_ExamInfo"));
        for (auto _ : state) {
            PaintWaiter painted(form_Log);
            const Clock::time_point start = Clock::now();
            platform::guard([] {
                form_Log->RefreshList();
                form_Log->SetRole(Tform_Log::Role::PracticeLog);
                form_Log->show();
            });
            painted.wait();
            state.SetIterationTime(secondsSince(start));
            form_Log->hide();
            settle(20);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

const bool registered = [] {
    benchmark::RegisterBenchmark(names::latestAttempt.c_str(), latestAttempt)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(names::practiceLog.c_str(), practiceLog)
        ->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace bench
