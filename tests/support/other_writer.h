// Another program writing the bank at a steady pace, for tests: a thread with
// a connection of its own that writes one row every interval into a table of
// its own and notes how long each write took and how much of that it waited
// for another connection's lock.
#pragma once

#include <QString>

#include <memory>

namespace testing_support {

class OtherWriter {
public:
    // Starts writing into the bank file every intervalMs milliseconds and
    // returns once its first write is in.
    OtherWriter(const QString &bankFile, int intervalMs);
    ~OtherWriter(); // stops

    OtherWriter(const OtherWriter &) = delete;
    OtherWriter &operator=(const OtherWriter &) = delete;

    // Ends the writing once the write under way is in.
    void stop();

    // Of the writes after the first: how many, the longest time one took from
    // asking for the bank to having written, the longest time one waited for
    // another connection's lock (both in microseconds), and the first failure
    // (empty when none failed).
    int writes() const;
    qint64 longestWrite() const;
    qint64 longestWait() const;
    QString error() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace testing_support
