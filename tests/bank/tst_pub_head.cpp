// The shared globals as a fresh program sees them, the score bands and the
// title and paths that InitGlobals fills. The constants' values are checked where they
// are shown or used: the candidate's number and name by the login and title
// bar tests, the captions by the sheet's, the skin stems by the image
// button's, the separators by the commentary's.
#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>

namespace {

// A fresh program, the test program started again with this argument: it
// makes its data module, gives it a bank that holds papers and attempts, and
// writes how many of the bank's rows its current attempt, paper code and drawn
// paper name, as "attempts papers drawn".
const char *const kFreshProgram = "fresh-program";

int freshProgram(int argc, char **argv)
{
    platform::Application app(argc, argv);
    testing_support::ScriptedMessages boxes; // the module finds no bank beside the program
    new TDM_Exam({});
    testing_support::TempProgramFolder folder;
    if (!folder.isValid())
        return 1;
    folder.apply();
    if (!folder.exec(QStringLiteral(
            "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('P1','甲','01'),('P2','乙','02');"
            "insert into tbl_ExamMain(Exam_Code,Exam_Type,Exam_Execise) values('P1','01','01'),('P2','02','01');")))
        return 1;
    using testing_support::dbValue;
    const int attempts = dbValue(QStringLiteral("select count(*) from tbl_ExamMain where Exam_ID=?"), {gExamID}).toInt();
    const int papers = dbValue(QStringLiteral("select count(*) from tbl_ExamInfo where Exam_ID=?"), {gExamCode}).toInt();
    // A draw numbers the papers from 1.
    const int drawn =
        dbValue(QStringLiteral("select ? between 1 and (select count(*) from tbl_ExamInfo)"), {gPaperNo}).toInt();
    std::printf("%d %d %d\n", attempts, papers, drawn);
    delete DM_Exam;
    return 0;
}

} // namespace

class tst_pub_head : public QObject {
    Q_OBJECT
private slots:
    void init();
    void freshProgramHasNoCurrentAttempt();
    void scoreBands_data();
    void scoreBands();
    void initGlobals();
};

// Each case starts from the globals of a program that has just started.
void tst_pub_head::init()
{
    gAppPath.clear();
    gStudentPath.clear();
    gPicturePath.clear();
    gExamCode.clear();
    gPaperNo = 0;
    gExamID = 0;
    gLoginPaperCount = 0;
    platform::setApplicationTitle(QString());
}

// Until a program starts, resumes or views an attempt, its current attempt is
// none of the bank's: no attempt row, no paper and no drawn paper is named by
// it, whatever the bank holds. A fresh process of its own shows it.
void tst_pub_head::freshProgramHasNoCurrentAttempt()
{
    QProcess program;
    program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFreshProgram)});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("0 0 0"));
}

void tst_pub_head::scoreBands_data()
{
    QTest::addColumn<QList<int>>("bounds");
    QTest::addColumn<QList<int>>("points");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("score");
    const QList<int> choiceBounds(std::begin(cChoiceScoreBounds), std::end(cChoiceScoreBounds));
    const QList<int> choicePoints(std::begin(cChoiceScorePoints), std::end(cChoiceScorePoints));
    const QList<int> blankBounds(std::begin(cBlankScoreBounds), std::end(cBlankScoreBounds));
    const QList<int> blankPoints(std::begin(cBlankScorePoints), std::end(cBlankScorePoints));
    QCOMPARE(choiceBounds, QList<int>({35, 55}));
    QCOMPARE(choicePoints, QList<int>({2, 2}));
    QCOMPARE(blankBounds, QList<int>({15}));
    QCOMPARE(blankPoints, QList<int>({2}));
    QTest::newRow("choice 1") << choiceBounds << choicePoints << 1 << 2;
    QTest::newRow("choice 35") << choiceBounds << choicePoints << 35 << 2;
    QTest::newRow("choice 36, second band") << choiceBounds << choicePoints << 36 << 2;
    QTest::newRow("choice 55") << choiceBounds << choicePoints << 55 << 2;
    QTest::newRow("choice 56, beyond") << choiceBounds << choicePoints << 56 << 0;
    QTest::newRow("blank 1") << blankBounds << blankPoints << 1 << 2;
    QTest::newRow("blank 15") << blankBounds << blankPoints << 15 << 2;
    QTest::newRow("blank 16, beyond") << blankBounds << blankPoints << 16 << 0;
    // Bands that differ show that the first band whose bound reaches the item counts.
    QTest::newRow("own bands, first") << QList<int>{3, 5} << QList<int>{1, 4} << 3 << 1;
    QTest::newRow("own bands, second") << QList<int>{3, 5} << QList<int>{1, 4} << 4 << 4;
    QTest::newRow("own bands, beyond") << QList<int>{3, 5} << QList<int>{1, 4} << 6 << 0;
    QTest::newRow("no bands") << QList<int>{} << QList<int>{} << 1 << 0;
}

void tst_pub_head::scoreBands()
{
    QFETCH(QList<int>, bounds);
    QFETCH(QList<int>, points);
    QFETCH(int, item);
    QFETCH(int, score);
    QCOMPARE(ScoreOfItem(item, std::span<const int>(bounds.data(), bounds.size()),
                        std::span<const int>(points.data(), points.size())),
             score);
}

void tst_pub_head::initGlobals()
{
    gExamID = 7; // InitGlobals touches only the title and the paths
    for (int run = 0; run < 2; ++run) { // repeating it sets the same values
        InitGlobals();
        QCOMPARE(platform::applicationTitle(), QStringLiteral("Oravik"));
        QCOMPARE(gStudentPath, QStringLiteral("c:\\wExam\\84233633"));
        QCOMPARE(gAppPath, QCoreApplication::applicationDirPath());
        QVERIFY(!gAppPath.endsWith(QLatin1Char('/')) && !gAppPath.endsWith(QLatin1Char('\\')));
        QCOMPARE(gPicturePath, gAppPath + QStringLiteral("\\Picture\\"));
        QCOMPARE(platform::nativePath(gPicturePath), QCoreApplication::applicationDirPath() + QStringLiteral("/Picture/"));
    }
    QCOMPARE(gExamID, 7);
}

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kFreshProgram) == 0)
        return freshProgram(argc, argv);
    return testing_support::runTests<tst_pub_head>(argc, argv);
}

#include "tst_pub_head.moc"
