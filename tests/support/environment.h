// The environment a case changes, given back as it was when the case ends, also
// when a check failed half-way through it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// One variable: remembered when the object is made, restored (or unset again)
// when it goes.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char *name);
    ~EnvironmentVariable();
    EnvironmentVariable(const EnvironmentVariable &) = delete;
    EnvironmentVariable &operator=(const EnvironmentVariable &) = delete;

    // A null value unsets the variable.
    void set(const QByteArray &value);

private:
    const char *m_name;
    bool m_wasSet;
    QByteArray m_value;
};

// A wine prefix of the test's own, so that drive C ("c:\...") is a fresh, empty
// folder that no other test or developer uses: WINEPREFIX while the object lives.
class WinePrefix {
public:
    WinePrefix();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    // A path below the prefix, e.g. filePath("drive_c/help").
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;              // removed after the variable is restored
    EnvironmentVariable m_variable{"WINEPREFIX"};
};

} // namespace testing_support
