// What the three parts of the shell calls share: the results a shell call
// gives, the start of a batch run (ShellExecute hands batch files to it) and
// the splitting of a command line into words.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::shell_parts {

// Results the shell's open call gives: above 32 is success.
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;
constexpr int kStarted = 42;

// Reads the batch file at a native path and runs it on the runner's thread;
// the run's id for waitForShellCommand, or kFileNotFound when it cannot be read.
int startBatch(const QString &nativeFile);

// Splits a command's arguments at blanks; double quotes group, and are dropped.
QStringList splitArguments(const QString &text);

} // namespace platform::shell_parts
