// Fixtures of the shell tests: a temporary program folder whose picture folder
// holds a small bitmap for every skin file (each state its own colour, so a test
// can tell from a pixel which file a button shows) and whose help folders hold
// both pages; and a question bank made from the schema with a few papers.
#pragma once

#include "tests/support/sound_server.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace shell_testing {

// The colour of a skin state's bitmap: "-1.bmp", "-2.bmp" or "-3.bmp".
QColor stateColour(const QString &suffix);

// The colour of each program's banner bitmap, "banner_bs.bmp" or "banner_sj.bmp".
QColor bannerColour(const QString &fileName);

class ProgramFolder {
public:
    // A new temporary folder; or, given a folder, that one (its picture and
    // help folders are removed again at the end).
    explicit ProgramFolder(const QString &folder = QString());
    ~ProgramFolder();
    QString path() const { return m_path; }
    // gAppPath / gPicturePath point here while the fixture lives.
    void apply() const;
    // Native path of a file under the picture folder.
    QString picture(const QString &name) const;
    void removePicture(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_own = true;
};

// A bank file from the schema with the papers given as (code, name, type).
struct Paper {
    QString code;
    QString name;
    QString type;
};
// The tests' own sound server.
using SoundServer = testing_support::SoundServer;

QString makeBank(const QString &folder, const QList<Paper> &papers);
QString connectionStringFor(const QString &bankFile);

} // namespace shell_testing
