// Benchmark of a written paper's pictures: the 35 x 5 + 15 documents rendered
// through document views bound to the bank, beside the same documents laid out
// and drawn by plain QTextDocuments. Not a test; run it by hand:
//   bench_render [--benchmark_repetitions=5]

#include "platform/core/guard.h"
#include "platform/core/image.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/dbrichview.h"
#include "platform/doc/render.h"
#include "platform/doc/rtfreader.h"
#include "platform/doc/rvstyle.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPicture>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <memory>

namespace db = platform::db;

namespace {

// Width in pixels that every bound view and every plain document is laid out at, so both
// benchmarks wrap text alike.
constexpr int PaperWidth = 553;

// Quotes text as an SQL string literal, doubling each single quote: it's becomes 'it''s'.
QString sqlText(const QString &text) { return QLatin1Char('\'') + QString(text).replace('\'', "''") + QLatin1Char('\''); }

// A stand-in paper when the delivered bank has not been built.
QString syntheticBank(QTemporaryDir &dir)
{
    // The bank file lives inside dir, so it lasts only as long as the QTemporaryDir that holds it.
    const QString file = dir.filePath(QStringLiteral("Question.mdb"));
    QFile schema(QStringLiteral(ORAVIK_SOURCE_DIR "/bank/schema.sql"));
    schema.open(QIODevice::ReadOnly);
    QString sql = QString::fromUtf8(schema.readAll());
    // Statements are joined with ';' into one script for sqlite3_exec; exam type '01' is what
    // Paper's first query selects, so 'BS01' becomes the paper's code.
    sql += QStringLiteral(";insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('BS01','synthetic','01')");
    const QString html = QStringLiteral("<html><body><p>下列关于C++类的叙述中，<b>正确</b>的是 %1</p>"
                                        "<pre>class A { public: int f() const; };</pre></body></html>");
    // 35 choice rows, each with an HTML title and four plain answers, plus 15 blank rows with RTF
    // titles: 35 x 5 + 15 = 190 documents.
    for (int q = 1; q <= 35; ++q)
        sql += QStringLiteral(";insert into tbl_Choice(Rec_ExamID,Rec_QNo,Rec_Title,Answer_A,Answer_B,Answer_C,Answer_D)"
                              " values('BS01',%1,%2,'选项A %1','选项B %1','选项C %1','选项D %1')")
                   .arg(q)
                   .arg(sqlText(html.arg(q)));
    for (int q = 1; q <= 15; ++q)
        sql += QStringLiteral(";insert into tbl_Blank(Rec_ExamID,Rec_QNo,Rec_Title) values('BS01',%1,%2)")
                   .arg(q)
                   .arg(sqlText(QStringLiteral("{\\rtf1\\ansicpg936 \\'d6\\'d0 blank %1 \\par int main()\\par}").arg(q)));
    // Open and exec results are not checked; a failed build only shows later as an empty paper.
    sqlite3 *handle = nullptr;
    sqlite3_open(file.toUtf8().constData(), &handle);
    sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    return file;
}

// Members are destroyed in reverse order, so the views and images go before the data sources,
// tables and connection they point to.
struct Paper {
    QTemporaryDir dir;
    db::Connection conn;
    db::Table choice;
    db::Table blank;
    db::DataSource dsChoice;
    db::DataSource dsBlank;
    platform::RVStyle style;
    std::array<std::unique_ptr<platform::DBRichView>, 6> views;
    std::array<std::unique_ptr<platform::Image>, 6> images;
    QStringList contents; // every document of the paper, in rendering order
    QString code;

    Paper()
    {
        // The built bank is preferred; the synthetic one is made only when that file is absent.
        QString file = QStringLiteral(ORAVIK_BIN_DIR "/Question.mdb");
        if (!QFile::exists(file))
            file = syntheticBank(dir);
        conn.setConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + file);
        db::Query papers;
        papers.setConnection(&conn);
        papers.setSql(QStringLiteral("select Exam_ID from tbl_ExamInfo where Exam_Type='01' order by Exam_ID"));
        papers.open();
        // The first exam of type 01 in ID order; its code then filters both tables.
        code = papers.field(0).asString();
        choice.setTableName(QStringLiteral("tbl_Choice"));
        blank.setTableName(QStringLiteral("tbl_Blank"));
        for (db::Table *t : {&choice, &blank}) {
            t->setConnection(&conn);
            t->setFilter(QStringLiteral("Rec_ExamID='%1'").arg(code));
            t->setFiltered(true);
            // Indexing on Rec_QNo makes first/next walk the rows in question order.
            t->setIndexFieldNames(QStringLiteral("Rec_QNo"));
            t->open();
        }
        dsChoice.setDataSet(&choice);
        dsBlank.setDataSet(&blank);
        // The sixth name repeats Rec_Title so fields[i] lines up with views[i]: views 0 to 4 read
        // choice columns, view 5 reads the blank title.
        const QStringList fields = {"Rec_Title", "Answer_A", "Answer_B", "Answer_C", "Answer_D", "Rec_Title"};
        for (int i = 0; i < 6; ++i) {
            views[i] = std::make_unique<platform::DBRichView>();
            // Title views (0 and 5) are 57 pixels high, answer views 20.
            views[i]->resize(PaperWidth, i == 0 || i == 5 ? 57 : 20);
            views[i]->setStyle(&style);
            views[i]->setDataField(fields[i]);
            views[i]->setDataSource(i < 5 ? &dsChoice : &dsBlank);
            images[i] = std::make_unique<platform::Image>();
        }
        // Contents are gathered in the order BM_BoundViews renders them: five per choice row, then
        // one per blank row.
        for (choice.first(); !choice.eof(); choice.next())
            for (int i = 0; i < 5; ++i)
                contents << choice.fieldByName(fields[i]).asString();
        for (blank.first(); !blank.eof(); blank.next())
            contents << blank.fieldByName(QStringLiteral("Rec_Title")).asString();
    }
};

// Set by main before any benchmark runs.
Paper *paper = nullptr;

void BM_BoundViews(benchmark::State &state)
{
    int pictures = 0;
    for (auto _ : state) {
        pictures = 0;
        // Moving the table's cursor makes each bound view read its column again, so every step
        // renders the current row's documents.
        for (paper->choice.first(); !paper->choice.eof(); paper->choice.next())
            for (int i = 0; i < 5; ++i, ++pictures)
                benchmark::DoNotOptimize(platform::renderRichView(paper->views[i].get(), paper->images[i].get()));
        for (paper->blank.first(); !paper->blank.eof(); paper->blank.next(), ++pictures)
            benchmark::DoNotOptimize(platform::renderRichView(paper->views[5].get(), paper->images[5].get()));
    }
    // Taken from the last iteration; with the synthetic bank this is 190.
    state.counters["pictures"] = pictures;
}

void BM_PlainDocuments(benchmark::State &state)
{
    // The same base colour the rendered pictures fill behind the document.
    const QColor window = QGuiApplication::palette().color(QPalette::Base);
    for (auto _ : state) {
        for (const QString &content : paper->contents) {
            QTextDocument doc;
            doc.setDefaultFont(paper->style.defaultFont());
            // The reader is chosen by prefix: RTF, then HTML, otherwise plain text.
            if (content.startsWith(QLatin1String("{\\rtf")))
                platform::RtfReader().read(content.toLatin1(), &doc);
            else if (content.startsWith(QLatin1Char('<')))
                doc.setHtml(content);
            else
                doc.setPlainText(content);
            // Margin and width match the bound views, so both sides lay out the same geometry.
            doc.setDocumentMargin(5);
            doc.setTextWidth(PaperWidth);
            const QSize size = doc.size().toSize();
            QPicture picture;
            QPainter painter(&picture);
            painter.fillRect(QRect(QPoint(0, 0), size), window);
            // Drawn 3 pixels above the laid-out position, as the bound rendering offsets its
            // document.
            painter.translate(0, -3);
            doc.drawContents(&painter);
            painter.end();
            benchmark::DoNotOptimize(picture.size());
        }
    }
    // One picture per stored document in each iteration.
    state.counters["pictures"] = paper->contents.size();
}

BENCHMARK(BM_BoundViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDocuments)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform unless one is already set, so the benchmark runs without
    // a display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    platform::Application app(argc, argv);
    platform::installFontSubstitutes();
    // The paper is built after the application and font substitutes exist, and lives on main's
    // stack across every benchmark run.
    Paper thePaper;
    paper = &thePaper;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
