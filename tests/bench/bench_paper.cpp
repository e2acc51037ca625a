// The paper figures, each child a fresh process:
// - penexam: its forms made as the program makes them, the main window read
//   for a moment, then the first paper of the launch (a practice start of the
//   bank's first written paper, from the announcement's OK until the sheet is
//   painted: the attempt's rows, the paper's pictures, the cleared sheet, the
//   window on screen), then a second, different paper, then the first paper
//   again (its pictures kept from its first start: a cached restart, printed
//   apart, never the headline);
// - the baseline: a bare window read for the same moment, then the same
//   documents read into plain QTextDocuments, laid out at the same width,
//   recorded into pictures and shown in a maximised window until it is
//   painted; then the second paper's documents the same way in that window.

#include "platform/core/guard.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/fonts.h"
#include "platform/doc/rtfreader.h"
#include "platform/doc/rvstyle.h"
#include "tests/bench/bench_support.h"
#include "written/pas_form_bs.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPicture>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>

namespace bench {

namespace {

// ---- The documents of a paper ------------------------------------------------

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

// A paper's documents in the order the paper shows them.
QStringList paperDocuments(const QString &bankFile, const QString &code)
{
    return paperColumns(bankFile,
                        "select Rec_Title,Answer_A,Answer_B,Answer_C,Answer_D from tbl_Choice"
                        " where Rec_ExamID=?1 order by Rec_QNo",
                        code)
           + paperColumns(bankFile, "select Rec_Title from tbl_Blank where Rec_ExamID=?1 order by Rec_QNo", code);
}

QString deliveredBank()
{
    return QStringLiteral(ORAVIK_BIN_DIR "/Question.mdb");
}

// The first two written papers of the delivered bank.
QList<QStringList> twoPapers()
{
    const QList<QStringList> papers = writtenPapers(deliveredBank());
    if (papers.size() < 2)
        throw std::runtime_error("the bank has fewer than two written papers");
    return papers.mid(0, 2);
}

// ---- The baseline's window ---------------------------------------------------

// Recorded pictures stacked from the top, drawn where the window needs them.
class PictureColumn : public QWidget {
public:
    void setPictures(QList<QPicture> pictures)
    {
        m_pictures = std::move(pictures);
        m_tops.clear();
        int y = 0;
        for (const QPicture &picture : m_pictures) {
            m_tops.append(y);
            y += picture.boundingRect().height();
        }
        resize(width(), y);
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        for (qsizetype i = 0; i < m_pictures.size(); ++i) {
            const QRect bounds = m_pictures[i].boundingRect().translated(0, m_tops[i]);
            if (bounds.intersects(event->rect()))
                painter.drawPicture(0, m_tops[i], m_pictures[i]);
        }
    }

private:
    QList<QPicture> m_pictures;
    QList<int> m_tops;
};

// The documents as a plain Qt program would show them: each read into a
// QTextDocument (RTF through our reader, Qt has none), laid out at the width
// and recorded into a picture, as the paper's pictures are; then shown.
double showPlainDocuments(const QStringList &documents, int width, QScrollArea *window, PictureColumn *column)
{
    PaintWaiter painted(window);
    const Clock::time_point start = Clock::now();
    const platform::RVStyle style;
    const QColor background = QGuiApplication::palette().color(QPalette::Base);
    QList<QPicture> pictures;
    for (const QString &content : documents) {
        QTextDocument doc;
        doc.setDefaultFont(style.defaultFont());
        if (content.startsWith(QLatin1String("{\\rtf")))
            platform::RtfReader().read(content.toLatin1(), &doc);
        else if (content.startsWith(QLatin1Char('<')))
            doc.setHtml(content);
        else
            doc.setPlainText(content);
        doc.setDocumentMargin(platform::DBRichView::LeftMargin);
        doc.setTextWidth(width);
        const QSize size = doc.size().toSize();
        QPicture picture;
        picture.setBoundingRect(QRect(0, 0, size.width() + 10, size.height() + 10));
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(0, 0), size), background);
        painter.translate(0, -3);
        doc.drawContents(&painter);
        painter.end();
        picture.setBoundingRect(QRect(0, 0, size.width() + 10, size.height() + 10));
        pictures.append(picture);
    }
    column->setPictures(std::move(pictures));
    window->verticalScrollBar()->setValue(0);
    window->show();
    if (!painted.wait())
        throw std::runtime_error("the plain window was not painted");
    return secondsSince(start);
}

int argumentInt(int argc, char **argv, const char *name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], name) == 0)
            return QByteArray(argv[i + 1]).toInt();
    }
    return 0;
}

// ---- The figures ---------------------------------------------------------------

// The width the sheet lays its documents out at, from one untimed start of
// penexam (which also brings the files the children read into the caches).
int sheetWidth()
{
    static int width = [] {
        return int(runInFolder(benchProgram(), {QString::fromLatin1(paperChildFlag)}, childEnvironment(false))
                       .value("width"));
    }();
    return width;
}

void recordPaper(benchmark::State &state, const ChildFigures &figures)
{
    state.SetIterationTime(figures.value("first"));
    state.counters[counters::secondPaper] = figures.value("second") * 1e3;
    if (figures.contains("restart"))
        state.counters[counters::restart] = figures.value("restart") * 1e3;
}

void paperPenexam(benchmark::State &state)
{
    try {
        sheetWidth();
        for (auto _ : state)
            recordPaper(state, runInFolder(benchProgram(), {QString::fromLatin1(paperChildFlag)}, childEnvironment(false)));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

void paperPlain(benchmark::State &state)
{
    try {
        const QString width = QString::number(sheetWidth());
        for (auto _ : state)
            recordPaper(state, runInFolder(benchProgram(),
                                        {QString::fromLatin1(plainChildFlag), QStringLiteral("--width"), width},
                                        childEnvironment(false)));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

const bool registered = [] {
    using Function = void (*)(benchmark::State &);
    for (const auto &[name, function] : {std::pair<const std::string *, Function>{&names::paperFirst, paperPenexam},
                                         std::pair<const std::string *, Function>{&names::paperPlain, paperPlain}})
        benchmark::RegisterBenchmark(name->c_str(), function)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

// ---- The children --------------------------------------------------------------

int paperChild(int argc, char **argv)
{
    return runAsProgram(argc, argv, [] {
        const QList<QStringList> papers = twoPapers();
        PenexamForms &forms = PenexamForms::get(false, false);
        ChildFigures figures;
        figures["first"] = forms.startPaper(papers[0][0], papers[0][1]);
        figures["width"] = Form_bs->dbrv_Choice->width();
        forms.returnToMainWindow(kReadingMs);
        figures["second"] = forms.startPaper(papers[1][0], papers[1][1]);
        forms.returnToMainWindow(kReadingMs);
        figures["restart"] = forms.startPaper(papers[0][0], papers[0][1]);
        return figures;
    });
}

int plainChild(int argc, char **argv)
{
    platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::installFontSubstitutes();
    try {
        const int width = argumentInt(argc, argv, "--width");
        if (width <= 0)
            throw std::runtime_error("no width given");
        const QList<QStringList> papers = twoPapers();
        const QStringList first = paperDocuments(deliveredBank(), papers[0][0]);
        const QStringList second = paperDocuments(deliveredBank(), papers[1][0]);

        // A window like the main window, read for the same moment.
        QWidget main(nullptr, Qt::Window | Qt::FramelessWindowHint);
        main.resize(800, 600);
        main.show();
        if (!PaintWaiter(&main).wait())
            throw std::runtime_error("the bare window was not painted");
        settle(kReadingMs);

        QScrollArea window;
        auto *column = new PictureColumn;
        column->resize(width + 10, 1);
        window.setWidget(column);
        window.setWindowState(Qt::WindowMaximized);
        ChildFigures figures;
        figures["first"] = showPlainDocuments(first, width, &window, column);
        window.hide();
        settle(kReadingMs);
        figures["second"] = showPlainDocuments(second, width, &window, column);
        reportAndExit(figures);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

} // namespace bench
