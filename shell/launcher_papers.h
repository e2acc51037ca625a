// The papers the launchers of both programs start on, looked up alike: one
// chosen in the paper chooser, one drawn by the clock, and the paper of the
// latest attempt with its name. Each leaves the message to the launcher, which
// names its own program's test; the paper type ("01" written, "02" operation)
// says whose papers and attempts are meant.
#pragma once

#include <QString>

#include <optional>

struct LauncherPaper {
    QString code; // Exam_ID
    QString name; // Exam_Name
    int recNo = 0; // its 1-based place in the list the paper was taken from
};

// The paper chooser over the papers of the type, shown modally: the paper
// chosen, or none when the chooser was closed without OK. Raises when the bank
// holds no paper of the type: there is nothing to choose and nothing starts.
std::optional<LauncherPaper> ChoosePaper(const QString &Type);

// A paper of the type drawn by the clock (DrawPaperByClock, which also sets
// gPaperNo). Raises when the bank holds no paper of the type.
LauncherPaper DrawPaper(const QString &Type);

// The paper code of the latest attempt of the type, practice or exam, handed
// in or not; none when there is no such attempt.
std::optional<QString> LatestAttemptPaper(const QString &Type);

// The name of the paper with the code among the papers of the type; none when
// the bank holds no such paper (it was taken out since).
std::optional<QString> PaperName(const QString &Code, const QString &Type);
