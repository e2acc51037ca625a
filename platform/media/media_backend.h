// The player behind platform::MediaPlayer: one loaded piece on Qt Multimedia.
// It lives in a module of its own (oravik_media, beside the program), loaded at
// the first use of sound, so that the sound libraries are not loaded at start.
// The module exports three functions (extern "C"), found by these names:
//   platform::MediaBackend *oravik_media_new_player();  a new, empty player (its
//       making reads the media libraries the first time)
//   int oravik_media_output_count();                   the audio outputs
//   void oravik_media_preload();                       reads, on the calling
//       thread (any thread), the libraries the first player and the first
//       count would otherwise read on the user-interface thread
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace platform {

class MediaBackend {
public:
    virtual ~MediaBackend() = default;

    // Loads the piece and waits, up to timeoutMs, until it can be played;
    // false, with the player's own words in error, when it cannot be. A
    // player loads one piece, once.
    virtual bool load(const QUrl &source, int timeoutMs, QString *error) = 0;
    virtual QUrl source() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void setPosition(qint64 milliseconds) = 0;

    virtual bool playing() const = 0;
    virtual bool atEnd() const = 0; // the end of the piece has been reached
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;

    // Called whenever the playing state or the end-of-piece state changes.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};

using NewMediaPlayerFunction = MediaBackend *(*)();
using MediaOutputCountFunction = int (*)();
using MediaPreloadFunction = void (*)();

} // namespace platform
