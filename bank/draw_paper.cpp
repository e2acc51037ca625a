// The draw of a paper by the time of day: the record number comes from the
// hour, minute, second and millisecond read once from the shared clock.
#include "bank/draw_paper.h"

#include "bank/DM.h"
#include "bank/clock.h"
#include "bank/pub_Function.h"
#include "bank/pub_head.h"
#include "platform/core/error.h"

void DrawPaperByClock(const QString &Type)
{
    const QTime time = Now().time();
    OpenQuery(DM_Exam->qryRead, QStringLiteral("select * from tbl_ExamInfo where Exam_Type=?"), {Type});
    const int count = DM_Exam->qryRead->recordCount();
    if (count == 0)
        platform::raise(QStringLiteral("试题库中没有可以抽取的试卷！"));
    // The hour weighs the same as the minute, the second more than either.
    const qint64 seed = 100 * qint64(time.hour()) + 100 * qint64(time.minute())
                        + 1000 * qint64(time.second()) + time.msec();
    const int n = int(seed % count) + 1;
    gPaperNo = n;
    DM_Exam->qryRead->setRecNo(n);
}
