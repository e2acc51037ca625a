// Paths, error texts, the event guard, the message service and the desktop the
// programs start on.
#include "platform/core/code_pages.h"
#include "platform/core/desktop.h"
#include "platform/core/error.h"
#include "platform/core/first_paint.h"
#include "platform/core/first_show.h"
#include "platform/core/guard.h"
#include "platform/core/idle_work.h"
#include "platform/core/image.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/core/whole_file.h"
#include "tests/support/environment.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"
#include "tests/support/waiting_pipe.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCodec>
#include <QTimer>
#include <QWidget>
#include <QImageReader>
#include <QtEndian>

#include <sys/stat.h>

#include <memory>
#include <new>
#include <stdexcept>

using namespace platform;
using testing_support::EnvironmentVariable;
using testing_support::ScriptedMessages;

namespace {

// A button's text as it reads, without its access key: "是(&Y)" reads "是".
QString reading(const QString &text)
{
    static const QRegularExpression accessKey(QStringLiteral("\\(&.\\)|&"));
    return QString(text).remove(accessKey);
}

void writeBitmap(const QString &file, QColor colour)
{
    QPixmap bitmap(4, 3);
    bitmap.fill(colour);
    QVERIFY(bitmap.save(file, "BMP"));
}

QColor colourOf(const QPixmap &bitmap)
{
    return bitmap.toImage().pixelColor(0, 0);
}

// A Windows bitmap of the given kind, its pixels a pattern of their place.
QByteArray bitmapFile(int width, int height, int bits, bool topDown, int cut = 0)
{
    const int stride = (width * bits / 8 + 3) / 4 * 4;
    QByteArray data(54 + stride * height, '\0');
    auto put32 = [&data](int at, qint32 v) { qToLittleEndian(v, data.data() + at); };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, qint32(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, topDown ? -height : height);
    data[26] = 1;
    data[28] = char(bits);
    put32(34, stride * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bits / 8; ++c)
                data[54 + y * stride + x * (bits / 8) + c] = char((x * 7 + y * 13 + c * 61) & 0xff);
    return data.left(data.size() - cut);
}

} // namespace

class tst_core : public QObject {
    Q_OBJECT
private slots:
    void cleanupTestCase()
    {
        if (m_xServer.state() != QProcess::NotRunning) {
            m_xServer.terminate();
            if (!m_xServer.waitForFinished(5000))
                m_xServer.kill();
        }
    }

    // Every message names a file in the form the programs show their own
    // paths in ("c:\wExam\84233633"), whatever form the path came in.
    void windowsPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("native, on drive C") << "/p/drive_c/wExam/84233633/proj1" << "c:\\wExam\\84233633\\proj1";
        QTest::newRow("Windows form stays") << "c:\\wExam\\84233633" << "c:\\wExam\\84233633";
        QTest::newRow("capital drive, closing backslash") << "C:\\wExam\\84233633\\" << "c:\\wExam\\84233633";
        QTest::newRow("drive C itself") << "/p/drive_c" << "c:\\";
        QTest::newRow("program folder and Windows tail")
            << "/opt/oravik\\help\\sj\\Help.chm" << "z:\\opt\\oravik\\help\\sj\\Help.chm";
        QTest::newRow("native, elsewhere") << "/opt/oravik/Question.mdb" << "z:\\opt\\oravik\\Question.mdb";
        QTest::newRow("beside drive_c, not in it") << "/p/drive_cx/a" << "z:\\p\\drive_cx\\a";
        QTest::newRow("other drive") << "d:\\x" << "d:\\x";
        QTest::newRow("empty") << "" << "";
    }
    void windowsPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        EnvironmentVariable prefix("WINEPREFIX");
        prefix.set("/p");
        QCOMPARE(platform::windowsPath(path), expected);
    }

    void fileErrorTextPutsTheSentenceFirst()
    {
        EnvironmentVariable prefix("WINEPREFIX");
        prefix.set("/p");
        QCOMPARE(fileErrorText(QStringLiteral("无法创建文件夹%1。"), "/p/drive_c/wExam/84233633", "Permission denied\n"),
                 QStringLiteral("无法创建文件夹“c:\\wExam\\84233633”。\nPermission denied"));
        QCOMPARE(fileErrorText(QStringLiteral("找不到文件%1。"), "/opt/a b.txt"), QStringLiteral("找不到文件“z:\\opt\\a b.txt”。"));
        const Error error = [] {
            try {
                raiseFileError(QStringLiteral("无法读取%1。"), "c:\\x", "detail");
            } catch (const Error &e) {
                return e;
            }
            return Error(QString());
        }();
        QCOMPARE(error.message(), QStringLiteral("无法读取“c:\\x”。\ndetail"));
    }

    // An exception that is not ours reaches the box as a Chinese sentence; the
    // library's words, where there are any, only after it.
    void guardSaysInChineseWhatFailed_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("out of memory") << 0 << QStringLiteral("内存不足，这一步操作没有完成。");
        QTest::newRow("standard exception")
            << 1 << QStringLiteral("程序内部出错，这一步操作没有完成。\nvector::_M_range_check");
        QTest::newRow("anything else") << 2 << QStringLiteral("程序内部出错，这一步操作没有完成。");
    }
    void guardSaysInChineseWhatFailed()
    {
        QFETCH(int, kind);
        QFETCH(QString, expected);
        ScriptedMessages boxes;
        QVERIFY(!guard([kind] {
            switch (kind) {
            case 0: throw std::bad_alloc();
            case 1: throw std::out_of_range("vector::_M_range_check");
            default: throw 42;
            }
        }));
        QCOMPARE(boxes.texts(), QStringList{expected});
    }

    // Qt's own texts are Chinese whatever the locale (the suite runs in C.UTF-8):
    // the real message service's standard buttons read so. The box is read and
    // answered from a timer while it runs its own loop.
    void standardButtonsReadChinese_data()
    {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<MsgResult>("result");
        QTest::newRow("OK") << MsgButtons::Ok << QStringList{"确定"} << 0 << MsgResult::Ok;
        QTest::newRow("Yes/No, yes") << MsgButtons::YesNo << QStringList{"是", "否"} << 0 << MsgResult::Yes;
        QTest::newRow("Yes/No, no") << MsgButtons::YesNo << QStringList{"是", "否"} << 1 << MsgResult::No;
        QTest::newRow("OK/Cancel") << MsgButtons::OkCancel << QStringList{"确定", "取消"} << 1 << MsgResult::Cancel;
    }
    void standardButtonsReadChinese()
    {
        QFETCH(MsgButtons, buttons);
        QFETCH(QStringList, texts);
        QFETCH(int, clicked);
        QFETCH(MsgResult, result);
        QStringList seen;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll.stop();
            QList<QAbstractButton *> found;
            for (const QMessageBox::StandardButton which :
                 {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) {
                if (QAbstractButton *button = box->button(which)) {
                    found.append(button);
                    seen.append(reading(button->text()));
                }
            }
            if (clicked < found.size())
                found[clicked]->click();
            else
                box->reject();
        });
        poll.start();
        // Never block the suite: whatever is still open after five seconds closes.
        QTimer::singleShot(5000, this, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        QCOMPARE(messageBox(QStringLiteral("测试"), buttons, MsgIcon::Question), result);
        QCOMPARE(seen, texts);
    }

    // A message names files and bank values as they are: one that reads as HTML
    // (tables nested 24 deep, which Qt's layout would never finish) shows as
    // written, at once.
    void boxShowsItsTextAsWritten()
    {
        const QString text = QStringLiteral("无法打开文件“z:\\tmp\\") + QStringLiteral("<table><tr><td>").repeated(24)
                             + QStringLiteral("x”。");
        QString shown;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                poll.stop();
                if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")))
                    shown = label->text();
                box->accept();
            }
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        messageBox(text, MsgButtons::Ok, MsgIcon::Error);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(shown, text);
    }

    // In a Wayland session with QT_QPA_PLATFORM unset and an X server answering
    // on DISPLAY, the programs choose X11; a choice of the user's own stays.
    // Outside a Wayland session nothing is asked: Qt takes X11 by itself.
    void preferX11_data()
    {
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("display"); // "live": a running X server
        QTest::addColumn<QByteArray>("wayland");  // WAYLAND_DISPLAY
        QTest::addColumn<QByteArray>("session");  // XDG_SESSION_TYPE
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("Wayland display, X server answers")
            << QByteArray() << QByteArray("live") << QByteArray("wayland-0") << QByteArray() << QByteArray("xcb");
        QTest::newRow("Wayland session, X server answers")
            << QByteArray() << QByteArray("live") << QByteArray() << QByteArray("wayland") << QByteArray("xcb");
        QTest::newRow("user's choice stays") << QByteArray("wayland") << QByteArray("live") << QByteArray("wayland-0")
                                             << QByteArray() << QByteArray("wayland");
        QTest::newRow("X11 session: nothing asked")
            << QByteArray() << QByteArray("live") << QByteArray() << QByteArray("x11") << QByteArray();
        QTest::newRow("no display") << QByteArray() << QByteArray() << QByteArray("wayland-0") << QByteArray()
                                    << QByteArray();
        QTest::newRow("nobody answers") << QByteArray() << QByteArray("silent") << QByteArray("wayland-0")
                                        << QByteArray() << QByteArray();
    }
    void preferX11()
    {
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, display);
        QFETCH(QByteArray, wayland);
        QFETCH(QByteArray, session);
        QFETCH(QByteArray, expected);
        if (display == "live") {
            display = liveDisplay();
            if (display.isEmpty())
                QSKIP("Xvfb is not installed");
        } else if (display == "silent") {
            int n = 150;
            while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
                ++n;
            display = ":" + QByteArray::number(n);
        }
        EnvironmentVariable qpa("QT_QPA_PLATFORM");
        EnvironmentVariable displayVariable("DISPLAY");
        EnvironmentVariable waylandVariable("WAYLAND_DISPLAY");
        EnvironmentVariable sessionVariable("XDG_SESSION_TYPE");
        qpa.set(chosen);
        displayVariable.set(display.isEmpty() ? QByteArray() : display);
        waylandVariable.set(wayland);
        sessionVariable.set(session);
        QCOMPARE(platform::preferX11(), expected == "xcb");
        QCOMPARE(qgetenv("QT_QPA_PLATFORM"), expected);
    }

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
        EnvironmentVariable variable("WINEPREFIX");
        variable.set(prefix.toUtf8());
        QCOMPARE(platform::nativePath(windowsPath), expected);
    }

    // A file is read whole up to the cap, whatever its size claims; devices and
    // pipes are refused without being read (a pipe would wait for a writer).
    void cappedReadStopsAtTheCap_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("small file") << "small" << int(CappedRead::Read) << QByteArray("0123456789");
        QTest::newRow("exactly the cap") << "cap" << int(CappedRead::Read) << QByteArray(64, 'x');
        QTest::newRow("one byte over") << "over" << int(CappedRead::TooLarge) << QByteArray();
        QTest::newRow("empty file") << "empty" << int(CappedRead::Read) << QByteArray();
        QTest::newRow("link to /dev/zero") << "zero" << int(CappedRead::NotAFile) << QByteArray();
        QTest::newRow("pipe") << "pipe" << int(CappedRead::NotAFile) << QByteArray();
        QTest::newRow("folder") << "folder" << int(CappedRead::NotAFile) << QByteArray();
        QTest::newRow("missing") << "missing" << int(CappedRead::NotAFile) << QByteArray();
        QTest::newRow("unreadable") << "locked" << int(CappedRead::Failed) << QByteArray();
    }
    void cappedReadStopsAtTheCap()
    {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QFETCH(QByteArray, data);
        QTemporaryDir dir;
        const auto write = [&](const QString &file, const QByteArray &bytes) {
            QFile f(dir.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write(QStringLiteral("small"), "0123456789");
        write(QStringLiteral("cap"), QByteArray(64, 'x'));
        write(QStringLiteral("over"), QByteArray(65, 'x'));
        write(QStringLiteral("empty"), QByteArray());
        write(QStringLiteral("locked"), "secret");
        QFile::setPermissions(dir.filePath(QStringLiteral("locked")), QFileDevice::WriteOwner);
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("zero"))));
        QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe"))).constData(), 0600), 0);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        if (name == QLatin1String("locked") && QFile(dir.filePath(name)).open(QIODevice::ReadOnly))
            QSKIP("running as a user who reads every file");

        const CappedRead read = readFileCapped(dir.filePath(name), 64);
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(read.data, data);
        QCOMPARE(read.ok(), outcome == CappedRead::Read);
        if (outcome == CappedRead::Failed)
            QVERIFY(!read.detail.isEmpty());
    }

    void driveCDefaultsToHomeWine()
    {
        EnvironmentVariable prefix("WINEPREFIX");
        prefix.set(QByteArray());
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

    // A bitmap is decoded once and kept; a file that changes on disk is read
    // anew, one that goes away raises.
    void bitmapReadAgainOnlyWhenItChanged_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QColor>("expected"); // invalid: raises
        QTest::newRow("unchanged") << "none" << QColor(Qt::red);
        QTest::newRow("written anew in place") << "rewrite" << QColor(Qt::blue);
        QTest::newRow("another file put in its place") << "replace" << QColor(Qt::green);
        QTest::newRow("removed") << "remove" << QColor();
    }
    void bitmapReadAgainOnlyWhenItChanged()
    {
        QFETCH(QString, change);
        QFETCH(QColor, expected);
        QTemporaryDir dir;
        const QString file = dir.filePath("skin-1.bmp");
        writeBitmap(file, Qt::red);
        QCOMPARE(colourOf(Image::readBitmap(file)), QColor(Qt::red));
        if (change == QLatin1String("rewrite")) {
            writeBitmap(file, Qt::blue);
            // Even within the file system's clock tick.
            QFile written(file);
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("replace")) {
            writeBitmap(dir.filePath("other.bmp"), Qt::green);
            QVERIFY(QFile::remove(file));
            QVERIFY(QFile::rename(dir.filePath("other.bmp"), file));
        } else if (change == QLatin1String("remove")) {
            QVERIFY(QFile::remove(file));
        }
        if (!expected.isValid()) {
            QVERIFY_THROWS_EXCEPTION(Error, Image::readBitmap(file));
            QVERIFY(Image::carriedBitmap(file).isNull());
            return;
        }
        QCOMPARE(colourOf(Image::readBitmap(file)), expected);
        QCOMPARE(colourOf(Image::carriedBitmap(file)), expected);
    }

    // A skin picture that is no regular file (a pipe nobody writes to, a link
    // to a device, a folder) raises at once, unread.
    void bitmapThatIsNoFileRaisesAtOnce_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
    }
    void bitmapThatIsNoFileRaisesAtOnce()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString file = dir.filePath("skin-1.bmp");
        std::unique_ptr<testing_support::WaitingPipe> pipe;
        if (kind == QLatin1String("pipe"))
            pipe = std::make_unique<testing_support::WaitingPipe>(file);
        else if (kind == QLatin1String("zero"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), file));
        else
            QVERIFY(QDir().mkdir(file));
        QElapsedTimer clock;
        clock.start();
        QString raised;
        try {
            Image::readBitmap(file);
        } catch (const Error &e) {
            raised = e.message();
        }
        QVERIFY2(clock.elapsed() < 1000 && !(pipe && pipe->waitedOn()), qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(raised.contains(QStringLiteral("这不是一个普通文件")), qPrintable(raised));
    }

    // The code pages read and write as the toolkit's codecs of their names do
    // (the conversions live in a module loaded at the first one).
    void codePagesAsTheirCodecs_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("codec");
        QTest::newRow("GBK") << 936 << QByteArray("GBK");
        QTest::newRow("Big5") << 950 << QByteArray("Big5");
        QTest::newRow("Shift_JIS") << 932 << QByteArray("Shift_JIS");
        QTest::newRow("Korean") << 949 << QByteArray("windows-949");
        QTest::newRow("Cyrillic") << 1251 << QByteArray("windows-1251");
        QTest::newRow("UTF-8") << 65001 << QByteArray("UTF-8");
        QTest::newRow("a page without a codec") << 1999 << QByteArray("windows-1252");
    }
    void codePagesAsTheirCodecs()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, codec);
        QTextCodec *expected = QTextCodec::codecForName(codec);
        QVERIFY(expected);
        // Every byte alone and after each lead byte, valid or not.
        QByteArray bytes;
        for (int lead = 0x20; lead < 0x100; ++lead) {
            for (int trail : {0x20, 0x40, 0x7f, 0x80, 0xa1, 0xfe, 0xff})
                bytes.append(char(lead)).append(char(trail));
            bytes.append(' ');
        }
        QCOMPARE(platform::codePageToUnicode(codePage, bytes), expected->toUnicode(bytes));
        const QString text = QStringLiteral("选择题 Choice Выбор 選擇 \u00e9 \U0001F600");
        QCOMPARE(platform::unicodeToCodePage(codePage, text), expected->fromUnicode(text));
    }

    // A skin's bitmaps read as the general image reader reads them, whatever
    // their kind: the plain ones by the one-pass reader, the rest by Qt's.
    void bitmapsReadAsTheGeneralReaderReadsThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("24 bits, bottom up, rows padded") << bitmapFile(7, 5, 24, false);
        QTest::newRow("24 bits, top down") << bitmapFile(6, 4, 24, true);
        QTest::newRow("24 bits, rows unpadded, file ends with the last pixel") << bitmapFile(4, 3, 24, true);
        QTest::newRow("24 bits, one pixel wide") << bitmapFile(1, 3, 24, false);
        QTest::newRow("24 bits, wide rows") << bitmapFile(803, 4, 24, false);
        QTest::newRow("32 bits") << bitmapFile(5, 3, 32, false);
        QTest::newRow("cut short") << bitmapFile(8, 8, 24, false, 20);
        QImage indexed(9, 4, QImage::Format_Indexed8);
        indexed.setColorTable({qRgb(200, 0, 0), qRgb(0, 0, 200)});
        indexed.fill(1);
        QByteArray palette;
        QBuffer buffer(&palette);
        buffer.open(QIODevice::WriteOnly);
        indexed.save(&buffer, "BMP");
        QTest::newRow("8 bits with a palette") << palette;
    }
    void bitmapsReadAsTheGeneralReaderReadsThem()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("b.bmp");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        const QImage general = QImageReader(path).read();
        if (general.isNull()) {
            QVERIFY_THROWS_EXCEPTION(Error, Image::readBitmap(path));
            return;
        }
        const QImage read = Image::readBitmap(path).toImage();
        // Past the end of a short file the general reader leaves the pixels as
        // they come: only the size is known.
        if (QTest::currentDataTag() == QLatin1String("cut short"))
            QCOMPARE(read.size(), general.size());
        else
            QCOMPARE(read.convertToFormat(QImage::Format_RGB32), general.convertToFormat(QImage::Format_RGB32));
    }

    // Work waiting for a window's first paint runs once, after the paint; a
    // window that is shown but never painted gets it after the fallback time,
    // or never without one.
    void afterFirstPaintRunsOnce_data()
    {
        QTest::addColumn<bool>("painted");
        QTest::addColumn<int>("fallbackMs");
        QTest::addColumn<int>("runs");
        QTest::newRow("painted") << true << -1 << 1;
        QTest::newRow("painted, with a fallback") << true << 50 << 1;
        QTest::newRow("not painted, fallback") << false << 50 << 1;
        QTest::newRow("not painted, no fallback") << false << -1 << 0;
    }
    void afterFirstPaintRunsOnce()
    {
        QFETCH(bool, painted);
        QFETCH(int, fallbackMs);
        QFETCH(int, runs);
        QWidget window;
        window.resize(100, 80);
        window.setUpdatesEnabled(painted); // a window that never paints, as when covered
        int ran = 0;
        bool paintedBefore = false;
        struct PaintSeen : QObject {
            bool seen = false;
            bool eventFilter(QObject *, QEvent *event) override
            {
                seen = seen || event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        window.installEventFilter(&paints);
        afterFirstPaint(&window, [&] {
            ++ran;
            paintedBefore = paints.seen;
        }, fallbackMs);
        QCOMPARE(ran, 0);
        window.show();
        QTest::qWait(300);
        window.update();
        QTest::qWait(100);
        QCOMPARE(ran, runs);
        if (painted)
            QVERIFY(paintedBefore);
    }

    // Idle work: one slice per pass of the message loop, in order, with
    // whatever the loop has waiting (input, the window system) handled
    // between two slices; a slice that raises shows the box and the others
    // still run.
    void idleSlicesRunOneAtATime()
    {
        ScriptedMessages boxes;
        QStringList ran;
        addIdleWork([&] {
            ran << QStringLiteral("first");
            // Something that arrives while the slice runs comes before the next.
            QMetaObject::invokeMethod(qApp, [&] { ran << QStringLiteral("posted"); }, Qt::QueuedConnection);
        });
        addIdleWork([] { platform::raise(QStringLiteral("slice failed")); });
        addIdleWork([&] { ran << QStringLiteral("third"); }, IdleSlice::Background);
        QVERIFY(idleWorkPending());
        QCOMPARE(ran, QStringList());
        QTRY_VERIFY(!idleWorkPending());
        QCOMPARE(ran, (QStringList{"first", "posted", "third"}));
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("slice failed")});
    }

    // An action that needs the work runs the needed slices at once, in their
    // order, and leaves the others to their turn; clearing drops all.
    void finishRunsNeededSlicesOnly()
    {
        QStringList ran;
        addIdleWork([&] { ran << QStringLiteral("a"); });
        addIdleWork([&] { ran << QStringLiteral("head start"); }, IdleSlice::Background);
        addIdleWork([&] {
            ran << QStringLiteral("b");
            addIdleWork([&] { ran << QStringLiteral("queued by b"); });
        });
        finishIdleWork();
        QCOMPARE(ran, (QStringList{"a", "b", "queued by b"}));
        QVERIFY(idleWorkPending());
        QTRY_VERIFY(!idleWorkPending());
        QCOMPARE(ran.last(), QStringLiteral("head start"));

        addIdleWork([&] { ran << QStringLiteral("dropped"); });
        clearIdleWork();
        QVERIFY(!idleWorkPending());
        QTest::qWait(20);
        QVERIFY(!ran.contains(QStringLiteral("dropped")));
    }

    // A window's first show made ready ahead leaves the window as it is:
    // hidden, where it was, as large; it has its counterpart on the screen's
    // side and its controls are styled.
    void firstShowMadeReadyLeavesTheWindowAlone()
    {
        QWidget window;
        window.setGeometry(40, 50, 300, 200);
        auto *button = new QPushButton(QStringLiteral("按钮"), &window);
        auto *label = new QLabel(QStringLiteral("标签 text"), &window);
        label->move(0, 150);
        constexpr int slices = 6;
        for (int slice = -1; slice <= slices; ++slice)
            prepareFirstShow(&window, slice, slices);
        QVERIFY(window.isHidden());
        QCOMPARE(window.geometry(), QRect(40, 50, 300, 200));
        QVERIFY(window.testAttribute(Qt::WA_WState_Created));
        for (QWidget *control : std::initializer_list<QWidget *>{&window, button, label})
            QVERIFY(control->testAttribute(Qt::WA_WState_Polished));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

private:
    // A private Xvfb, started at first use; its display (":N"), or empty. It must
    // not reset when a row's probe, its only client, disconnects: the next row
    // would then find it between two lives.
    QByteArray liveDisplay()
    {
        if (m_xServer.state() == QProcess::NotRunning && m_display.isEmpty()) {
            m_xServer.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                     QStringLiteral("-noreset")});
            if (!m_xServer.waitForStarted(5000))
                return {};
            QDeadlineTimer deadline(10000);
            while (!m_xServer.canReadLine() && !deadline.hasExpired())
                m_xServer.waitForReadyRead(int(deadline.remainingTime()));
            const QByteArray number = m_xServer.readLine().trimmed();
            if (!number.isEmpty())
                m_display = ":" + number;
        }
        return m_display;
    }

    QProcess m_xServer;
    QByteArray m_display;
};

ORAVIK_TEST_MAIN(tst_core)

#include "tst_core.moc"
