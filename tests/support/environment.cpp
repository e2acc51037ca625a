// Environment variables of a test case, restored at its end.
#include "tests/support/environment.h"

#include <QFile>

namespace testing_support {

// The value is read even when the variable is unset; m_wasSet decides whether it comes back.
EnvironmentVariable::EnvironmentVariable(const char *name)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name))
{
}

EnvironmentVariable::~EnvironmentVariable()
{
    // A variable that was set to an empty value comes back empty rather than unset.
    if (m_wasSet)
        qputenv(m_name, m_value);
    else
        qunsetenv(m_name);
}

void EnvironmentVariable::set(const QByteArray &value)
{
    // A non-null empty value sets the variable to empty.
    if (value.isNull())
        qunsetenv(m_name);
    else
        qputenv(m_name, value);
}

WinePrefix::WinePrefix()
{
    // m_dir already exists when the body runs; its path is exported in the local file-name
    // encoding.
    m_variable.set(QFile::encodeName(m_dir.path()));
}

} // namespace testing_support
