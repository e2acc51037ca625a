// The one error type of the platform layer. Anything below the forms that fails
// raises it with a message for the user; only the event guard shows it.
//
// A message is one Chinese sentence that says what failed and, where a file is
// concerned, names it in the programs' own Windows form (windowsPath()). The
// words of a library or of the system, where they help, follow it on a line of
// their own, never in its place:
//   raiseFileError(QStringLiteral("无法创建文件夹%1。"), gStudentPath, file.errorString());
//   -> 无法创建文件夹“c:\wExam\84233633”。
//      Permission denied
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

class Error : public std::runtime_error {
public:
    explicit Error(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

[[noreturn]] void raise(const QString &message);

// sentence, then the detail on a line of its own when there is one.
QString errorText(const QString &sentence, const QString &detail = QString());
[[noreturn]] void raise(const QString &sentence, const QString &detail);

// The sentence's first %1 becomes the file in Windows form, in quotes: “c:\wExam\84233633”.
QString fileErrorText(const QString &sentence, const QString &file, const QString &detail = QString());
[[noreturn]] void raiseFileError(const QString &sentence, const QString &file, const QString &detail = QString());

} // namespace platform
