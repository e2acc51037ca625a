// Reads the readable sources of the question bank: one text file per paper
// under papers/, each a list of "@key value" lines with document bodies between
// them. Only parsing happens here; checking and writing are left to others.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace bankbuilder {

// The body of one document as written in the source: paragraphs, ``` fenced
// code, [[picture:name]] lines. `format` is "html", "rtf" or "text".
struct DocumentSource {
    QString format;
    QStringList lines;
};

struct ChoiceSource {
    int number = 0;
    QString answer;
    DocumentSource title, optionA, optionB, optionC, optionD, analysis;
};

struct BlankSource {
    int number = 0;
    QString answer;
    DocumentSource title, analysis;
};

struct OperationSource {
    int type = 0;
    int score = 0;
    DocumentSource title, analysis;
};

struct PaperSource {
    QString sourceFile;
    QString code;
    QString name;
    QString type;
    QString subject;
    int time = 0;
    QString fileName;
    QString answerFileName;
    QList<ChoiceSource> choices;
    QList<BlankSource> blanks;
    QList<OperationSource> operations;
};

// Parses one paper file; throws std::runtime_error naming file and line.
PaperSource readPaper(const QString &path);

// Every paper file of a folder ("*.txt"), in byte order of the file names.
QList<PaperSource> readPapers(const QString &folder);

} // namespace bankbuilder
