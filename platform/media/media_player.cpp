// The media player's commands and reports over one loaded piece of the sound
// module (media_backend.h). open() waits for the load result so that a missing
// or unplayable file raises at once, as the window expects.
#include "platform/media/media_player.h"

#include "platform/core/error.h"
#include "platform/core/modules.h"
#include "platform/core/paths.h"
#include "platform/media/media_backend.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QUrl>

#include <vector>

namespace platform {

namespace {
std::optional<int> &deviceCountOverride()
{
    static std::optional<int> count;
    return count;
}

const QString kModule = QStringLiteral("oravik_media");

// A new player of the sound module; raises when the module cannot be loaded.
std::unique_ptr<MediaBackend> newPlayer()
{
    const auto create = reinterpret_cast<NewMediaPlayerFunction>(moduleFunction(kModule, "oravik_media_new_player"));
    if (!create)
        raise(QStringLiteral("无法加载程序的声音模块（%1），不能播放声音。").arg(kModule));
    return std::unique_ptr<MediaBackend>(create());
}
} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent) {}

MediaPlayer::~MediaPlayer()
{
    close();
}

void MediaPlayer::setFileName(const QString &windowsPath)
{
    m_fileName = windowsPath;
}

void MediaPlayer::prepare()
{
    if (!m_prepared)
        m_prepared = newPlayer();
}

void MediaPlayer::open()
{
    close();
    const bool report = m_notify;
    m_notify = false;
    const QFileInfo info(nativePath(m_fileName));
    if (m_fileName.isEmpty() || !info.exists() || !info.isFile())
        raiseFileError(QStringLiteral("找不到音乐文件%1。请确认路径和文件名是否正确。"), m_fileName);
    load(QUrl::fromLocalFile(info.absoluteFilePath()));
    if (report)
        postReport();
}

void MediaPlayer::load(const QUrl &source)
{
    std::unique_ptr<MediaBackend> player = m_prepared ? std::move(m_prepared) : newPlayer();
    QString why;
    if (!player->load(source, loadTimeoutMs, &why))
        raiseFileError(QStringLiteral("音乐文件%1无法播放。文件可能已损坏，或者格式不正确。"), m_fileName, why);
    m_player = std::move(player);
    m_atEnd = false;
    m_awaitingEnd = false;
    m_player->setChangeHandler([this] { onMediaStatus(); });
}

void MediaPlayer::unload()
{
    if (m_player) {
        m_player->setChangeHandler({});
        m_player->stop();
        m_player.reset();
    }
    m_atEnd = false;
    m_awaitingEnd = false;
}

void MediaPlayer::close()
{
    // A closed device has nothing to report: the request is taken away, and
    // reports still on their way for the closed piece are dropped.
    if (m_player)
        m_notify = false;
    ++m_session;
    unload();
}

void MediaPlayer::requireOpen(const char *command) const
{
    if (!m_player)
        raise(QStringLiteral("媒体设备尚未打开，无法执行“%1”。").arg(QLatin1String(command)));
}

void MediaPlayer::play()
{
    requireOpen("play");
    // A play completes when the piece ends; that report is sent from
    // onMediaStatus(), so the request is only taken away here.
    m_notify = false;
    reloadIfEnded();
    m_awaitingEnd = true;
    m_player->play();
}

bool MediaPlayer::reloadIfEnded()
{
    // A piece played to its end starts again on a fresh pipeline: the sound
    // server's stream of a drained pipeline, played from the start again, can
    // stall before the end and never report it.
    if (!m_atEnd && !m_player->atEnd())
        return false;
    const QUrl source = m_player->source();
    unload();
    load(source);
    return true;
}

void MediaPlayer::pause()
{
    requireOpen("pause");
    const bool report = m_notify;
    m_notify = false;
    m_awaitingEnd = false;
    m_player->pause();
    if (report)
        postReport();
}

void MediaPlayer::rewind()
{
    requireOpen("rewind");
    const bool report = m_notify;
    m_notify = false;
    // Seeking to the start stops a playing piece; the caller plays again.
    if (playing())
        m_player->pause();
    m_awaitingEnd = false;
    if (!reloadIfEnded())
        m_player->setPosition(0);
    m_atEnd = false;
    if (report)
        postReport();
}

bool MediaPlayer::playing() const
{
    return m_player && m_player->playing();
}

qint64 MediaPlayer::position() const
{
    if (!m_player)
        return 0;
    if (m_atEnd)
        return length();
    return m_player->position();
}

qint64 MediaPlayer::length() const
{
    return m_player ? m_player->duration() : 0;
}

void MediaPlayer::postReport()
{
    // Reported after the command has returned, as the device would; a report
    // still on its way when the player is closed is dropped.
    QMetaObject::invokeMethod(this, [this, session = m_session] {
        if (session == m_session && m_player)
            emit notified();
    }, Qt::QueuedConnection);
}

void MediaPlayer::onMediaStatus()
{
    // The end of the piece is reported like every completion: through the
    // message loop, once the player has come to rest, so the handler may
    // rewind, play or close the player. The end is taken from the status and
    // the playback state together (they change in either order): at the end
    // of media and no longer playing, after a play that was neither paused
    // nor rewound.
    if (!m_player || m_atEnd || !m_awaitingEnd)
        return;
    if (!m_player->atEnd() || m_player->playing())
        return;
    m_atEnd = true;
    m_awaitingEnd = false;
    postReport();
}

int MediaPlayer::waveOutDeviceCount()
{
    if (deviceCountOverride())
        return *deviceCountOverride();
    const auto count = reinterpret_cast<MediaOutputCountFunction>(moduleFunction(kModule, "oravik_media_output_count"));
    return count ? count() : 0;
}

void MediaPlayer::preload(std::function<void()> done)
{
    // Callers waiting for the one reading of the libraries.
    static std::optional<std::vector<std::function<void()>>> waiting;
    static bool read = false;
    if (read || deviceCountOverride()) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
        return;
    }
    if (waiting) {
        waiting->push_back(std::move(done));
        return;
    }
    waiting.emplace(1, std::move(done));
    preloadModule(kModule, "oravik_media_preload", [] {
        read = true;
        const std::vector<std::function<void()>> callers = std::move(*waiting);
        waiting.reset();
        for (const std::function<void()> &caller : callers)
            caller();
    });
}

void MediaPlayer::setWaveOutDeviceCountOverride(std::optional<int> count)
{
    deviceCountOverride() = count;
}

} // namespace platform
