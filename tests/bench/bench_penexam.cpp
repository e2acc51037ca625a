// penexam's forms inside a benchmark process; see bench_support.h.
#include "tests/bench/bench_support.h"

#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/core/guard.h"
#include "platform/core/paths.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/penexam_forms.h"

#include <QFileInfo>

#include <stdexcept>

namespace bench {

PenexamForms &PenexamForms::get(bool withMusic, bool warm)
{
    static PenexamForms forms(withMusic, warm);
    return forms;
}

PenexamForms::PenexamForms(bool withMusic, bool warm)
    : m_messages(std::make_unique<testing_support::ScriptedMessages>())
{
    // The timing figures leave the music out; the memory figure has it when
    // there is a sound device.
    if (!withMusic)
        platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    if (QFileInfo::exists(platform::programFolder() + QStringLiteral("/Question.mdb"))) {
        // A child in a program folder: made as the program makes them.
        CreatePenexamForms();
    } else {
        // The data module looks for the bank beside this benchmark and finds
        // none; a copy takes its place before the main window is made.
        const CreationList steps = ::PenexamForms();
        steps.create({QStringLiteral("DM_Exam")});
        m_folder = std::make_unique<testing_support::TempProgramFolder>();
        if (!DM_Exam || !m_folder->isValid())
            throw std::runtime_error("cannot make the program folder");
        m_folder->apply();
        CreationList(steps.steps().mid(1)).createAtStart(1);
    }
    showMainWindow();
    if (!Form_bs)
        throw std::runtime_error("cannot create penexam's forms");
    // The box about the bank missing beside this benchmark, and the music's
    // when the environment has no sound device.
    m_messages->clear();

    const QList<QStringList> papers = writtenPapers(bankFile());
    if (papers.isEmpty())
        throw std::runtime_error("the bank has no written paper");
    code = papers.first().at(0);
    name = papers.first().at(1);
    if (!warm)
        return;

    firstStartSeconds = startPaper();
    // The raw updates keep to the first attempt's rows, the sheet stores into
    // the later ones: each store changes its row (SQLite writes nothing for
    // a row that keeps its value).
    rawExamID = gExamID;
    returnToMainWindow();
    startPaper();
    returnToMainWindow();
}

PenexamForms::~PenexamForms() = default;

QString PenexamForms::bankFile() const
{
    return m_folder ? m_folder->bankFile() : platform::programFolder() + QStringLiteral("/Question.mdb");
}

void PenexamForms::returnToMainWindow(int readingMs)
{
    Form_bs->Timer->stop();
    Form_bs->hide();
    if (!MainForm->isVisible()) {
        PaintWaiter painted(MainForm);
        MainForm->show();
        painted.wait();
    }
    settle(readingMs);
    m_messages->clear();
}

double PenexamForms::startPaper(const QString &paperCode, const QString &paperName)
{
    PaintWaiter painted(Form_bs);
    const Clock::time_point start = Clock::now();
    // What the random draw does once its announcement is answered.
    platform::guard([&] {
        StartWrittenAttempt(paperCode, paperName, QStringLiteral("01"));
        ShowSheet();
        MainForm->hide();
    });
    if (!painted.wait())
        throw std::runtime_error("the sheet was not painted");
    const double seconds = secondsSince(start);
    if (!m_messages->shown().isEmpty())
        throw std::runtime_error(m_messages->texts().join('\n').toStdString());
    return seconds;
}

} // namespace bench
