// What sets penexam apart in the code both programs share: its data module
// holds the written attempt's blank rows open; its main window has the review
// module, the written test's banner, help pages and exam text, and the start
// image "开始笔试".
#pragma once

#include "shell/program.h"

inline ProgramProfile PenexamProfile()
{
    return {
        .dataModule = {.blankRowsQuery = true},
        .mainWindow = {.reviewModule = true,
                       .banner = QStringLiteral("banner_bs.bmp"),
                       .helpFolder = QStringLiteral("\\help\\bs\\"),
                       .examText = QStringLiteral("用鼠标左键单击“开始笔试”按钮即可进行笔试模拟考试！"),
                       .examStartStem = QStringLiteral("开始笔试"),
                       .setsGlobals = false},
    };
}
