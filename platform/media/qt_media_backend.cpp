// The oravik_media module: the player on QMediaPlayer and QAudioOutput, and
// the count of audio outputs. load() waits for the load result in a nested
// event loop, so that a missing or unplayable piece is known at once.
#include "platform/media/media_backend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QEventLoop>
#include <QLibrary>
#include <QLibraryInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QObject>
#include <QTimer>

namespace {

class QtMediaBackend final : public platform::MediaBackend {
public:
    // The player itself is made at once (its making reads Qt's media back end
    // the first time); load() gives it its output and its piece.
    QtMediaBackend() : m_player(std::make_unique<QMediaPlayer>()) {}

    ~QtMediaBackend() override
    {
        if (m_player) {
            m_player->disconnect();
            m_player->stop();
        }
    }

    bool load(const QUrl &source, int timeoutMs, QString *error) override
    {
        if (!m_player)
            m_player = std::make_unique<QMediaPlayer>();
        auto *output = new QAudioOutput(m_player.get());
        m_player->setAudioOutput(output);

        QEventLoop loop;
        bool loaded = false;
        bool failed = false;
        auto settle = [&] {
            switch (m_player->mediaStatus()) {
            case QMediaPlayer::LoadedMedia:
            case QMediaPlayer::BufferedMedia:
                loaded = true;
                loop.quit();
                break;
            case QMediaPlayer::InvalidMedia:
                failed = true;
                loop.quit();
                break;
            default:
                break;
            }
        };
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, &loop, settle);
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, &loop, [&] {
            failed = true;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        m_player->setSource(source);
        settle();
        if (!loaded && !failed)
            loop.exec();
        if (!loaded || failed) {
            *error = m_player->errorString();
            m_player.reset();
            return false;
        }
        QObject::connect(m_player.get(), &QMediaPlayer::mediaStatusChanged, [this] { changed(); });
        QObject::connect(m_player.get(), &QMediaPlayer::playbackStateChanged, [this] { changed(); });
        return true;
    }

    QUrl source() const override { return m_player ? m_player->source() : QUrl(); }
    void play() override { m_player->play(); }
    void pause() override { m_player->pause(); }
    void stop() override { m_player->stop(); }
    void setPosition(qint64 milliseconds) override { m_player->setPosition(milliseconds); }
    bool playing() const override { return m_player && m_player->playbackState() == QMediaPlayer::PlayingState; }
    bool atEnd() const override { return m_player && m_player->mediaStatus() == QMediaPlayer::EndOfMedia; }
    qint64 position() const override { return m_player ? m_player->position() : 0; }
    qint64 duration() const override { return m_player ? m_player->duration() : 0; }
    void setChangeHandler(std::function<void()> handler) override { m_changed = std::move(handler); }

private:
    void changed()
    {
        if (m_changed)
            m_changed();
    }

    std::unique_ptr<QMediaPlayer> m_player;
    std::function<void()> m_changed;
};

} // namespace

extern "C" Q_DECL_EXPORT platform::MediaBackend *oravik_media_new_player()
{
    return new QtMediaBackend;
}

extern "C" Q_DECL_EXPORT void oravik_media_preload()
{
    // Qt's media back end (GStreamer unless the environment names another):
    // its library with everything it links, and GStreamer's own start, which
    // reads the registry of its plugins. Qt starts GStreamer again when it
    // makes the back end, which then costs nothing.
    const QString backend = qEnvironmentVariable("QT_MEDIA_BACKEND", QStringLiteral("gstreamer"));
    QLibrary plugin(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/multimedia/lib") + backend
                    + QStringLiteral("mediaplugin"));
    plugin.setLoadHints(QLibrary::PreventUnloadHint);
    if (!plugin.load() || backend != QLatin1String("gstreamer"))
        return;
    using Init = void (*)(int *, char ***);
    using LoadPlugin = void *(*)(const char *);
    using Unref = void (*)(void *);
    const auto init = reinterpret_cast<Init>(plugin.resolve("gst_init"));
    const auto loadPlugin = reinterpret_cast<LoadPlugin>(plugin.resolve("gst_plugin_load_by_name"));
    const auto unref = reinterpret_cast<Unref>(plugin.resolve("gst_object_unref"));
    if (!init || !loadPlugin || !unref)
        return;
    init(nullptr, nullptr);
    // The GStreamer plugins Qt's player and audio output are made of, and
    // those that play an MP3 file: each is read when an element of it is
    // first made, here rather than on the user-interface thread. One that is
    // not installed is passed over.
    for (const char *name : {"coreelements", "playback", "typefindfunctions", "audioconvert", "audioresample",
                             "volume", "autodetect", "pulseaudio", "videoconvertscale", "video4linux2", "id3demux",
                             "audioparsers", "mpg123"}) {
        if (void *loaded = loadPlugin(name))
            unref(loaded);
    }
}

extern "C" Q_DECL_EXPORT int oravik_media_output_count()
{
    return int(QMediaDevices::audioOutputs().size());
}
