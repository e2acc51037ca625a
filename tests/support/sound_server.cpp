// The private PulseAudio server of tests and benchmarks.
#include "tests/support/sound_server.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace testing_support {

bool SoundServer::start()
{
    // Without a pulseaudio executable nothing is started, and PULSE_SERVER is left as it was.
    const QString exe = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (exe.isEmpty() || !m_dir.isValid())
        return false;
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both variables pointing at the temporary folder, the server keeps its runtime and
    // configuration files there rather than in the user's.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    m_process.setProcessEnvironment(env);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.setStandardErrorFile(QProcess::nullDevice());
    // -n skips the default startup script, so only the null sink and a socket with anonymous
    // access inside the temporary folder are loaded.
    m_process.start(exe, {QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                          QStringLiteral("--system=false"), QStringLiteral("-n"),
                          QStringLiteral("--disallow-exit"), QStringLiteral("--load=module-null-sink"),
                          QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    if (!m_process.waitForStarted(5000))
        return false;
    QDeadlineTimer deadline(5000);
    // The loop polls every 50 ms until the socket appears, the process exits, or five seconds
    // pass. waitForFinished serves as a sleep that also notices an early exit.
    while (!QFile::exists(socket) && m_process.state() == QProcess::Running && !deadline.hasExpired())
        m_process.waitForFinished(50);
    if (!QFile::exists(socket))
        return false;
    m_address = QStringLiteral("unix:") + socket;
    // PULSE_SERVER is set only once the socket exists, so a failed start never points clients at a
    // dead address.
    qputenv("PULSE_SERVER", m_address.toLocal8Bit());
    return true;
}

SoundServer::~SoundServer()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    qunsetenv("PULSE_SERVER");
    // The server is asked to stop first, then killed if it is still running after three seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
}

} // namespace testing_support
