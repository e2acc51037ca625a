// Figures measured inside this process, on penexam's forms over a copy of the
// delivered bank on disk:
// - paper start: a practice start of the bank's first written paper, from the
//   announcement's OK until the sheet is painted (the attempt's rows, the
//   paper's pictures, the cleared sheet, the window on screen), against the
//   same documents read, laid out and recorded as plain QTextDocuments;
// - paper layout alone (LoadPaper) against the same plain documents;
// - stored answer: a letter chosen on the answer sheet, stored at once, against
//   one raw SQLite update of the same row with its commit, on the same file.

#include "bank/DM.h"
#include "bank/pub_head.h"
#include "platform/controls/radio_group.h"
#include "platform/core/guard.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/rtfreader.h"
#include "platform/doc/rvstyle.h"
#include "platform/media/media_player.h"
#include "shell/main.h"
#include "tests/bench/bench_support.h"
#include "tests/support/program_folder.h"
#include "tests/support/scripted_messages.h"
#include "written/main_launchers.h"
#include "written/pas_form_bs.h"
#include "written/penexam_forms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPicture>
#include <QTextDocument>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace bench {

// ---- Shared pieces ---------------------------------------------------------

PaintWaiter::PaintWaiter(QWidget *window) : m_window(window)
{
    window->installEventFilter(this);
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, &m_loop, &QEventLoop::quit);
}

PaintWaiter::~PaintWaiter()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

bool PaintWaiter::wait(int timeoutMs)
{
    if (!m_flushed) {
        m_timeout.start(timeoutMs);
        m_loop.exec();
        m_timeout.stop();
    }
    return m_flushed;
}

bool PaintWaiter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
        m_seen = true;
        QMetaObject::invokeMethod(this, [this] {
            m_flushed = true;
            m_loop.quit();
        }, Qt::QueuedConnection);
    }
    return false;
}

void settle(int milliseconds)
{
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(milliseconds);
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    while (Clock::now() < until);
}

namespace {

// A column's content as the document views get it: RTF kept in a blob is read
// byte for byte, any other blob as UTF-8.
QString columnText(sqlite3_stmt *statement, int column)
{
    if (sqlite3_column_type(statement, column) == SQLITE_BLOB) {
        const QByteArray bytes(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                               sqlite3_column_bytes(statement, column));
        return bytes.trimmed().startsWith("{\\rtf") ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
    }
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
}

// The rows of one select with the paper code bound, each column as text.
QStringList paperColumns(const QString &bankFile, const char *sql, const QString &code)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QStringList texts;
    if (sqlite3_open_v2(bankFile.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        const QByteArray codeBytes = code.toUtf8();
        sqlite3_bind_text(statement, 1, codeBytes.constData(), int(codeBytes.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                texts << columnText(statement, c);
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return texts;
}

} // namespace

PenexamForms &PenexamForms::get(bool withMusic)
{
    static PenexamForms forms(withMusic);
    return forms;
}

PenexamForms::PenexamForms(bool withMusic)
    : m_messages(std::make_unique<testing_support::ScriptedMessages>())
{
    // The timing figures leave the music out; the program-start figures have it.
    if (!withMusic)
        platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    // The data module looks for the bank beside this benchmark and finds none;
    // the copy takes its place before the forms are made.
    ::PenexamForms().create({QStringLiteral("DM_Exam")});
    m_folder = std::make_unique<testing_support::TempProgramFolder>();
    if (!DM_Exam || !m_folder->isValid())
        throw std::runtime_error("cannot make the program folder");
    m_folder->apply();
    ::PenexamForms().createFrom(QStringLiteral("MainForm"));
    if (!MainForm || !Form_bs)
        throw std::runtime_error("cannot create penexam's forms");
    // The box about the bank missing beside this benchmark, and the music's
    // when the environment has no sound device.
    m_messages->clear();

    const QStringList paper = paperColumns(
        bankFile(), "select Exam_ID,Exam_Name from tbl_ExamInfo where Exam_Type='01' order by Exam_ID", QString());
    if (paper.size() < 2)
        throw std::runtime_error("the bank has no written paper");
    code = paper[0];
    name = paper[1];
    documents = paperColumns(bankFile(),
                             "select Rec_Title,Answer_A,Answer_B,Answer_C,Answer_D from tbl_Choice"
                             " where Rec_ExamID=?1 order by Rec_QNo",
                             code)
                + paperColumns(bankFile(), "select Rec_Title from tbl_Blank where Rec_ExamID=?1 order by Rec_QNo",
                               code);

    MainForm->show();
    PaintWaiter(MainForm).wait();
    firstStartSeconds = startPaper();
    documentWidth = Form_bs->dbrv_Choice->width();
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
    return m_folder->bankFile();
}

void PenexamForms::returnToMainWindow()
{
    Form_bs->Timer->stop();
    Form_bs->hide();
    if (!MainForm->isVisible()) {
        PaintWaiter painted(MainForm);
        MainForm->show();
        painted.wait();
    }
    settle();
    m_messages->clear();
}

double PenexamForms::startPaper()
{
    PaintWaiter painted(Form_bs);
    const Clock::time_point start = Clock::now();
    // What the random draw does once its announcement is answered.
    platform::guard([this] {
        StartWrittenAttempt(code, name, QStringLiteral("01"));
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

namespace {

// The forms, or null after marking the benchmark failed.
PenexamForms *formsFor(benchmark::State &state)
{
    try {
        return &PenexamForms::get();
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return nullptr;
    }
}

// ---- Paper start -----------------------------------------------------------

void paperStart(benchmark::State &state)
{
    PenexamForms *forms = formsFor(state);
    if (!forms)
        return;
    try {
        for (auto _ : state) {
            forms->returnToMainWindow();
            state.SetIterationTime(forms->startPaper());
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
    forms->returnToMainWindow();
}

// The same documents as a plain Qt program would show them: each read into a
// QTextDocument (RTF through our reader, Qt has none), laid out at the paper's
// width and recorded into a picture, as the paper's pictures are.
void plainDocuments(benchmark::State &state)
{
    PenexamForms *forms = formsFor(state);
    if (!forms)
        return;
    const platform::RVStyle style;
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (const QString &content : forms->documents) {
            QTextDocument doc;
            doc.setDefaultFont(style.defaultFont());
            if (content.startsWith(QLatin1String("{\\rtf")))
                platform::RtfReader().read(content.toLatin1(), &doc);
            else if (content.startsWith(QLatin1Char('<')))
                doc.setHtml(content);
            else
                doc.setPlainText(content);
            doc.setDocumentMargin(platform::DBRichView::LeftMargin);
            doc.setTextWidth(forms->documentWidth);
            const QSize size = doc.size().toSize();
            QPicture picture;
            QPainter painter(&picture);
            painter.fillRect(QRect(QPoint(0, 0), size), window);
            painter.translate(0, -3);
            doc.drawContents(&painter);
            painter.end();
            benchmark::DoNotOptimize(picture.size());
        }
        state.SetIterationTime(secondsSince(start));
    }
    state.counters["pictures"] = double(forms->documents.size());
}

// The paper's pictures alone, as the sheet lays them out for an attempt.
void paperLayout(benchmark::State &state)
{
    PenexamForms *forms = formsFor(state);
    if (!forms)
        return;
    forms->returnToMainWindow();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        platform::guard([] { Form_bs->LoadPaper(); });
        state.SetIterationTime(secondsSince(start));
    }
}

// ---- Stored answer ---------------------------------------------------------

// A letter chosen in the next group of the sheet, alternating A and B so that
// every store changes its row: the group's click stores it at once.
void storedAnswer(benchmark::State &state)
{
    if (!formsFor(state))
        return;
    static int n = 0;
    for (auto _ : state) {
        platform::RadioGroup *group = Form_bs->FChoiceGroups[n];
        const int letter = group->itemIndex() == 0 ? 1 : 0;
        const Clock::time_point start = Clock::now();
        platform::guard([&] { group->setItemIndex(letter); });
        state.SetIterationTime(secondsSince(start));
        n = (n + 1) % int(Form_bs->FChoiceGroups.size());
        QCoreApplication::processEvents();
    }
}

// Rows of the same kind changed by one update each in SQLite's own autocommit:
// one transaction with its commit, on the same file, with SQLite's defaults.
// The update always writes the other letter: an update that leaves a row as it
// was writes nothing to the disk, and would make the baseline a no-op. The
// connection stays open from one repetition to the next, as the program's does.
class RawConnection {
public:
    RawConnection(const QString &file, int examID) : m_examID(examID)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_prepare_v2(m_db,
                               "update tbl_ExamQuestion set Exam_userAnswer="
                               "case Exam_userAnswer when 'A' then 'B' else 'A' end"
                               " where Exam_ID=?1 and Exam_qNo=?2 and Exam_Qtype='01'",
                               -1, &m_update, nullptr);
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawConnection()
    {
        sqlite3_finalize(m_update);
        sqlite3_close(m_db);
    }
    const char *error() const { return m_update ? nullptr : sqlite3_errmsg(m_db); }

    // Stores the next row's other letter; returns SQLite's result.
    int storeNext()
    {
        sqlite3_bind_int(m_update, 1, m_examID);
        sqlite3_bind_int(m_update, 2, m_n + 1);
        const int rc = sqlite3_step(m_update);
        sqlite3_reset(m_update);
        m_n = (m_n + 1) % 35;
        return rc;
    }
    const char *message() const { return sqlite3_errmsg(m_db); }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_update = nullptr;
    int m_examID;
    int m_n = 0;
};

void rawUpdate(benchmark::State &state)
{
    PenexamForms *forms = formsFor(state);
    if (!forms)
        return;
    static RawConnection raw(forms->bankFile(), forms->rawExamID);
    if (raw.error()) {
        state.SkipWithError(raw.error());
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const int rc = raw.storeNext();
        state.SetIterationTime(secondsSince(start));
        if (rc != SQLITE_DONE) {
            state.SkipWithError(raw.message());
            break;
        }
    }
}

const bool registered = [] {
    // One start or one store per repetition, so that the medians are of single
    // events, interleaved one by one; a store waits for the disk, whose delays
    // vary most, so it gets many more repetitions.
    using Function = void (*)(benchmark::State &);
    const struct {
        const std::string &name;
        Function function;
        int repetitions; // 0: as the command line says
    } figures[] = {{names::paperStart, paperStart, 0},
                   {names::paperPlain, plainDocuments, 0},
                   {names::paperLayout, paperLayout, 0},
                   {names::storedAnswer, storedAnswer, 301},
                   {names::rawUpdate, rawUpdate, 301}};
    for (const auto &figure : figures) {
        benchmark::internal::Benchmark *b = benchmark::RegisterBenchmark(figure.name.c_str(), figure.function);
        b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
        if (figure.repetitions)
            b->Repetitions(figure.repetitions);
    }
    return true;
}();

} // namespace
} // namespace bench
