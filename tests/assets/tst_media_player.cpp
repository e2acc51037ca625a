// The media player: device count override, refusals before opening and for
// missing or unplayable files, and real playback (against a private PulseAudio
// null sink the test starts itself): position, pause, rewind, completion
// reports and the endless loop the main window builds on them.
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/media/media_player.h"
#include "tests/support/sound_server.h"
#include "tests/support/test_main.h"

#include <QAudioDevice>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMediaDevices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <memory>

using platform::Error;
using platform::MediaPlayer;

namespace {

// A short mono tone as a 16-bit WAV file.
QByteArray toneWav(double seconds)
{
    const int rate = 22050;
    const int frames = int(seconds * rate);
    QByteArray data(44 + frames * 2, '\0');
    char *d = data.data();
    auto put32 = [](char *p, quint32 v) { qToLittleEndian(v, p); };
    auto put16 = [](char *p, quint16 v) { qToLittleEndian(v, p); };
    memcpy(d, "RIFF", 4); put32(d + 4, quint32(36 + frames * 2)); memcpy(d + 8, "WAVEfmt ", 8);
    put32(d + 16, 16); put16(d + 20, 1); put16(d + 22, 1); put32(d + 24, rate); put32(d + 28, rate * 2);
    put16(d + 32, 2); put16(d + 34, 16); memcpy(d + 36, "data", 4); put32(d + 40, quint32(frames * 2));
    for (int i = 0; i < frames; ++i)
        put16(d + 44 + 2 * i, quint16(qint16(8000 * std::sin(2 * M_PI * 440 * i / rate))));
    return data;
}

QString musicFile()
{
    return QStringLiteral(ORAVIK_BIN_DIR "/Picture/bj.mp3");
}

} // namespace

class tst_media_player : public QObject {
    Q_OBJECT

    std::unique_ptr<testing_support::SoundServer> m_server;
    bool m_sound = false;
    QTemporaryDir m_tmp;
    QElapsedTimer m_clock;

    void requireSound()
    {
        if (!m_sound)
            QSKIP("no PulseAudio null sink could be started");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_tmp.isValid());
        m_server = std::make_unique<testing_support::SoundServer>();
        m_sound = m_server->start();
        if (!m_sound)
            qWarning("PulseAudio could not be started; playback tests are skipped");
    }

    // Playback runs against a real sound server; how long each case took is
    // printed so that a slow server shows in the log of a failed run.
    void init() { m_clock.start(); }
    void cleanup()
    {
        MediaPlayer::setWaveOutDeviceCountOverride(std::nullopt);
        qInfo("%s took %lld ms", QTest::currentTestFunction(), m_clock.elapsed());
    }

    // The sound libraries read on a thread of their own, ahead of the first
    // player: every caller is told through the message loop, never from
    // within the call, once they are read (at once when they were); the player
    // made ahead of its opening is the one that plays.
    void preloadTellsEveryCallerAndPreparedPlayerPlays()
    {
        int told = 0;
        MediaPlayer::preload([&] { ++told; });
        MediaPlayer::preload([&] { ++told; });
        QCOMPARE(told, 0);
        QTRY_COMPARE_WITH_TIMEOUT(told, 2, 15000);
        MediaPlayer::preload([&] { ++told; });
        QCOMPARE(told, 2);
        QTRY_COMPARE(told, 3);

        requireSound();
        MediaPlayer player;
        player.prepare();
        player.prepare(); // made already: nothing more
        player.setFileName(musicFile());
        player.open();
        player.play();
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 15000);
        player.close();
    }

    void deviceCountFollowsOverride_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("no device") << 0;
        QTest::newRow("one device") << 1;
        QTest::newRow("several") << 3;
    }
    void deviceCountFollowsOverride()
    {
        QFETCH(int, count);
        MediaPlayer::setWaveOutDeviceCountOverride(count);
        QCOMPARE(MediaPlayer::waveOutDeviceCount(), count);
        MediaPlayer::setWaveOutDeviceCountOverride(std::nullopt);
        QCOMPARE(MediaPlayer::waveOutDeviceCount(), int(QMediaDevices::audioOutputs().size()));
    }

    void realDeviceSeenThroughServer()
    {
        requireSound();
        QVERIFY(MediaPlayer::waveOutDeviceCount() >= 1);
    }

    void commandsNeedAnOpenPlayer()
    {
        MediaPlayer player;
        QVERIFY(!player.isOpen());
        QVERIFY_THROWS_EXCEPTION(Error, player.play());
        QVERIFY_THROWS_EXCEPTION(Error, player.pause());
        QVERIFY_THROWS_EXCEPTION(Error, player.rewind());
        QCOMPARE(player.position(), 0);
        QCOMPARE(player.length(), 0);
        QVERIFY(!player.playing());
        player.close(); // closing a closed player is harmless
    }

    void openRefusesWhatCannotBePlayed_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("create");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no name") << QString() << false << QByteArray();
        QTest::newRow("missing") << QStringLiteral("missing.mp3") << false << QByteArray();
        QTest::newRow("folder") << QStringLiteral(".") << false << QByteArray();
        QTest::newRow("not audio") << QStringLiteral("noise.mp3") << true << QByteArray(4096, 'x');
        QTest::newRow("empty file") << QStringLiteral("empty.mp3") << true << QByteArray();
    }
    void openRefusesWhatCannotBePlayed()
    {
        QFETCH(QString, file);
        QFETCH(bool, create);
        QFETCH(QByteArray, content);
        QString path;
        if (!file.isEmpty()) {
            path = m_tmp.filePath(file);
            if (create) {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(content);
            }
        }
        MediaPlayer player;
        player.setFileName(path);
        QCOMPARE(player.fileName(), path);
        try {
            player.open();
            QFAIL("open() accepted a file that cannot be played");
        } catch (const Error &e) {
            QVERIFY(!e.message().isEmpty());
        }
        QVERIFY(!player.isOpen());
        QVERIFY_THROWS_EXCEPTION(Error, player.play());
    }

    void deliveredMusicIsAnMp3()
    {
        QFile file(musicFile());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(musicFile()));
        const QByteArray data = file.readAll();
        qsizetype at = 0;
        if (data.startsWith("ID3")) {
            // Syncsafe size of the ID3v2 tag, then the first audio frame.
            const auto b = [&](int i) { return quint32(uchar(data[6 + i])) & 0x7F; };
            at = 10 + ((b(0) << 21) | (b(1) << 14) | (b(2) << 7) | b(3));
        }
        QVERIFY(at + 4 < data.size());
        QCOMPARE(uchar(data[at]), uchar(0xFF));
        QCOMPARE(uchar(data[at + 1]) & 0xE0, 0xE0);
        // 96 kbit/s for a piece of 20 to 30 seconds.
        const double seconds = double(data.size() - at) * 8 / 96000.0;
        QVERIFY2(seconds > 18 && seconds < 32, qPrintable(QString::number(seconds)));
    }

    void playsPausesAndRewindsTheMusic()
    {
        requireSound();
        MediaPlayer player;
        QSignalSpy reports(&player, &MediaPlayer::notified);
        player.setFileName(musicFile());
        player.open();
        QVERIFY(player.isOpen());
        QVERIFY(player.length() > 20000 && player.length() < 30000);
        QCOMPARE(player.position(), 0);

        player.setNotify(true);
        player.play();
        QVERIFY(!player.notifyRequested()); // taken by the play
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(player.position() > 300, 15000);
        const int before = reports.count();

        player.setNotify(true);
        player.pause();
        QVERIFY(!player.playing());
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), before + 1, 15000); // the pause's report
        QVERIFY(player.position() < player.length());

        const qint64 paused = player.position();
        QTest::qWait(300);
        QVERIFY(qAbs(player.position() - paused) < 100);

        player.pause(); // no report was asked for
        QTest::qWait(100);
        QCOMPARE(reports.count(), before + 1);

        player.rewind();
        QTRY_COMPARE_WITH_TIMEOUT(player.position(), 0, 15000);
        QVERIFY(!player.playing());

        player.close();
        QVERIFY(!player.isOpen());
        QCOMPARE(player.position(), 0);
    }

    // The window's handler reads the position against the length; a report
    // arriving for a player closed meanwhile would find 0 >= 0 and rewind a
    // closed device. Closing reports nothing and drops reports on their way.
    void closingDropsPendingReports()
    {
        requireSound();
        MediaPlayer player;
        QSignalSpy reports(&player, &MediaPlayer::notified);
        player.setFileName(musicFile());
        player.setNotify(true);
        player.open();
        player.setNotify(true);
        player.pause();
        player.setNotify(true);
        player.close();
        QVERIFY(!player.notifyRequested());
        QTest::qWait(200);
        QCOMPARE(reports.count(), 0);

        // Reopening delivers its own report only.
        player.setNotify(true);
        player.open();
        QTRY_COMPARE_WITH_TIMEOUT(reports.count(), 1, 15000);
        QTest::qWait(100);
        QCOMPARE(reports.count(), 1);
    }

    // The main window's completion handler: at the end, ask again, rewind, play.
    void loopsEndlesslyLikeTheMainWindow()
    {
        requireSound();
        // A Windows-form path on drive C reaches the file through the mapping.
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("drive_c/music"))));
        QFile wav(prefix.filePath(QStringLiteral("drive_c/music/tone.wav")));
        QVERIFY(wav.open(QIODevice::WriteOnly));
        wav.write(toneWav(0.6));
        wav.close();
        qputenv("WINEPREFIX", prefix.path().toLocal8Bit());

        MediaPlayer player;
        int ends = 0;
        int endsWhilePlaying = 0;
        // Reports come through the message loop: the end of the piece is
        // reported once the player has come to rest, so a handler connected
        // directly can rewind and play again.
        connect(&player, &MediaPlayer::notified, &player, [&] {
            if (player.position() >= player.length()) {
                ++ends;
                if (player.playing())
                    ++endsWhilePlaying;
                player.setNotify(true);
                player.rewind();
                player.play();
            }
            player.setNotify(true);
        });
        player.setFileName(QStringLiteral("C:\\music\\tone.wav"));
        player.open();
        qunsetenv("WINEPREFIX");
        player.setNotify(true);
        player.play();
        QTRY_VERIFY2_WITH_TIMEOUT(ends >= 2,
                                  qPrintable(QStringLiteral("ends %1, playing %2, at %3 of %4 ms")
                                                 .arg(ends)
                                                 .arg(player.playing())
                                                 .arg(player.position())
                                                 .arg(player.length())),
                                  30000);
        QCOMPARE(endsWhilePlaying, 0);
        QVERIFY(player.playing() || player.position() < player.length());
        player.close();
    }
};

ORAVIK_TEST_MAIN(tst_media_player)

#include "tst_media_player.moc"
