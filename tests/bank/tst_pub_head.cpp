// The shared globals as a program starts, the score bands and the title and
// paths that InitGlobals fills. The constants' values are checked where they
// are shown or used: the candidate's number and name by the login and title
// bar tests, the captions by the sheet's, the skin stems by the image
// button's, the separators by the commentary's.
#include "bank/pub_head.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "tests/support/test_main.h"

#include <QCoreApplication>
#include <QTest>

class tst_pub_head : public QObject {
    Q_OBJECT
private slots:
    void globalsStartEmpty();
    void scoreBands_data();
    void scoreBands();
    void initGlobals();
};

void tst_pub_head::globalsStartEmpty()
{
    QVERIFY(gAppPath.isEmpty());
    QVERIFY(gStudentPath.isEmpty());
    QVERIFY(gPicturePath.isEmpty());
    QVERIFY(gExamCode.isEmpty());
    QCOMPARE(gPaperNo, 0);
    QCOMPARE(gExamID, 0);
    QCOMPARE(gLoginPaperCount, 0);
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

ORAVIK_TEST_MAIN(tst_pub_head)

#include "tst_pub_head.moc"
