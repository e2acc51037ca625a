// The help control installed without its reader process: the box must name the
// control as what failed, not blame a sound help file, and help must work once
// the reader is back. A run of its own, since the loader binds one control for
// the whole run and this one is a copy in a folder of the test's.
#include "platform/core/paths.h"
#include "platform/help/htmlhelp.h"
#include "tests/support/raised.h"
#include "tests/support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using testing_support::raised;

namespace {

const QString kHelpFile = QStringLiteral(ORAVIK_BIN_DIR "/help/sj/Help.chm");

} // namespace

class tst_help_reader_missing : public QObject {
    Q_OBJECT

private slots:
    void controlWithoutReaderIsNamedNotTheFile();
};

void tst_help_reader_missing::controlWithoutReaderIsNamedNotTheFile()
{
    QTemporaryDir folder;
    const QString control = folder.filePath(QStringLiteral("hhctrl.ocx"));
    QVERIFY(QFile::copy(QStringLiteral(ORAVIK_HHCTRL), control));
    setHtmlHelpLibraryPaths({control});

    for (int attempt = 0; attempt < 2; ++attempt) // nothing is kept of a failed start
        QCOMPARE(raised([] { HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0); }),
                 QStringLiteral("无法打开帮助文件“") + windowsPath(kHelpFile)
                     + QStringLiteral("”：帮助控件无法读取帮助文件。\n找不到读取帮助文件的程序“chm_reader”。"));
    QCOMPARE(htmlHelpLibraryPath(), control);

    // The reader put back beside the control: the same file shows.
    QVERIFY(QFile::copy(QStringLiteral(ORAVIK_BIN_DIR "/chm_reader"), folder.filePath(QStringLiteral("chm_reader"))));
    QVERIFY(HtmlHelp(nullptr, kHelpFile, HH_DISPLAY_TOPIC, 0) != 0);
}

ORAVIK_TEST_MAIN(tst_help_reader_missing)

#include "tst_help_reader_missing.moc"
