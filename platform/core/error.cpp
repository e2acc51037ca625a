// The platform layer's error and the texts it carries: a sentence, a file's
// name in the programs' own form, the system's words on a line of their own.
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
    // Only the first %1 is the file's place: names taken from elsewhere (an archive's
    // entries) may follow in the sentence and are left as they are.
    QString text = sentence;
    const qsizetype place = text.indexOf(QLatin1String("%1"));
    const QString quoted = QStringLiteral("“") + windowsPath(file) + QStringLiteral("”");
    if (place >= 0)
        text.replace(place, 2, quoted);
    return errorText(text, detail);
}

void raiseFileError(const QString &sentence, const QString &file, const QString &detail)
{
    throw Error(fileErrorText(sentence, file, detail));
}

} // namespace platform
