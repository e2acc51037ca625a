// The launchers' look-ups: the chooser's query, the draw's and the attempt
// table's, each read as the launchers read them.
#include "shell/launcher_papers.h"

#include "bank/DM.h"
#include "bank/draw_paper.h"
#include "bank/pub_Function.h"
#include "platform/core/error.h"
#include "platform/db/dataset.h"
#include "shell/paper_choice.h"

std::optional<LauncherPaper> ChoosePaper(const QString &Type)
{
    platform::db::Query *papers = fmPaperChoice->qry_Paper;
    OpenQuery(papers, QStringLiteral("select * from tbl_ExamInfo where Exam_Type=?"), {Type});
    // As the draw by the clock refuses: no paper, nothing to choose.
    if (papers->isEmpty())
        platform::raise(QStringLiteral("试题库中没有可以抽取的试卷！"));
    if (fmPaperChoice->exec() != 1)
        return std::nullopt;
    return LauncherPaper{papers->field(0).asString(), papers->fieldByName(QStringLiteral("Exam_Name")).asString(),
                         papers->recNo()};
}

LauncherPaper DrawPaper(const QString &Type)
{
    DrawPaperByClock(Type);
    platform::db::Query *drawn = DM_Exam->qryRead;
    return {drawn->field(0).asString(), drawn->fieldByName(QStringLiteral("Exam_Name")).asString(), drawn->recNo()};
}

std::optional<QString> LatestAttemptPaper(const QString &Type)
{
    OpenFirstRecord(DM_Exam->qryRead, QStringLiteral("select * from tbl_ExamMain Where Exam_Type=? order by Exam_ID Desc"),
                    {Type});
    if (DM_Exam->qryRead->isEmpty())
        return std::nullopt;
    // The paper code is the attempt's second column.
    return DM_Exam->qryRead->field(1).asString();
}

std::optional<QString> PaperName(const QString &Code, const QString &Type)
{
    OpenQuery(DM_Exam->qryRead, QStringLiteral("select Exam_Name from tbl_ExamInfo where Exam_ID=? and Exam_Type=?"),
              {Code, Type});
    if (DM_Exam->qryRead->isEmpty())
        return std::nullopt;
    return DM_Exam->qryRead->fieldByName(QStringLiteral("Exam_Name")).asString();
}
