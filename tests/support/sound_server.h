// A sound server of the caller's own: PulseAudio with one null sink, reachable
// only through PULSE_SERVER (set by start(), unset again at the end), so that a
// program sees one sound device and its music really plays, on a machine
// without sound hardware. Stopped by its own process id when it goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

class SoundServer {
public:
    SoundServer() = default;
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // Starts the server and points PULSE_SERVER at it; false when PulseAudio
    // is missing or does not come up within five seconds.
    bool start();
    // The value PULSE_SERVER takes while the server runs.
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_address;
};

} // namespace testing_support
