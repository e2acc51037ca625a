// The invisible media player of the main windows (background music), on Qt
// Multimedia (in the oravik_media module, loaded at the first use of sound).
// Commands are synchronous as far as the window sees them; a requested
// completion report arrives later through notified().
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QUrl;

namespace platform {

class MediaBackend;

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &windowsPath);

    // Makes the player the next open() loads its piece into, ahead of it
    // (the first one reads the media libraries); nothing when one is made.
    // Raises platform::Error when the sound module cannot be loaded.
    void prepare();
    // Loads fileName(); raises platform::Error when the file is missing or
    // cannot be played. An open player is closed first.
    void open();
    // Closing reports nothing and drops the reports not yet delivered.
    void close();

    void play();
    void pause();
    void rewind(); // back to position 0, without starting

    bool isOpen() const { return bool(m_player); }
    bool playing() const;

    // Milliseconds. At the end of the piece the position equals the length.
    qint64 position() const;
    qint64 length() const;

    // Asks for the completion report of the next command only; each command
    // takes the request away. A play reports when the piece has ended.
    void setNotify(bool on) { m_notify = on; }
    bool notifyRequested() const { return m_notify; }

    // Number of wave output devices of the computer (audio outputs), unless
    // a test has set an override; none when the sound module is missing.
    static int waveOutDeviceCount();
    // Reads the sound libraries on a thread of their own, once, so that the
    // first count and the first player find them read; returns at once, and
    // done runs through the message loop once they are read (at once when
    // they were, or when a test has set a count).
    static void preload(std::function<void()> done);
    static void setWaveOutDeviceCountOverride(std::optional<int> count);

    // How long open() waits for the media to load before giving up.
    static constexpr int loadTimeoutMs = 10000;

signals:
    // The completion report: after a command that was asked to report, and
    // whenever the piece reaches its end. Always delivered through the message
    // loop, never from within a command or the end of the piece itself.
    void notified();

private:
    void requireOpen(const char *command) const;
    void postReport();
    // A new player on the file; raises when it can't be played.
    void load(const QUrl &source);
    void unload();
    bool reloadIfEnded(); // true when the player was made anew at position 0
    void onMediaStatus();

    QString m_fileName;
    std::unique_ptr<MediaBackend> m_player;
    std::unique_ptr<MediaBackend> m_prepared; // made ahead for the next load
    bool m_notify = true;
    bool m_atEnd = false;
    bool m_awaitingEnd = false; // played and not yet ended, paused or rewound
    quint64 m_session = 0; // counts closings; a report belongs to one opening
};

} // namespace platform
