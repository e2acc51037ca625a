// Builds the delivered question bank "Question.mdb" from the schema and the
// readable sources in this folder (papers/*.txt, files/<code>/{start,answer}).
//   oravik_bankbuilder <schema.sql> <source folder> <output file>
#include "tools/bankbuilder/bank.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

int main(int argc, char *argv[])
{
    // The builder draws pictures and lays out documents but shows nothing; the
    // archive time stamps must not depend on where it runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setenv("TZ", "UTC", 1);
    tzset();
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <schema.sql> <source folder> <output file>\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString schema = QString::fromLocal8Bit(argv[1]);
    const QString sources = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    try {
        const QList<bankbuilder::PaperSource> papers = bankbuilder::readPapers(sources + QStringLiteral("/papers"));
        const QString files = sources + QStringLiteral("/files");
        bankbuilder::checkPapers(papers, files);
        QDir().mkpath(QFileInfo(output).absolutePath());
        bankbuilder::writeBank(schema, papers, files, output);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bankbuilder: %s\n", e.what());
        return 1;
    }
    return 0;
}
