// The constants and the run's global variables that both programs share: the
// application title, the simulated candidate, the skin bitmap stems, the written
// test's captions, separators and score bands, and the paths filled at start.
#pragma once

#include <QString>

#include <span>

// Constants, in declaration order.
inline const QString cCandidateNo = QStringLiteral("3405826437582643");
inline const QString cStudentNo = QStringLiteral("84233633");
inline const QString cCandidateName = QStringLiteral("模拟");
inline const QString cAppTitle = QStringLiteral("Oravik");

// File-name stems of the skin bitmaps, indexed by an image button's ImgIndex
// (1..24); entry 0 is unused and empty. Entry 10, the exam module's start
// image, is the running program's own: its main window names it
// (SetExamStartStem) before it loads any picture.
extern const QString (&cImageNames)[25];

inline const QString cChoiceCaption = QStringLiteral("一、选择题(每题2分，共70分)");
inline const QString cBlankCaption = QStringLiteral("二、填空题(每空2分，共30分)");
inline const QString cBlankSeparator = QStringLiteral("#");
inline const QString cAnswerSeparator = QStringLiteral("@");
inline constexpr int cChoiceScoreBounds[2] = {35, 55};
inline constexpr int cChoiceScorePoints[2] = {2, 2};
inline constexpr int cBlankScoreBounds[1] = {15};
inline constexpr int cBlankScorePoints[1] = {2};

// Global variables of the run (zero or empty at start).
extern QString gAppPath;     // the program's folder, without the closing backslash
extern QString gStudentPath; // the candidate folder "c:\wExam\84233633"
extern QString gPicturePath; // gAppPath + "\Picture\"
extern int gPaperNo;
extern int gExamID;
extern QString gExamCode;
extern int gLoginPaperCount;

// Sets the application title and the three paths; repeating it sets the same values.
void InitGlobals();

// Entry 10 of cImageNames: "开始笔试" in penexam, "登陆" in opexam.
void SetExamStartStem(const QString &stem);

// The points a right item earns: item is its 1-based number; the first band whose
// bound is at least item gives them. An item beyond every band earns nothing.
int ScoreOfItem(int item, std::span<const int> bounds, std::span<const int> points);
