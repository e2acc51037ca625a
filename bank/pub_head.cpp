// The shared globals and InitGlobals; the one stem that differs between the two
// programs (the exam module's start image) is set by the program's main window.
#include "bank/pub_head.h"

#include "platform/core/messages.h"
#include "platform/core/paths.h"

#include <algorithm>

namespace {
// The writable array behind the read-only cImageNames reference, so SetExamStartStem can change
// entry 10 while other code only reads.
QString imageNames[25] = {
    QString(),
    QStringLiteral("练习模式"),
    QStringLiteral("考试模式"),
    QStringLiteral("温故知新"),
    QStringLiteral("使用手册"),
    QStringLiteral("联系我们"),
    QStringLiteral("退出系统"),
    QStringLiteral("固定抽题"),
    QStringLiteral("随机抽题"),
    QStringLiteral("重复抽题"),
    QString(), // the program's own: SetExamStartStem
    QStringLiteral("背景音乐"),
    QStringLiteral("确定"),
    QStringLiteral("取消"),
    QStringLiteral("练习日志"),
    QStringLiteral("恢复现场"),
    QStringLiteral("错题回顾"),
    QStringLiteral("播放"),
    QStringLiteral("暂停"),
    QStringLiteral("停止"),
    QStringLiteral("全屏"),
    QStringLiteral("返回"),
    QStringLiteral("最小化"),
    QStringLiteral("关闭"),
    QStringLiteral("A返回"),
};
} // namespace

const QString (&cImageNames)[25] = imageNames;

QString gAppPath;
QString gStudentPath;
QString gPicturePath;
int gPaperNo = 0;
int gExamID = 0;
QString gExamCode;
int gLoginPaperCount = 0;

void InitGlobals()
{
    platform::setApplicationTitle(cAppTitle);
    // A fixed folder built from cStudentNo; it does not depend on where the program is installed.
    gStudentPath = QStringLiteral("c:\\wExam\\") + cStudentNo;
    gAppPath = platform::programFolder();
    // Built from gAppPath, so this line must come after the one above.
    gPicturePath = gAppPath + QStringLiteral("\\Picture\\");
}

void SetExamStartStem(const QString &stem)
{
    // Whatever cImageNames[10] reads changes with this assignment, because both names refer to the
    // same array.
    imageNames[10] = stem;
}

int ScoreOfItem(int item, std::span<const int> bounds, std::span<const int> points)
{
    // Bands pair bounds with points up to the shorter span, so empty spans give 0. With bounds
    // {35, 55} and points {2, 2}, item 40 passes 35, stops at 55 and earns 2; item 60 passes both
    // and earns 0.
    const size_t bands = std::min(bounds.size(), points.size());
    for (size_t k = 0; k < bands; ++k) {
        if (bounds[k] >= item)
            return points[k];
    }
    return 0;
}
