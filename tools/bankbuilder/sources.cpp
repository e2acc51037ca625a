// Parser of the paper files. A line that starts with "@" outside a code fence
// opens a new item; document keys (title, A..D, analy) collect the lines that
// follow until the next key.
#include "tools/bankbuilder/sources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace bankbuilder {

namespace {

// Every parse error goes through here, so messages read "file:line: what"; noreturn means callers
// need no value after the call.
[[noreturn]] void fail(const QString &file, int line, const QString &what)
{
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(what).toStdString());
}

// Surrounding spaces are accepted; anything toInt rejects, such as "3a" or an empty value, fails
// with the line number.
int toNumber(const QString &file, int line, const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        fail(file, line, QStringLiteral("not a number: \"%1\"").arg(text));
    return value;
}

// Drops blank or whitespace-only lines at both ends but keeps blank lines between paragraphs.
void trimEmptyLines(QStringList &lines)
{
    while (!lines.isEmpty() && lines.first().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
}

// Records which kind of block the last @paper, @choice, @blank or @operation opened; it decides
// which keys are accepted.
enum class Section { None, Paper, Choice, Blank, Operation };

} // namespace

PaperSource readPaper(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(path).toStdString());
    // Decoded as UTF-8 and split on newline alone; a trailing carriage return is removed from each
    // line below, so CRLF files parse the same.
    const QString text = QString::fromUtf8(file.readAll());
    const QStringList lines = text.split(QLatin1Char('\n'));

    PaperSource paper;
    paper.sourceFile = path;
    Section section = Section::None;
    // Format given to the next document; each @choice, @blank and @operation resets it to html, so
    // an @format lasts only within one item.
    QString format = QStringLiteral("html");
    // Points into the paper's lists while a document is collecting lines; finishDocument clears it
    // before any key is handled, so it never outlives an append to those lists.
    DocumentSource *document = nullptr;
    // True between an opening and a closing ``` line; inside a fence, lines that start with @ are
    // body text, not keys.
    bool inFence = false;

    // Closes the open document by trimming its blank edges and detaching it.
    auto finishDocument = [&] {
        if (document)
            trimEmptyLines(document->lines);
        document = nullptr;
    };

    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNo = i + 1;

        // Body line. A line that is exactly ``` after trimming toggles the fence and is also kept
        // in the document.
        if (inFence || !line.startsWith(QLatin1Char('@'))) {
            if (line.trimmed() == QLatin1String("```"))
                inFence = !inFence;
            // Non-blank text with no document open, such as after @paper or @answer, is an error;
            // blank lines there are ignored.
            if (document)
                document->lines << line;
            else if (!line.trimmed().isEmpty())
                fail(path, lineNo, QStringLiteral("text outside a document"));
            continue;
        }

        // Any key ends the document being collected, even a key such as @answer that opens none.
        finishDocument();
        const int space = line.indexOf(QLatin1Char(' '));
        // The key is the text between @ and the first space, and a line with no space is all key
        // with an empty value; "@choice 3 B" gives key choice, value "3 B" and args 3 and B.
        const QString key = line.mid(1, space < 0 ? -1 : space - 1);
        const QString value = space < 0 ? QString() : line.mid(space + 1);
        const QStringList args = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);

        // Text after the key becomes the document's first line; an empty or blank value adds
        // nothing.
        auto startDocument = [&](DocumentSource &target) {
            document = &target;
            document->format = format;
            if (!value.trimmed().isEmpty())
                document->lines << value;
        };

        // @paper is accepted in any section and returns to the header section, which the header
        // keys below require.
        if (key == QLatin1String("paper")) {
            section = Section::Paper;
            paper.code = value.trimmed();
        } else if (key == QLatin1String("name") && section == Section::Paper) {
            paper.name = value.trimmed();
        } else if (key == QLatin1String("type") && section == Section::Paper) {
            paper.type = value.trimmed();
        } else if (key == QLatin1String("subject") && section == Section::Paper) {
            paper.subject = value.trimmed();
        } else if (key == QLatin1String("time") && section == Section::Paper) {
            paper.time = toNumber(path, lineNo, value);
        } else if (key == QLatin1String("files") && section == Section::Paper) {
            paper.fileName = value.trimmed();
        } else if (key == QLatin1String("answerfiles") && section == Section::Paper) {
            paper.answerFileName = value.trimmed();
        } else if (key == QLatin1String("choice")) {
            if (args.size() != 2)
                fail(path, lineNo, QStringLiteral("expected \"@choice <number> <letter>\""));
            section = Section::Choice;
            format = QStringLiteral("html");
            ChoiceSource choice;
            choice.number = toNumber(path, lineNo, args.at(0));
            choice.answer = args.at(1);
            paper.choices << choice;
        } else if (key == QLatin1String("blank")) {
            if (args.size() != 1)
                fail(path, lineNo, QStringLiteral("expected \"@blank <number>\""));
            section = Section::Blank;
            format = QStringLiteral("html");
            BlankSource blank;
            blank.number = toNumber(path, lineNo, args.at(0));
            paper.blanks << blank;
        } else if (key == QLatin1String("operation")) {
            if (args.size() != 2)
                fail(path, lineNo, QStringLiteral("expected \"@operation <type> <points>\""));
            section = Section::Operation;
            format = QStringLiteral("html");
            OperationSource operation;
            operation.type = toNumber(path, lineNo, args.at(0));
            operation.score = toNumber(path, lineNo, args.at(1));
            paper.operations << operation;
        } else if (key == QLatin1String("format")) {
            // Must be html, rtf or text; it applies to documents started after it until the next
            // item resets it.
            format = value.trimmed();
            if (format != QLatin1String("html") && format != QLatin1String("rtf") && format != QLatin1String("text"))
                fail(path, lineNo, QStringLiteral("unknown document format \"%1\"").arg(format));
        } else if (key == QLatin1String("answer") && section == Section::Blank) {
            // Taken as written: blanks are "#"-separated, alternatives "@"-separated.
            paper.blanks.last().answer = value;
        } else if (key == QLatin1String("title") && section == Section::Choice) {
            startDocument(paper.choices.last().title);
        } else if (key == QLatin1String("title") && section == Section::Blank) {
            startDocument(paper.blanks.last().title);
        } else if (key == QLatin1String("title") && section == Section::Operation) {
            startDocument(paper.operations.last().title);
        } else if (key == QLatin1String("analy") && section == Section::Choice) {
            startDocument(paper.choices.last().analysis);
        } else if (key == QLatin1String("analy") && section == Section::Blank) {
            startDocument(paper.blanks.last().analysis);
        } else if (key == QLatin1String("analy") && section == Section::Operation) {
            startDocument(paper.operations.last().analysis);
        } else if (key == QLatin1String("A") && section == Section::Choice) {
            startDocument(paper.choices.last().optionA);
        } else if (key == QLatin1String("B") && section == Section::Choice) {
            startDocument(paper.choices.last().optionB);
        } else if (key == QLatin1String("C") && section == Section::Choice) {
            startDocument(paper.choices.last().optionC);
        } else if (key == QLatin1String("D") && section == Section::Choice) {
            startDocument(paper.choices.last().optionD);
        } else {
            // Keys in the wrong section, such as @A under a blank or @name after an item, stop the
            // parse here.
            fail(path, lineNo, QStringLiteral("unexpected \"@%1\" here").arg(key));
        }
    }
    finishDocument();
    // An unclosed fence is reported at the last line, since the whole remainder was taken as body
    // text.
    if (inFence)
        fail(path, lines.size(), QStringLiteral("code fence not closed"));
    return paper;
}

QList<PaperSource> readPapers(const QString &folder)
{
    QDir dir(folder);
    // Only regular files ending in .txt are read; subfolders are skipped.
    QStringList names = dir.entryList({QStringLiteral("*.txt")}, QDir::Files);
    // Sorted by UTF-8 bytes instead of locale order, so the paper order depends only on the file
    // names.
    std::sort(names.begin(), names.end(),
              [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
    QList<PaperSource> papers;
    for (const QString &name : names)
        papers << readPaper(dir.filePath(name));
    return papers;
}

} // namespace bankbuilder
