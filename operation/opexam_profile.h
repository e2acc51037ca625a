// What sets opexam apart in the code both programs share: its data module has
// no query for a written attempt's blank rows; its main window has no review
// module, the operation test's banner, help pages and exam text, the start
// image "登陆", and sets the title and the paths again when it is created.
#pragma once

#include "shell/program.h"

inline ProgramProfile OpexamProfile()
{
    return {
        .dataModule = {.blankRowsQuery = false},
        .mainWindow = {.reviewModule = false,
                       .banner = QStringLiteral("banner_sj.bmp"),
                       .helpFolder = QStringLiteral("\\help\\sj\\"),
                       .examText = QStringLiteral("用鼠标左键单击“登录”按钮即可进行上机模拟考试！"),
                       .examStartStem = QStringLiteral("登陆"),
                       .setsGlobals = true},
    };
}
