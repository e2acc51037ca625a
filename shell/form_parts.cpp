// The controls several forms build alike, made and dressed in one place.
#include "shell/form_parts.h"

#include "bank/pub_head.h"
#include "platform/controls/scroll_box.h"
#include "platform/core/messages.h"
#include "platform/doc/dbrichview.h"
#include "platform/window/border_icons.h"
#include "shell/MyImage.h"
#include "shell/form_look.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

QToolButton *speedButton(QWidget *parent, const QString &name, const QString &caption, const QRect &geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setGeometry(geometry);
    return button;
}

BarPicture::BarPicture(QWidget *bar, const QString &name, const QString &fileName)
    : platform::Image(bar), m_bitmap(platform::Image::carriedBitmap(gPicturePath + fileName))
{
    setObjectName(name);
    if (!m_bitmap.isNull())
        setPixmap(m_bitmap);
}

void BarPicture::stretchTo(const QSize &size)
{
    setGeometry(QRect(QPoint(0, 0), size));
    if (!m_bitmap.isNull())
        setPixmap(m_bitmap.scaled(size));
}

QLabel *barTitle(QWidget *bar, const QString &text)
{
    auto *title = new QLabel(text, bar);
    title->setObjectName(QStringLiteral("lblTitle"));
    title->setFont(songti(16, true));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    title->adjustSize();
    title->move(130, 7);
    return title;
}

TMyImage *returnButton(QWidget *bar, const QPoint &topLeft)
{
    auto *button = new TMyImage(bar);
    button->setObjectName(QStringLiteral("mimgLogin"));
    button->ImgIndex = 24;
    button->setTag(1);
    button->setHint(QStringLiteral("返回"));
    button->setToolTip(QStringLiteral("返回"));
    button->setGeometry(QRect(topLeft, QSize(40, 38)));
    LoadCarriedPicture(button, SkinFile(button, QStringLiteral("-1.bmp")));
    FollowSkin(button);
    return button;
}

QTreeWidget *resultList(QWidget *parent, const QStringList &titles, const std::optional<QFont> &font)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("ListView_Answer"));
    list->setColumnCount(4);
    list->setHeaderLabels(titles);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setIconSize(QSize(16, 16));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    // The font goes before the style sheet: set after it, it does not reach
    // the column titles.
    if (font)
        list->setFont(*font);
    list->setStyleSheet(resultListStyleSheet());
    QPalette palette = list->palette();
    palette.setColor(QPalette::Base, clInfoBk);
    list->setPalette(palette);
    return list;
}

platform::DBRichView *hiddenDocumentView(QWidget *parent, const QString &name, const QSize &size,
                                         platform::db::DataSource *source, const QString &field,
                                         platform::RVStyle *style)
{
    auto *view = new platform::DBRichView(parent);
    view->setObjectName(name);
    view->hide();
    view->resize(size);
    view->setStyle(style);
    view->setDataField(field);
    view->setDataSource(source);
    return view;
}

TNoticeForm::TNoticeForm(QWidget *parent, const QString &name, const QString &iconFile)
    : QWidget(parent, Qt::Dialog)
{
    setObjectName(name);
    platform::setBorderIcons(this, {});
    setWindowTitle(name);
    setFont(pixelFont(QStringLiteral("新宋体"), 12, true));

    Image1 = new platform::Image(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(12, 12, 32, 32);
    LoadCarriedPicture(Image1, gPicturePath + iconFile);

    label_hint = new QLabel(this);
    label_hint->setObjectName(QStringLiteral("label_hint"));

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
}

void TNoticeForm::FormCreate()
{
    setWindowTitle(platform::applicationTitle());
    label_hint->setText(QStringLiteral("本模拟软件中考号为：") + cCandidateNo);
}

void scrollByWheel(platform::ScrollBox *box, int wheelDelta)
{
    const int lines = std::abs(wheelDelta) / 10 + 1;
    for (int i = 0; i < lines; ++i) {
        if (wheelDelta >= 0)
            box->lineUp();
        else
            box->lineDown();
    }
}

TModalPage::TModalPage(QWidget *parent, const QString &name)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(name);
    setWindowTitle(name);
}

int TModalPage::ShowModal()
{
    m_closeRequested = false;
    return exec();
}

void TModalPage::Close()
{
    m_closeRequested = true;
}

void TModalPage::finishClose()
{
    if (!m_closeRequested)
        return;
    m_closeRequested = false;
    done(2);
}

void TModalPage::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void TModalPage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

platform::Image *pagePicture(QWidget *page, const QString &fileName)
{
    auto *picture = new platform::Image(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(0, 0, 639, 454);
    LoadCarriedPicture(picture, gPicturePath + fileName);
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    return picture;
}

TMyImage *hintButton(QWidget *page, const QString &name, const QString &hint, const QPoint &topLeft)
{
    auto *button = new TMyImage(page);
    button->setObjectName(name);
    button->setGeometry(QRect(topLeft, QSize(112, 40)));
    button->setTransparent(true);
    button->setAutoSize(true);
    button->setHint(hint);
    LoadCarriedPicture(button, gPicturePath + hint + QStringLiteral("-1.bmp"));
    FollowHintSkin(button);
    return button;
}
