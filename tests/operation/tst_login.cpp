// opexam's simulated login, walked as a candidate would: the welcome page, the
// number check with its confirmation and its two notices, the draw of the paper,
// the way back, the program-ending notice and the exam notice page's start.
#include "bank/DM.h"
#include "bank/clock.h"
#include "bank/pub_head.h"
#include "bank/test_hooks.h"
#include "operation/opexam_forms.h"
#include "operation/pas_form_begin.h"
#include "operation/pas_form_black.h"
#include "operation/pas_form_black2.h"
#include "operation/pas_form_dialog.h"
#include "operation/pas_form_exam.h"
#include "operation/pas_form_init.h"
#include "operation/pas_form_login.h"
#include "operation/pas_form_title.h"
#include "operation/pas_from_welcome.h"
#include "platform/controls/shadow_label.h"
#include "platform/core/guard.h"
#include "platform/core/messages.h"
#include "platform/core/paths.h"
#include "platform/db/dataset.h"
#include "platform/doc/fonts.h"
#include "platform/media/media_player.h"
#include "shell/MyImage.h"
#include "shell/main.h"
#include "tests/support/bank_rows.h"
#include "tests/support/environment.h"
#include "tests/support/program_folder.h"
#include "tests/support/program_forms.h"
#include "tests/support/scripted_messages.h"
#include "tests/support/test_main.h"

#include <QAction>
#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <cmath>

#include <functional>
#include <memory>

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::ScriptedMessages;
using testing_support::TempProgramFolder;

namespace {

// The one candidate number the practice accepts, and the name that goes with it.
const QString kNumber = QStringLiteral("3405826437582643");
const QString kName = QStringLiteral("模拟");

// Runs act once widget's modal run has begun (it is the active modal window).
// Acts run inside that run, so an act may open the next modal window itself.
void whenModal(QWidget *widget, std::function<void()> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, widget, act] {
        if (QApplication::activeModalWidget() != widget)
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

// Ends every modal run still open after a while, so that a failing walk fails
// instead of hanging.
class ModalWatchdog {
public:
    ModalWatchdog()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            while (QWidget *modal = QApplication::activeModalWidget()) {
                qWarning("a modal run was left open: %s", qPrintable(modal->objectName()));
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->done(0);
                else
                    modal->hide();
            }
        });
        m_timer.start(10000);
    }

private:
    QTimer m_timer;
};

// A click as the window system delivers it: through the window, so that a
// window blocked by a modal run does not get it.
void windowClick(QWidget *widget)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, widget->rect().center()));
}

using testing_support::dbValue;

using testing_support::attemptCount;
const QString kOperation = QStringLiteral("02");

// Every skin file a button loads, in order.
class SkinLoads {
public:
    SkinLoads()
    {
        gSkinLoadObserver = [this](const QString &file) { files << file; };
    }
    ~SkinLoads() { gSkinLoadObserver = {}; }
    QStringList files;
};

QString skin(const QString &stem)
{
    return gPicturePath + stem;
}

void hover(TMyImage *button, bool enter)
{
    if (enter) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(button, &event);
    } else {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
}

// Counts the times a widget is shown, and notes what a label of it read then.
class ShowRecorder : public QObject {
public:
    explicit ShowRecorder(QWidget *widget, QLabel *label = nullptr) : m_widget(widget), m_label(label)
    {
        widget->installEventFilter(this);
    }
    ~ShowRecorder() override { m_widget->removeEventFilter(this); }
    int shows = 0;
    QString shownText;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            ++shows;
            if (m_label)
                shownText = m_label->text();
        }
        return false;
    }

private:
    QWidget *m_widget;
    QLabel *m_label;
};

} // namespace

class tst_login : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pagesShowTheCandidateTheirTexts();
    void titleShadowFollowsTheText();
    void emptyNumberNoticeAndWaitingNoteLook();
    void unknownOrEmptyNumber_data();
    void unknownOrEmptyNumber();
    void noticesStayUsableBesideTheModalLogin();
    void longUnknownNumberStaysWhole_data();
    void longUnknownNumberStaysWhole();
    void warningLinesStandOnADarkGround();
    void confirmation_data();
    void confirmation();
    void retypeAfterConfirmation();
    void hoverFollowsTheHint();
    void draw_data();
    void draw();
    void drawWithoutOperationPapers();
    void leaveTheLogin_data();
    void leaveTheLogin();
    void walkFromWelcomeToExamNotice();
    void noticeOutlivesTheLogin();
    void welcomeExitReturnsToMainWindow();
    void closeRequestsKeepThePagesOpen();
    void loginThatCannotOpenReturnsToMainWindow();
    void unknownNumberNoticeEndsTheProgram();
    void examNoticeStartsTheAttempt();
    void failedStartReturnsToMainWindow_data();
    void failedStartReturnsToMainWindow();

private:
    void typeNumber(const QString &text);
    void confirmNumber();

    std::unique_ptr<testing_support::WinePrefix> m_prefix;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<TempProgramFolder> m_folder;
    int m_halts = 0;
};

void tst_login::initTestCase()
{
    m_messages = std::make_unique<ScriptedMessages>();
    platform::installFontSubstitutes();
    platform::MediaPlayer::setWaveOutDeviceCountOverride(0);
    m_folder = testing_support::dataModuleInTempFolder(OpexamForms());
    QVERIFY(m_folder);
    gHaltProgram = [this] { ++m_halts; };
}

void tst_login::cleanupTestCase()
{
    gHaltProgram = [] { QCoreApplication::exit(0); };
    OpexamForms().free();
    m_folder.reset();
    m_messages.reset();
    m_prefix.reset();
}

// Each case walks in from a program that has just started, on the login page:
// a fresh drive C, a bank of its own and the forms made anew.
void tst_login::init()
{
    m_prefix.reset(); // the previous case's prefix gives WINEPREFIX back first
    m_prefix = std::make_unique<testing_support::WinePrefix>();
    QVERIFY(m_prefix->isValid());
    // Four operation papers of the test's own, without archives, in this order;
    // the delivered ones stay in the bank under another type for the start.
    QString error;
    QVERIFY2(testing_support::renewProgramFolder(
                 m_folder,
                 QStringLiteral("update tbl_ExamInfo set Exam_Type='92' where Exam_Type='02';"
                                "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('L1','登录试卷1','02');"
                                "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('L2','登录试卷2','02');"
                                "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('L3','登录试卷3','02');"
                                "insert into tbl_ExamInfo(Exam_ID,Exam_Name,Exam_Type) values('L4','登录试卷4','02');"),
                 &error),
             qPrintable(error));
    // The program block's order for the forms this walk meets.
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"MainForm"}));
    // The main window sets the paths from the program's folder again.
    m_folder->apply();
    QVERIFY(testing_support::remakeForms(OpexamForms(), {"Form_exam", "Form_title", "Form_init", "Form_login",
                                                         "Form_black", "Form_black2", "Form_begin", "Form_dialog",
                                                         "form_Welcome"}));
    gPaperNo = 0;
    gLoginPaperCount = 0;
    gExamCode.clear();
    m_messages->clear();
    m_halts = 0;
    Form_login->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_login));
}

void tst_login::cleanup()
{
    gClock = [] { return QDateTime::currentDateTime(); };
}

void tst_login::typeNumber(const QString &text)
{
    Form_login->Edit_number->clear();
    QTest::keyClicks(Form_login->Edit_number, text);
    QCOMPARE(Form_login->Edit_number->text(), text);
}

// The right number, checked and answered "是" in the confirmation.
void tst_login::confirmNumber()
{
    typeNumber(kNumber);
    whenModal(Form_dialog, [] { QTest::mouseClick(Form_dialog->Button_ok, Qt::LeftButton); });
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl抽取试题"));
}

// What the candidate reads on each page of the way in, as the page is shown:
// the welcome page where it was designed, its two buttons in the pictures of
// their hints; the login page's title and, under the pointer, the accepted
// number on the number field, the page's test button out of sight; the two
// notices and the confirmation in the application's caption, the notices with
// the accepted number; the exam notice page with the candidate, the time and
// its start button.
void tst_login::pagesShowTheCandidateTheirTexts()
{
    form_Welcome->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_Welcome));
    QCOMPARE(form_Welcome->pos(), QPoint(324, 176));
    {
        SkinLoads loads;
        for (TMyImage *button : {form_Welcome->MyImage1, form_Welcome->mimg_Exit}) {
            QVERIFY(button->isVisible());
            hover(button, true);
            hover(button, false);
        }
        QCOMPARE(loads.files, (QStringList{skin("dl开始登录-2.bmp"), skin("dl开始登录-1.bmp"), skin("dl退出系统-2.bmp"),
                                           skin("dl退出系统-1.bmp")}));
    }
    form_Welcome->hide();

    QCOMPARE(Form_login->size(), QSize(639, 454));
    QVERIFY(Form_login->RxLabel1->isVisible());
    QCOMPARE(Form_login->RxLabel1->text(), QStringLiteral("第27次全国计算机等级考试 考生登录"));
    QVERIFY(!Form_login->Button_test->isVisible());
    QLineEdit *number = Form_login->Edit_number;
    const QPoint inside = number->rect().center();
    QHelpEvent tip(QEvent::ToolTip, inside, number->mapToGlobal(inside));
    QApplication::sendEvent(number, &tip);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), kNumber);
    QToolTip::hideText();

    const QString accepted = QStringLiteral("本模拟软件中考号为：") + kNumber;
    typeNumber(QString());
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QVERIFY(Form_black->isVisible());
    QCOMPARE(Form_black->windowTitle(), QStringLiteral("Oravik"));
    QVERIFY(Form_black->Label_number->isVisible());
    QCOMPARE(Form_black->Label_number->text(), QStringLiteral("考号不能为空，请重新输入考号"));
    QVERIFY(Form_black->label_hint->isVisible());
    QCOMPARE(Form_black->label_hint->text(), accepted);
    typeNumber(QStringLiteral("12"));
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QVERIFY(Form_black2->isVisible());
    QCOMPARE(Form_black2->windowTitle(), QStringLiteral("Oravik"));
    QVERIFY(Form_black2->label_hint->isVisible());
    QCOMPARE(Form_black2->label_hint->text(), accepted);

    typeNumber(kNumber);
    QString caption;
    whenModal(Form_dialog, [&caption] {
        caption = Form_dialog->windowTitle();
        QTest::mouseClick(Form_dialog->Button_no, Qt::LeftButton);
    });
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Oravik"));

    Form_begin->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_begin));
    const QList<QPair<QLabel *, QString>> lines{{Form_begin->Label4, kNumber},
                                                {Form_begin->Label6, kName},
                                                {Form_begin->Label25, QStringLiteral("90分0秒")}};
    for (const auto &[label, text] : lines) {
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), text);
    }
    QVERIFY(Form_begin->SpeedButton1->isVisible());
    QCOMPARE(Form_begin->SpeedButton1->text(), QStringLiteral("开始考试并计时"));
}

// The title label paints its shadow in the shadow colour, moved down and right
// by the shadow size, under the text.
void tst_login::titleShadowFollowsTheText()
{
    platform::ShadowLabel label(QStringLiteral("考生登录"));
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(32);
    font.setBold(true);
    label.setFont(font);
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label.setPalette(palette);
    label.setShadowColor(Qt::red);
    label.setShadowSize(3);
    label.adjustSize();
    QImage image(label.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label.render(&image);

    // The bounding boxes of the text and of the visible shadow.
    QRect text;
    QRect shadow;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                text |= QRect(x, y, 1, 1);
            else if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                shadow |= QRect(x, y, 1, 1);
        }
    QVERIFY(!text.isEmpty());
    QVERIFY(!shadow.isEmpty());
    QCOMPARE(shadow.bottomRight(), text.bottomRight() + QPoint(3, 3));
    QVERIFY(shadow.top() >= text.top() + 1);
    QVERIFY(shadow.left() >= text.left() + 1);
    // The size leaves room for the shadow.
    QVERIFY(label.width() > shadow.right());
    QVERIFY(label.height() > shadow.bottom());
}

// The empty-number notice's outer frame sits where it was designed; the waiting
// note's panel, inside the note's 2-pixel border, has a lowered outer and a
// raised inner bevel.
void tst_login::emptyNumberNoticeAndWaitingNoteLook()
{
    Form_black->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_black));
    QCOMPARE(Form_black->frameGeometry().topLeft(), QPoint(307, 196));
    Form_black->hide();

    QCOMPARE(Form_init->size(), QSize(226, 32));
    QCOMPARE(Form_init->Panel1->geometry(), QRect(2, 2, 222, 28));
    QImage image(Form_init->size(), QImage::Format_RGB32);
    image.fill(Qt::gray);
    Form_init->render(&image);
    const auto lightness = [&image](int x, int y) { return image.pixelColor(x, y).lightness(); };
    // Left edge: the outer line dark, the inner line light; right edge the other way.
    QVERIFY(lightness(2, 16) < lightness(3, 16));
    QVERIFY(lightness(223, 16) > lightness(222, 16));
    // Top and bottom likewise.
    QVERIFY(lightness(100, 2) < lightness(100, 3));
    QVERIFY(lightness(100, 29) > lightness(100, 28));
}

void tst_login::unknownOrEmptyNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("notice"); // object name of the notice shown

    QTest::newRow("empty, button") << QString() << false << "Form_black";
    QTest::newRow("empty, Enter") << QString() << true << "Form_black";
    QTest::newRow("blank after the number") << kNumber + " " << false << "Form_black2";
    QTest::newRow("blank before the number, Enter") << " " + kNumber << true << "Form_black2";
    QTest::newRow("one digit short") << kNumber.chopped(1) << false << "Form_black2";
    QTest::newRow("a blank alone") << " " << true << "Form_black2";
    QTest::newRow("the candidate's other number") << cStudentNo << false << "Form_black2";
}

void tst_login::unknownOrEmptyNumber()
{
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, notice);
    typeNumber(typed);

    if (byEnter)
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
    else
        QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);

    QWidget *shown = notice == "Form_black" ? static_cast<QWidget *>(Form_black) : Form_black2;
    QWidget *other = notice == "Form_black" ? static_cast<QWidget *>(Form_black2) : Form_black;
    QVERIFY(shown->isVisible());
    QVERIFY(other->isHidden());
    // A dialog transient for the login, so that the window manager keeps it
    // beside the page; the hint is read when the window is mapped.
    QCOMPARE(shown->windowType(), Qt::Dialog);
    QVERIFY(shown->windowHandle());
    QCOMPARE(shown->windowHandle()->transientParent(), Form_login->windowHandle());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(shown->winId()),
                                              QStringLiteral("WM_TRANSIENT_FOR")});
        if (xprop.waitForFinished(5000)) {
            const QString hint = QString::fromLatin1(xprop.readAllStandardOutput());
            QVERIFY2(hint.contains(QStringLiteral("0x%1").arg(Form_login->winId(), 0, 16)), qPrintable(hint));
        }
    }
    if (shown == Form_black2)
        QCOMPARE(Form_black2->Label_number->text(), "考号[" + typed + "]不存在，是否结束考试？");
    // The login keeps its state and stays open; no box was shown.
    QVERIFY(Form_login->isVisible());
    QCOMPARE(Form_login->Edit_number->text(), typed);
    QVERIFY(Form_login->Edit_number->isEnabled());
    QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl考号验证"));
    QCOMPARE(Form_login->mimg_Exit->hint(), QStringLiteral("dl退出登录"));
    QVERIFY(m_messages->shown().isEmpty());
}

// Within the login's modal run the notices take the pointer; the login goes on
// answering too: a second unknown number replaces the open notice's text, the
// right number then still opens the confirmation. Each notice stays until its
// own button hides it.
void tst_login::noticesStayUsableBesideTheModalLogin()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    bool walked = false;
    whenModal(Form_login, [&] {
        typeNumber(QString());
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QVERIFY(Form_black->isVisible());
        // Shown again while open: brought forward, the text unchanged.
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QVERIFY(Form_black->isVisible());
        QCOMPARE(Form_black->Label_number->text(), QStringLiteral("考号不能为空，请重新输入考号"));

        typeNumber("12");
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        typeNumber("345");
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QCOMPARE(Form_black2->Label_number->text(), QStringLiteral("考号[345]不存在，是否结束考试？"));

        // "确定" on the unknown-number notice, answered No: it stays.
        m_messages->answer(MsgResult::No);
        windowClick(Form_black2->Button_ok);
        QCOMPARE(m_messages->shown().size(), 1);
        QCOMPARE(m_messages->shown().first().text, QStringLiteral("您真的要退出吗？"));
        QCOMPARE(m_messages->shown().first().buttons, MsgButtons::YesNo);
        QCOMPARE(m_messages->shown().first().icon, MsgIcon::Question);
        QVERIFY(Form_black2->isVisible());
        QCOMPARE(m_halts, 0);

        // The right number while both notices are open.
        typeNumber(kNumber);
        whenModal(Form_dialog, [] { QTest::mouseClick(Form_dialog->Button_no, Qt::LeftButton); });
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QVERIFY(Form_dialog->isHidden());
        QVERIFY(Form_black->isVisible());
        QVERIFY(Form_black2->isVisible());

        windowClick(Form_black->Button_ok);
        QTRY_VERIFY(Form_black->isHidden());
        windowClick(Form_black2->Button_cancel);
        QTRY_VERIFY(Form_black2->isHidden());
        walked = true;
        Form_login->done(0);
    });
    Form_login->ShowModal();
    QVERIFY(walked);
}

// However long the unknown number, the notice shows the whole sentence, the
// number broken over as many lines as it needs, and its buttons below it, all on
// the screen; a number too long even for that keeps the sentence's two ends.
void tst_login::longUnknownNumberStaysWhole_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("whole"); // every digit shown
    QTest::newRow("40 digits") << 40 << true;
    QTest::newRow("100 digits") << 100 << true;
    QTest::newRow("300 digits") << 300 << true;
    QTest::newRow("30000 digits") << 30000 << false;
}

void tst_login::longUnknownNumberStaysWhole()
{
    QFETCH(int, digits);
    QFETCH(bool, whole);
    Form_login->Edit_number->setText(QString(digits, QLatin1Char('7')));
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QVERIFY(Form_black2->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(Form_black2));

    QLabel *message = Form_black2->Label_number;
    const int needed = message->heightForWidth(message->width());
    QTRY_COMPARE(needed <= message->height(), whole);
    QVERIFY(message->height() >= 28);
    QVERIFY(message->geometry().bottom() < Form_black2->label_hint->y());
    QVERIFY(Form_black2->label_hint->geometry().bottom() < Form_black2->Button_ok->y());
    QVERIFY(Form_black2->Button_ok->geometry().bottom() < Form_black2->height());
    QVERIFY(Form_black2->screen()->availableGeometry().contains(Form_black2->frameGeometry()));

    // The last line, the end of the sentence, is painted.
    QImage image(message->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    message->render(&image);
    bool inkAtTheEnd = false;
    for (int y = message->height() - 30; y < message->height() && !inkAtTheEnd; ++y)
        for (int x = 0; x < image.width() && !inkAtTheEnd; ++x)
            inkAtTheEnd = image.pixelColor(x, y).lightness() < 128;
    QVERIFY(inkAtTheEnd);

    // A short number afterwards brings the notice back to its designed size.
    Form_login->Edit_number->setText(QStringLiteral("12"));
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QTRY_COMPARE(message->height(), 28);
    QCOMPARE(Form_black2->frameGeometry().height(), 130);
}

// The warning lines keep their yellow, on a ground that makes them readable:
// a contrast of 4.5 : 1 or more all round the text.
void tst_login::warningLinesStandOnADarkGround()
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const auto contrast = [&](const QColor &a, const QColor &b) {
        const double la = luminance(a), lb = luminance(b);
        return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
    };
    Form_begin->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form_begin));
    const QImage page = Form_begin->grab().toImage();
    for (QLabel *line : {Form_begin->Label32, Form_begin->Label34}) {
        const QRect box = line->geometry();
        int yellow = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                yellow += page.pixelColor(x, y) == QColor(Qt::yellow);
        QVERIFY2(yellow > 50, qPrintable(line->objectName()));
        for (const QPoint corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            const double ratio = contrast(page.pixelColor(corner), Qt::yellow);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2 : 1").arg(line->objectName()).arg(ratio)));
        }
    }
}

void tst_login::confirmation_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("是, button") << true << false;
    QTest::newRow("是, Enter") << true << true;
    QTest::newRow("否") << false << false;
}

void tst_login::confirmation()
{
    QFETCH(bool, yes);
    QFETCH(bool, byEnter);
    typeNumber(kNumber);
    SkinLoads loads;
    QStringList dialogShowed;
    whenModal(Form_dialog, [&] {
        dialogShowed << Form_dialog->Label_number->text() << Form_dialog->Label_cardnumber->text()
                     << Form_dialog->Label_name->text();
        QTest::mouseClick(yes ? Form_dialog->Button_ok : Form_dialog->Button_no, Qt::LeftButton);
    });
    if (byEnter)
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
    else
        QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);

    QCOMPARE(dialogShowed, (QStringList{kNumber, kNumber, kName}));
    QVERIFY(Form_dialog->isHidden());
    if (yes) {
        QCOMPARE(Form_login->Label_name->text(), kName);
        QCOMPARE(Form_login->Label_card_number->text(), kNumber);
        QVERIFY(Form_login->Label_name->isVisible());
        QVERIFY(Form_login->Label_card_number->isVisible());
        QVERIFY(!Form_login->Edit_number->isEnabled());
        QCOMPARE(Form_login->Edit_number->text(), kNumber);
        QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl抽取试题"));
        QCOMPARE(Form_login->mimg_Exit->hint(), QStringLiteral("dl重输考号"));
        QCOMPARE(loads.files, (QStringList{skin("dl抽取试题-1.bmp"), skin("dl重输考号-1.bmp")}));

        // In the confirmed state the field is disabled and Enter does nothing.
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QVERIFY(m_messages->shown().isEmpty());
        QVERIFY(Form_login->isVisible());
        QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl抽取试题"));
    } else {
        // "否" clears the typed number and leaves the entry state.
        QCOMPARE(Form_login->Edit_number->text(), QString());
        QVERIFY(Form_login->Edit_number->isEnabled());
        QVERIFY(Form_login->Label_name->text().isEmpty());
        QVERIFY(Form_login->Label_name->isHidden());
        QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl考号验证"));
        QCOMPARE(loads.files, (QStringList{skin("dl考号验证-1.bmp"), skin("dl退出登录-1.bmp")}));
    }
}

void tst_login::retypeAfterConfirmation()
{
    confirmNumber();
    SkinLoads loads;
    QTest::mouseClick(Form_login->mimg_Exit, Qt::LeftButton);

    QVERIFY(m_messages->shown().isEmpty());
    QVERIFY(Form_login->isVisible());
    QVERIFY(Form_login->Label_name->isHidden());
    QVERIFY(Form_login->Label_card_number->isHidden());
    QVERIFY(Form_login->Label_name->text().isEmpty());
    QVERIFY(Form_login->Label_card_number->text().isEmpty());
    QVERIFY(Form_login->Edit_number->text().isEmpty());
    QVERIFY(Form_login->Edit_number->isEnabled());
    QCOMPARE(Form_login->focusWidget(), Form_login->Edit_number);
    QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl考号验证"));
    QCOMPARE(Form_login->mimg_Exit->hint(), QStringLiteral("dl退出登录"));
    QCOMPARE(loads.files, (QStringList{skin("dl考号验证-1.bmp"), skin("dl退出登录-1.bmp")}));

    // And the number can be checked again.
    typeNumber("1");
    QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
    QVERIFY(Form_black2->isVisible());
}

// A hint changed under the pointer shows its normal picture at once (each
// button's pictures under the pointer: tst_form_windows).
void tst_login::hoverFollowsTheHint()
{
    // Pointer over the check button while the check confirms the number.
    SkinLoads loads;
    hover(Form_login->mimg_Test, true);
    typeNumber(kNumber);
    whenModal(Form_dialog, [] { QTest::mouseClick(Form_dialog->Button_ok, Qt::LeftButton); });
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    hover(Form_login->mimg_Test, false);
    QCOMPARE(loads.files, (QStringList{skin("dl考号验证-2.bmp"), skin("dl抽取试题-1.bmp"), skin("dl重输考号-1.bmp"),
                                       skin("dl抽取试题-1.bmp")}));
    // Every picture of the six hints is in the skin.
    for (const QString hint : {"dl开始登录", "dl退出系统", "dl考号验证", "dl退出登录", "dl抽取试题", "dl重输考号"})
        for (const QString suffix : {"-1.bmp", "-2.bmp"})
            QVERIFY2(QFile::exists(platform::nativePath(skin(hint + suffix))), qPrintable(hint + suffix));
}

void tst_login::draw_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<int>("record");
    // Four operation papers; seed = 100 h + 100 m + 1000 s + ms.
    QTest::newRow("midnight") << QTime(0, 0, 0, 0) << 1;
    QTest::newRow("one millisecond") << QTime(0, 0, 0, 1) << 2;
    QTest::newRow("a second and two milliseconds") << QTime(0, 0, 1, 2) << 3;
    QTest::newRow("last moment of the day") << QTime(23, 59, 59, 999) << 4;
    QTest::newRow("the hour weighs as the minute") << QTime(1, 0, 0, 1) << 2;
}

void tst_login::draw()
{
    QFETCH(QTime, time);
    QFETCH(int, record);
    const QDateTime moment(QDate(2026, 12, 12), time);
    gClock = [moment] { return moment; };
    confirmNumber();
    const int attempts = attemptCount(kOperation);
    gPaperNo = 0;
    gLoginPaperCount = 0;
    gExamCode.clear();
    bool loginVisibleAtAnnounce = false;
    m_messages->onShow([&](const testing_support::ShownBox &) { loginVisibleAtAnnounce = Form_login->isVisible(); });

    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    m_messages->onShow({});

    QCOMPARE(gLoginPaperCount, 4);
    QCOMPARE(gPaperNo, record);
    QCOMPARE(gExamCode, QStringLiteral("L%1").arg(record));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您将使用“登录试卷%1”进行上机模拟考试！").arg(record)});
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::None);
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::Ok);
    QVERIFY(loginVisibleAtAnnounce);
    QVERIFY(Form_login->isHidden());
    QVERIFY(Form_begin->isVisible());
    // No attempt yet: the exam notice page starts it.
    QCOMPARE(attemptCount(kOperation), attempts);
}

// A bank without operation papers: the draw reports it and the login stays in
// its confirmed state.
void tst_login::drawWithoutOperationPapers()
{
    confirmNumber();
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='82' where Exam_Type='02'")));
    gPaperNo = 7;
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QVERIFY(m_folder->exec(QStringLiteral("update tbl_ExamInfo set Exam_Type='02' where Exam_Type='82'")));

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QCOMPARE(gPaperNo, 7);
    QVERIFY(Form_login->isVisible());
    QVERIFY(Form_begin->isHidden());
    QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl抽取试题"));
}

void tst_login::leaveTheLogin_data()
{
    QTest::addColumn<MsgResult>("answer");
    QTest::newRow("Yes") << MsgResult::Yes;
    QTest::newRow("No") << MsgResult::No;
}

// "dl退出登录" in its modal run: Yes ends at the main window, No changes nothing.
void tst_login::leaveTheLogin()
{
    QFETCH(MsgResult, answer);
    ModalWatchdog watchdog;
    MainForm->hide();
    Form_login->hide();
    typeNumber("99");
    m_messages->answer(answer);
    bool stillOpen = false;
    whenModal(Form_login, [&] {
        QTest::mouseClick(Form_login->mimg_Exit, Qt::LeftButton);
        stillOpen = Form_login->isVisible();
        if (stillOpen)
            Form_login->done(0);
    });
    Form_login->ShowModal();

    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您真的要退出登录吗？")});
    QCOMPARE(m_messages->shown().first().buttons, MsgButtons::YesNo);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Question);
    QCOMPARE(stillOpen, answer == MsgResult::No);
    QCOMPARE(MainForm->isVisible(), answer == MsgResult::Yes);
    QCOMPARE(Form_login->Edit_number->text(), QStringLiteral("99"));
    MainForm->hide();
}

// The whole road in the modal runs: welcome page, login inside its run, number,
// confirmation, draw; then a second visit starts again from the entry state.
void tst_login::walkFromWelcomeToExamNotice()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    MainForm->hide();
    const QDateTime moment(QDate(2026, 12, 12), QTime(0, 0, 1, 2));
    gClock = [moment] { return moment; };
    bool welcomeBehindLogin = false;
    bool welcomeOpenAtAnnounce = false;
    m_messages->onShow([&](const testing_support::ShownBox &) { welcomeOpenAtAnnounce = form_Welcome->isVisible(); });

    whenModal(form_Welcome, [&] {
        whenModal(Form_login, [&] {
            welcomeBehindLogin = form_Welcome->isVisible();
            QCOMPARE(Form_login->mimg_Test->hint(), QStringLiteral("dl考号验证"));
            QTest::keyClicks(Form_login->Edit_number, kNumber);
            whenModal(Form_dialog, [] { QTest::mouseClick(Form_dialog->Button_ok, Qt::LeftButton); });
            QTest::keyClick(Form_login->Edit_number, Qt::Key_Enter);
            QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
        });
        QTest::mouseClick(form_Welcome->MyImage1, Qt::LeftButton);
    });
    form_Welcome->ShowModal();
    m_messages->onShow({});

    QVERIFY(welcomeBehindLogin);
    QVERIFY(welcomeOpenAtAnnounce);
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(Form_login->isHidden());
    QVERIFY(Form_begin->isVisible());
    QVERIFY(MainForm->isHidden());
    QCOMPARE(gPaperNo, 3);
    QCOMPARE(gExamCode, QStringLiteral("L3"));
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您将使用“登录试卷3”进行上机模拟考试！")});

    // The next visit: the confirmed state of the last one is gone.
    Form_begin->hide();
    QString hintOnReturn;
    bool fieldEmpty = false;
    bool fieldEnabled = false;
    whenModal(form_Welcome, [&] {
        whenModal(Form_login, [&] {
            hintOnReturn = Form_login->mimg_Test->hint();
            fieldEmpty = Form_login->Edit_number->text().isEmpty();
            fieldEnabled = Form_login->Edit_number->isEnabled();
            m_messages->answer(MsgResult::Yes);
            QTest::mouseClick(Form_login->mimg_Exit, Qt::LeftButton);
        });
        QTest::mouseClick(form_Welcome->MyImage1, Qt::LeftButton);
    });
    form_Welcome->ShowModal();
    QCOMPARE(hintOnReturn, QStringLiteral("dl考号验证"));
    QVERIFY(fieldEmpty);
    QVERIFY(fieldEnabled);
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->hide();
}

// A notice opened during the login is not closed with it: after the draw it is
// still on screen beside the exam notice page and its own button still hides it.
void tst_login::noticeOutlivesTheLogin()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    MainForm->hide();
    whenModal(Form_login, [&] {
        typeNumber(QString());
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QVERIFY(Form_black->isVisible());
        typeNumber(kNumber);
        whenModal(Form_dialog, [] { QTest::mouseClick(Form_dialog->Button_ok, Qt::LeftButton); });
        QTest::keyClick(Form_login->Edit_number, Qt::Key_Return);
        QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    });
    Form_login->ShowModal();

    QVERIFY(Form_login->isHidden());
    QVERIFY(Form_begin->isVisible());
    QVERIFY(Form_black->isVisible());
    QCOMPARE(m_messages->shown().size(), 1); // the announcement of the paper only
    windowClick(Form_black->Button_ok);
    QTRY_VERIFY(Form_black->isHidden());
    QVERIFY(Form_begin->isVisible());
}

void tst_login::welcomeExitReturnsToMainWindow()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    MainForm->hide();
    whenModal(form_Welcome, [] { QTest::mouseClick(form_Welcome->mimg_Exit, Qt::LeftButton); });
    form_Welcome->ShowModal();
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(MainForm->isVisible());
    QVERIFY(Form_login->isHidden());
    QVERIFY(m_messages->shown().isEmpty());
    MainForm->hide();
}

// The login's pictures cannot be loaded: the error is shown, the welcome page
// The pages have no close control: a close asked from outside or Escape leaves
// each in its modal run, so the candidate is not left without any window; the
// buttons still lead on.
void tst_login::closeRequestsKeepThePagesOpen()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    MainForm->hide();
    bool welcomeOpen = false;
    bool loginOpen = false;
    whenModal(form_Welcome, [&] {
        form_Welcome->close();
        QTest::keyClick(form_Welcome, Qt::Key_Escape);
        welcomeOpen = form_Welcome->isVisible();
        whenModal(Form_login, [&] {
            Form_login->close();
            QTest::keyClick(Form_login, Qt::Key_Escape);
            loginOpen = Form_login->isVisible();
            m_messages->answer(MsgResult::Yes);
            QTest::mouseClick(Form_login->mimg_Exit, Qt::LeftButton);
        });
        QTest::mouseClick(form_Welcome->MyImage1, Qt::LeftButton);
    });
    form_Welcome->ShowModal();

    QVERIFY(welcomeOpen);
    QVERIFY(loginOpen);
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(Form_login->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->hide();
}

// closes as asked, and the main window comes back rather than no window at all.
void tst_login::loginThatCannotOpenReturnsToMainWindow()
{
    ModalWatchdog watchdog;
    Form_login->hide();
    MainForm->hide();
    const QString pictures = gPicturePath;
    gPicturePath = m_folder->path() + QStringLiteral("\\NoPicture\\");
    whenModal(form_Welcome, [] { QTest::mouseClick(form_Welcome->MyImage1, Qt::LeftButton); });
    form_Welcome->ShowModal();
    gPicturePath = pictures;

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QVERIFY(form_Welcome->isHidden());
    QVERIFY(Form_login->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->hide();
}

// "确定" answered Yes halts the program once, after its question; nothing else
// is asked or shown.
void tst_login::unknownNumberNoticeEndsTheProgram()
{
    const int attempts = attemptCount(kOperation);
    typeNumber("0000");
    QTest::mouseClick(Form_login->mimg_Test, Qt::LeftButton);
    QVERIFY(Form_black2->isVisible());
    m_messages->answer(MsgResult::Yes);
    QTest::mouseClick(Form_black2->Button_ok, Qt::LeftButton);
    QCOMPARE(m_halts, 1);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("您真的要退出吗？")});
    QCOMPARE(attemptCount(kOperation), attempts);
}

// The start of the exam attempt from the notice page: the attempt row, the
// candidate folder, the exam window in its exam set-up and the title bar.
void tst_login::examNoticeStartsTheAttempt()
{
    if (dbValue(QStringLiteral("select count(*) from tbl_ExamInfo where Exam_ID='SJ1' and Exam_File is not null")).toInt() != 1)
        QSKIP("the bank has no delivered operation paper with starting files");
    Form_login->hide();
    MainForm->hide();
    gExamCode = QStringLiteral("SJ1");
    gPaperNo = 2;
    const int attempts = attemptCount(kOperation);
    ShowRecorder note(Form_init, Form_init->StaticText1);
    Form_begin->show();
    QTest::mouseClick(Form_begin->SpeedButton1, Qt::LeftButton);

    QVERIFY2(m_messages->shown().isEmpty(), qPrintable(m_messages->texts().join('\n')));
    QCOMPARE(note.shows, 1); // on screen during the start, hidden by the title bar
    QCOMPARE(note.shownText, QStringLiteral("程序正在初始化......"));
    QVERIFY(Form_begin->isHidden());
    QVERIFY(Form_init->isHidden());
    QVERIFY(Form_exam->isVisible());
    QVERIFY(Form_exam->N_handin->isVisible());
    QVERIFY(!Form_exam->Nanalyse->isEnabled());
    QVERIFY(!Form_exam->NVideo->isEnabled());
    QVERIFY(!Form_exam->NViewAnswer->isEnabled());
    QVERIFY(Form_exam->imgTitle->isHidden());
    QCOMPARE(gQuestionType, 1);
    QVERIFY(Form_title->isVisible());
    QCOMPARE(Form_title->Label_number->text(), kNumber);
    QCOMPARE(Form_title->Label_name->text(), kName);
    QCOMPARE(attemptCount(kOperation), attempts + 1);
    QCOMPARE(dbValue(QStringLiteral("select Exam_Code from tbl_ExamMain where Exam_ID=%1").arg(gExamID)).toString(),
             QStringLiteral("SJ1"));
    QCOMPARE(dbValue(QStringLiteral("select Exam_Execise from tbl_ExamMain where Exam_ID=%1").arg(gExamID)).toString(),
             QStringLiteral("01"));
    QCOMPARE(gPaperNo, 2);
    QVERIFY(QDir(platform::nativePath(gStudentPath)).exists());
}

// A start that fails shows the error and takes the candidate back to the main
// window instead of leaving the waiting note alone on screen; it leaves no
// attempt row.
void tst_login::failedStartReturnsToMainWindow_data()
{
    QTest::addColumn<bool>("bankRefuses");
    QTest::newRow("the bank cannot store the attempt") << true;
    QTest::newRow("the paper has no files") << false;
}

void tst_login::failedStartReturnsToMainWindow()
{
    QFETCH(bool, bankRefuses);
    Form_login->hide();
    MainForm->hide();
    gExamCode = QStringLiteral("L1");
    const int attempts = attemptCount(kOperation);
    if (bankRefuses)
        QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_ExamMain rename to tbl_ExamMain_away")));
    Form_begin->show();
    QTest::mouseClick(Form_begin->SpeedButton1, Qt::LeftButton);
    if (bankRefuses)
        QVERIFY(m_folder->exec(QStringLiteral("alter table tbl_ExamMain_away rename to tbl_ExamMain")));

    QCOMPARE(m_messages->shown().size(), 1);
    QCOMPARE(m_messages->shown().first().icon, MsgIcon::Error);
    QCOMPARE(attemptCount(kOperation), attempts);
    QVERIFY(Form_begin->isHidden());
    QVERIFY(Form_init->isHidden());
    QVERIFY(Form_exam->isHidden());
    QVERIFY(Form_title->isHidden());
    QVERIFY(MainForm->isVisible());
    MainForm->hide();
}

ORAVIK_TEST_MAIN_STUDENT_SCREEN(tst_login)

#include "tst_login.moc"
