#include "platform/core/error.h"

#include "platform/core/paths.h"

namespace platform {

Error::Error(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

void raise(const QString &message) { throw Error(message); }

QString errorText(const QString &sentence, const QString &detail)
{
    const QString words = detail.trimmed();
    return words.isEmpty() ? sentence : sentence + QLatin1Char('\n') + words;
}

void raise(const QString &sentence, const QString &detail) { throw Error(errorText(sentence, detail)); }

QString fileErrorText(const QString &sentence, const QString &file, const QString &detail)
{
    const QString quoted = QStringLiteral("“") + windowsPath(file) + QStringLiteral("”");
    return errorText(sentence.arg(quoted), detail);
}

void raiseFileError(const QString &sentence, const QString &file, const QString &detail)
{
    throw Error(fileErrorText(sentence, file, detail));
}

} // namespace platform
