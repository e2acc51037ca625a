// Starting, asking and ending the help file reader.
#include "platform/help/hhctrl/reader_process.h"

#include "platform/help/hhctrl/reader_protocol.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// The reader is spawned with this process's own environment.
extern char **environ;

namespace hhctrl {

using namespace reader;

namespace {

// Set by setProgram; while it is empty, program() looks for the reader beside this library.
QString &programOverride()
{
    static QString path;
    return path;
}

// One request's budget in milliseconds, counted from before the frame is sent to the last byte of
// the reply; setRequestTimeout changes it for every later request.
int timeoutMs = 5000;

QString entryName(const QByteArray &path) { return QStringLiteral("“%1”").arg(QString::fromUtf8(path)); }

} // namespace

// The status byte picks the kind. Ok keeps the payload as data, and Missing carries nothing. A
// Refused payload is one refusal code byte, an 8-byte little-endian number, then the entry's path,
// so a 12-byte payload has a 3-byte path. Any other status is Failed with a generic reason.
ReaderReply decodeReply(char status, const QByteArray &payload)
{
    ReaderReply reply;
    if (status == kOk) {
        reply.kind = ReaderReply::Ok;
        reply.data = payload;
        return reply;
    }
    if (status == kMissing) {
        reply.kind = ReaderReply::Missing;
        return reply;
    }
    reply.kind = ReaderReply::Failed;
    reply.reason = QStringLiteral("读取帮助文件的程序返回了无法识别的数据。");
    // A Refused payload under 9 bytes cannot hold the code and the number, so it stays Failed.
    if (status != kRefused || payload.size() < 9)
        return reply;
    const quint64 number = getLittle(payload.constData() + 1, 8);
    const QByteArray path = payload.mid(9);
    reply.kind = ReaderReply::Refused;
    switch (Refusal(quint8(payload.at(0)))) {
    case Refusal::NotHelpFile:
        reply.reason = QStringLiteral("文件头不是帮助文件的格式。");
        break;
    case Refusal::EntryTooLarge:
        reply.reason = QStringLiteral("文件中的条目%1声明的长度为 %2 字节，超过了允许的 %3 字节。")
                           .arg(entryName(path))
                           .arg(number)
                           .arg(kMaxEntryLength);
        break;
    case Refusal::EntryPastEnd:
        reply.reason = QStringLiteral("文件中的条目%1声明的长度为 %2 字节，超出了文件本身的大小。")
                           .arg(entryName(path))
                           .arg(number);
        break;
    case Refusal::EntryShort:
        reply.reason = QStringLiteral("文件中的条目%1的数据不完整。").arg(entryName(path));
        break;
    case Refusal::TooManyEntries:
        reply.reason = QStringLiteral("文件目录中的条目超过 %1 个。").arg(number);
        break;
    case Refusal::DirectoryLoop:
        reply.reason = QStringLiteral("文件目录首尾相连，同一条目重复出现。");
        break;
    case Refusal::ListTooLong:
        reply.reason = QStringLiteral("文件目录过长。");
        break;
    case Refusal::DirectoryOutside:
        reply.reason = QStringLiteral("文件头声明的目录（到第 %1 字节）超出了文件本身的大小。").arg(number);
        break;
    case Refusal::DataOutside:
        reply.reason = QStringLiteral("文件头声明的数据起点（第 %1 字节）超出了文件本身的大小。").arg(number);
        break;
    case Refusal::BadDirectory:
        reply.reason = QStringLiteral("文件目录的结构无效。");
        break;
    case Refusal::BadBlockLength:
        reply.reason = QStringLiteral("文件目录的块长度（%1 字节）无效。").arg(number);
        break;
    case Refusal::BadCompression:
        reply.reason = QStringLiteral("压缩数据的控制记录无效（窗口大小 %1）。").arg(number);
        break;
    case Refusal::BadResetTable:
        reply.reason = QStringLiteral("压缩数据的重置表无效。");
        break;
    // An unknown refusal code falls back to Failed, and request() then stops the reader.
    default:
        reply.kind = ReaderReply::Failed;
        break;
    }
    return reply;
}

ReaderProcess::~ReaderProcess() { stop(); }

ReaderProcess &ReaderProcess::shared()
{
    static ReaderProcess reader;
    return reader;
}

void ReaderProcess::setProgram(const QString &path) { programOverride() = path; }

// The override comes first. Next is chm_reader in the folder of the shared object that holds
// decodeReply, found through dladdr. Last is the bare name, which posix_spawn takes relative to
// the working directory.
QString ReaderProcess::program()
{
    if (!programOverride().isEmpty())
        return programOverride();
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&decodeReply), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath() + QStringLiteral("/chm_reader");
    return QStringLiteral("chm_reader");
}

void ReaderProcess::setRequestTimeout(int milliseconds) { timeoutMs = milliseconds; }


// Both socket ends are close-on-exec. The child's end is duplicated onto its stdin and stdout,
// which clears that flag on the copies, and stderr goes to /dev/null. The reader starts with no
// signals blocked and every handler at its default, so a signal that kills it shows up as
// WIFSIGNALED in died().
bool ReaderProcess::start(QString *reason)
{
    const QString path = program();
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        *reason = QStringLiteral("无法启动读取帮助文件的程序。");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pair[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const QByteArray file = QFile::encodeName(path);
    char *argv[] = {const_cast<char *>(file.constData()), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, file.constData(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pair[1]);
    if (error != 0) {
        ::close(pair[0]);
        *reason = QStringLiteral("找不到读取帮助文件的程序“%1”。").arg(QDir::toNativeSeparators(QFileInfo(path).fileName()));
        return false;
    }
    m_pid = pid;
    m_socket = pair[0];
    ++m_starts;
    return true;
}

// The fields are reset to -1, so a second call closes and kills nothing more.
void ReaderProcess::stop()
{
    m_openFile.clear();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    if (m_pid > 0) {
        int status = 0;
        ::kill(m_pid, SIGKILL);
        // It waits until the reader is reaped, retrying when a signal interrupts, so no ended
        // child is left unreaped.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

ReaderReply ReaderProcess::fail(const QString &reason)
{
    stop();
    ReaderReply reply;
    reply.reason = reason;
    return reply;
}

// The reader closed its end: it has ended (or ends now). A signal is a crash
// inside the library, the CPU limit's signal a hang.
ReaderReply ReaderProcess::died()
{
    // A reader that closed its end but still runs is killed here, so it is counted as a crash with
    // SIGKILL.
    m_openFile.clear();
    ::close(m_socket);
    m_socket = -1;
    int status = 0;
    ::kill(m_pid, SIGKILL); // no effect on one that has ended: its status stays
    pid_t ended;
    while ((ended = ::waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // Only an end by signal counts as a crash, and its signal is kept for lastSignal(). A normal
    // exit gets the generic reason.
    if (ended > 0 && WIFSIGNALED(status)) {
        ++m_crashes;
        m_lastSignal = WTERMSIG(status);
        if (WTERMSIG(status) == SIGXCPU)
            return fail(QStringLiteral("读取帮助文件用时过长，已被中止。"));
        return fail(QStringLiteral("读取帮助文件时出错，读取程序异常退出（信号 %1）。").arg(WTERMSIG(status)));
    }
    return fail(QStringLiteral("读取帮助文件时出错，读取程序意外退出。"));
}

// A payload over kMaxRequest is answered as Missing without touching the reader. The reader is
// started only when none is running, for example after stop() or died(). If it cannot start, the
// reply is Unavailable.
ReaderReply ReaderProcess::request(char operation, const QByteArray &payload)
{
    if (payload.size() > qsizetype(kMaxRequest)) {
        ReaderReply tooLong;
        tooLong.kind = ReaderReply::Missing;
        return tooLong;
    }
    if (m_pid <= 0) {
        QString reason;
        if (!start(&reason)) {
            ReaderReply reply = fail(reason);
            reply.kind = ReaderReply::Unavailable;
            return reply;
        }
    }
    QElapsedTimer clock;
    clock.start();
    // All reads share one deadline. With timeoutMs 200 and 150 elapsed, poll waits 50; once past
    // the deadline it gets 0 and returns at once.
    const auto remaining = [&] { return int(qMax<qint64>(0, timeoutMs - clock.elapsed())); };
    const auto timedOut = [&] {
        ++m_timeouts;
        // The seconds are rounded up: 200 ms reads as 1 second, 5000 ms as 5.
        return fail(QStringLiteral("读取帮助文件超过 %1 秒没有完成，已被中止。").arg((timeoutMs + 999) / 1000));
    };

    const std::string head = frameHead(operation, std::uint32_t(payload.size()));
    QByteArray frame(head.data(), qsizetype(head.size()));
    frame += payload;
    for (qsizetype sent = 0; sent < frame.size();) {
        // MSG_NOSIGNAL turns a send to a closed reader into an error instead of SIGPIPE.
        const ssize_t put = ::send(m_socket, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        // A send that puts nothing, or fails other than by interruption, means the reader has
        // ended.
        if (put <= 0)
            return died();
        sent += put;
    }

    // Reads exactly size bytes into data; 0 done, 1 the reader ended, 2 out of time.
    const auto receive = [&](char *data, qsizetype size) {
        while (size > 0) {
            pollfd wait{m_socket, POLLIN, 0};
            const int ready = ::poll(&wait, 1, remaining());
            if (ready < 0 && errno == EINTR)
                continue;
            // A poll that returns 0 means the deadline has passed.
            if (ready == 0)
                return 2;
            const ssize_t got = ::recv(m_socket, data, size_t(size), 0);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            if (got <= 0)
                return 1;
            data += got;
            size -= got;
        }
        return 0;
    };

    char replyHead[kFrameHead];
    int outcome = receive(replyHead, sizeof replyHead);
    if (outcome == 1)
        return died();
    if (outcome == 2)
        return timedOut();
    // Byte 0 of the head is the status and bytes 1–4 the payload length. The length is checked
    // against kMaxPayload before anything is allocated.
    const quint64 length = getLittle(replyHead + 1, 4);
    if (length > kMaxPayload)
        return fail(QStringLiteral("读取帮助文件的程序返回了无法识别的数据。"));
    QByteArray data(qsizetype(length), Qt::Uninitialized);
    outcome = receive(data.data(), data.size());
    if (outcome == 1)
        return died();
    if (outcome == 2)
        return timedOut();
    ReaderReply reply = decodeReply(replyHead[0], data);
    // After a kOpen request, m_openFile holds the opened path only when the reply was Ok;
    // otherwise it is cleared.
    if (reply.kind == ReaderReply::Failed)
        stop(); // garbage from the reader: not to be trusted further
    else if (operation == kOpen)
        m_openFile = reply.kind == ReaderReply::Ok ? payload : QByteArray();
    return reply;
}

} // namespace hhctrl
