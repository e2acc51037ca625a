// The creation list of a program's forms: steps run in the list's order whatever
// order a caller names them in, a failing step shows the error box and the
// others still run, and freeing goes in the reverse order, clearing each global
// before its object goes and never freeing one twice.
#include "platform/core/error.h"
#include "shell/creation_steps.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QApplication>
#include <QTest>

namespace {

// The log of what was made and freed: "+a" made, "-a" freed, "-a!" freed while
// its global still pointed at it.
QStringList events;

struct Piece;
Piece *gA = nullptr;
Piece *gB = nullptr;
Piece *gC = nullptr;
Piece *gD = nullptr;
bool gBFails = false;

struct Piece {
    Piece(QString name, Piece *&global) : name(std::move(name)), global(global)
    {
        if (this->name == QLatin1String("b") && gBFails)
            platform::raise(QStringLiteral("b 不能创建。"));
        events << QLatin1Char('+') + this->name;
    }
    ~Piece()
    {
        events << QLatin1Char('-') + name + (global == this ? QStringLiteral("!") : QString());
        if (global == this)
            global = nullptr;
    }
    QString name;
    Piece *&global;
};

CreationList pieces()
{
    auto step = [](const char *name, Piece *&global) {
        return creationStep<Piece>(QString::fromLatin1(name), global,
                                   [name, &global] { return new Piece(QString::fromLatin1(name), global); });
    };
    return CreationList({step("a", gA), step("b", gB), step("c", gC), step("d", gD)});
}

} // namespace

class tst_creation_steps : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void createAndFree_data();
    void createAndFree();
    void failingStepShowsErrorAndOthersRun();
    void formGoneBeforeTheListIsNotFreedAgain();
    void withoutMainWindowAllRunAtStart();
};

void tst_creation_steps::init()
{
    events.clear();
    gBFails = false;
}

void tst_creation_steps::cleanup()
{
    pieces().free();
    QVERIFY(!gA && !gB && !gC && !gD);
}

void tst_creation_steps::createAndFree_data()
{
    // The calls, in order: "from:x" is createFrom(x), anything else create() of
    // the comma-separated names.
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QStringList>("expected"); // events of the calls and then of free()

    QTest::newRow("all from the first") << QStringList{"from:a"} << true
                                        << QStringList{"+a", "+b", "+c", "+d", "-d", "-c", "-b", "-a"};
    QTest::newRow("named out of order run in the list's order")
        << QStringList{"d,a"} << true << QStringList{"+a", "+d", "-d", "-a"};
    QTest::newRow("the first, then the rest after it")
        << QStringList{"a", "from:b"} << true << QStringList{"+a", "+b", "+c", "+d", "-d", "-c", "-b", "-a"};
    QTest::newRow("a part, then the list after the part")
        << QStringList{"b", "from:c"} << true << QStringList{"+b", "+c", "+d", "-d", "-c", "-b"};
    QTest::newRow("a name no step has makes nothing") << QStringList{"a,x"} << false << QStringList{};
    QTest::newRow("no names make nothing") << QStringList{""} << false << QStringList{};
    QTest::newRow("from a name no step has makes nothing") << QStringList{"from:x"} << false << QStringList{};
}

void tst_creation_steps::createAndFree()
{
    QFETCH(QStringList, calls);
    QFETCH(bool, ok);
    QFETCH(QStringList, expected);
    testing_support::ScriptedMessages boxes;

    const CreationList list = pieces();
    QCOMPARE(list.names(), (QStringList{"a", "b", "c", "d"}));
    bool result = true;
    for (const QString &call : calls) {
        if (call.startsWith(QLatin1String("from:")))
            result = list.createFrom(call.mid(5)) && result;
        else
            result = list.create(call.split(QLatin1Char(','), Qt::SkipEmptyParts)) && result;
    }
    QCOMPARE(result, ok);
    list.free();
    // Every global was cleared before its object went.
    QCOMPARE(events, expected);
    QVERIFY(boxes.shown().isEmpty());
}

void tst_creation_steps::failingStepShowsErrorAndOthersRun()
{
    testing_support::ScriptedMessages boxes;
    gBFails = true;
    QVERIFY(!pieces().createFrom(QStringLiteral("a")));
    QCOMPARE(events, (QStringList{"+a", "+c", "+d"}));
    QCOMPARE(boxes.shown().size(), 1);
    QCOMPARE(boxes.shown().first().icon, platform::MsgIcon::Error);
    QVERIFY(boxes.shown().first().text.contains(QStringLiteral("b 不能创建。")));
    QVERIFY(gA && !gB && gC && gD);
    pieces().free();
    QCOMPARE(events, (QStringList{"+a", "+c", "+d", "-d", "-c", "-a"}));
}

// A form taken down with another (a child window goes with its parent) has
// cleared its global: the list does not free it again.
void tst_creation_steps::formGoneBeforeTheListIsNotFreedAgain()
{
    QVERIFY(pieces().create({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    delete gB;
    QVERIFY(!gB);
    pieces().free();
    QCOMPARE(events, (QStringList{"+a", "+b", "+c", "-b!", "-c", "-a"}));
}

void tst_creation_steps::withoutMainWindowAllRunAtStart()
{
    pieces().createAtStart(2);
    QCOMPARE(events, (QStringList{"+a", "+b", "+c", "+d"}));
}

ORAVIK_TEST_MAIN(tst_creation_steps)

#include "tst_creation_steps.moc"
