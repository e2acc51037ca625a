// Another program holding the question bank, for tests: a connection of its
// own that has begun an exclusive transaction ("begin exclusive"), so that
// nobody else reads or writes the bank until it lets go. Header only.
#pragma once

#include <QString>

#include <sqlite3.h>

namespace testing_support {

class HeldBank {
public:
    explicit HeldBank(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldBank() { letGo(); }
    HeldBank(const HeldBank &) = delete;
    HeldBank &operator=(const HeldBank &) = delete;

    bool held() const { return m_held; }
    void letGo()
    {
        sqlite3_close_v2(m_db); // rolls back: it wrote nothing
        m_db = nullptr;
        m_held = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

} // namespace testing_support
