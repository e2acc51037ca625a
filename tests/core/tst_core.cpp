// Paths, the event guard and the message service.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "tests/support/scripted_messages.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace platform;
using testing_support::ScriptedMessages;

class tst_core : public QObject {
    Q_OBJECT
private slots:
    void nativePath_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("windowsPath");
        QTest::addColumn<QString>("expected");
        QTest::newRow("candidate folder") << "/p" << "c:\\wExam\\84233633" << "/p/drive_c/wExam/84233633";
        QTest::newRow("capital drive") << "/p/" << "C:\\cmd_exe.bat" << "/p/drive_c/cmd_exe.bat";
        QTest::newRow("program folder") << "/p" << "/opt/oravik\\Picture\\x-1.bmp" << "/opt/oravik/Picture/x-1.bmp";
        QTest::newRow("program in root") << "/p" << "\\Picture\\" << "/Picture/";
        QTest::newRow("other drive untouched") << "/p" << "d:\\x" << "d:/x";
    }
    void nativePath()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, windowsPath);
        QFETCH(QString, expected);
        qputenv("WINEPREFIX", prefix.toUtf8());
        QCOMPARE(platform::nativePath(windowsPath), expected);
        qunsetenv("WINEPREFIX");
    }

    void driveCDefaultsToHomeWine()
    {
        qunsetenv("WINEPREFIX");
        QCOMPARE(driveC(), QDir::homePath() + "/.wine/drive_c");
    }

    void programFolderHasNoClosingSeparator()
    {
        const QString folder = programFolder();
        QVERIFY(!folder.endsWith('/'));
        QCOMPARE(folder, QCoreApplication::applicationDirPath());
    }

    void guardShowsErrorAndStopsLaterSteps()
    {
        ScriptedMessages boxes;
        setApplicationTitle("Oravik");
        int steps = 0;
        const bool done = guard([&] {
            ++steps;
            raise("disk full");
            ++steps;
        });
        QVERIFY(!done);
        QCOMPARE(steps, 1);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown()[0].text, QString("disk full"));
        QCOMPARE(boxes.shown()[0].caption, QString("Oravik"));
        QCOMPARE(boxes.shown()[0].icon, MsgIcon::Error);
    }

    void exceptionInTimerHandlerEndsOnlyThatEvent()
    {
        ScriptedMessages boxes;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&] {
            if (++ticks == 1)
                raise("first tick fails");
        });
        timer.start();
        QTRY_VERIFY(ticks >= 3);
        QCOMPARE(boxes.texts(), QStringList{"first tick fails"});
    }

    void imageLoadFailureKeepsPicture()
    {
        ScriptedMessages boxes;
        QTemporaryDir dir;
        QPixmap red(4, 3);
        red.fill(Qt::red);
        QVERIFY(red.save(dir.filePath("a.bmp")));
        Image image;
        image.setAutoSize(true);
        image.loadFromFile(dir.filePath("a.bmp"));
        QCOMPARE(image.size(), QSize(4, 3));
        QVERIFY_THROWS_EXCEPTION(Error, image.loadFromFile(dir.filePath("missing.bmp")));
        QCOMPARE(image.kind(), Image::Kind::Bitmap);
        QCOMPARE(image.pixmap().size(), QSize(4, 3));
    }
};

int main(int argc, char **argv)
{
    platform::Application app(argc, argv);
    tst_core test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_core.moc"
