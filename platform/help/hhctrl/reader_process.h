// The help control's side of its reader process (chm_reader, beside the control):
// starts it when first asked, sends one request at a time and waits for the reply
// no longer than a time limit, never takes a reply larger than a help file's entry
// may be. A reader that crashes, hangs or answers garbage is killed; the request
// fails with a Chinese reason and the next request starts a new reader.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace hhctrl {

struct ReaderReply {
    enum Kind { Ok, Missing, Refused, Failed, Unavailable };
    // Refused: the reader declined the file or entry; Failed: the reader failed on
    // it; Unavailable: no reader could be started, so nothing of the file was read.
    Kind kind = Failed;
    QByteArray data;
    QString reason; // Refused and Failed: one Chinese sentence
};

// A reply frame's status and payload as the reader sent them, whatever they hold.
ReaderReply decodeReply(char status, const QByteArray &payload);

class ReaderProcess {
public:
    ReaderProcess() = default;
    ~ReaderProcess();
    ReaderProcess(const ReaderProcess &) = delete;
    ReaderProcess &operator=(const ReaderProcess &) = delete;

    // The one reader of this process: help files are read one at a time.
    static ReaderProcess &shared();

    ReaderReply request(char operation, const QByteArray &payload);
    void stop();
    bool running() const { return m_pid > 0; }
    // The file the running reader has open (the payload of its last open that
    // succeeded); empty when it has none, or no reader runs.
    QByteArray openFile() const { return m_openFile; }
    // How many readers this one has started, how many of them ended by a signal,
    // and how many were stopped for taking too long.
    int starts() const { return m_starts; }
    int crashes() const { return m_crashes; }
    int timeouts() const { return m_timeouts; }
    int lastSignal() const { return m_lastSignal; } // of the last reader that ended by one

    // The reader's file (default: chm_reader beside the library holding this code)
    // and the time one request may take.
    static void setProgram(const QString &path);
    static QString program();
    static void setRequestTimeout(int milliseconds);

private:
    bool start(QString *reason);
    ReaderReply fail(const QString &reason);
    ReaderReply died();

    pid_t m_pid = -1;
    int m_socket = -1;
    QByteArray m_openFile;
    int m_starts = 0;
    int m_crashes = 0;
    int m_timeouts = 0;
    int m_lastSignal = 0;
};

} // namespace hhctrl
