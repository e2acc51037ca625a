// The document view: reads its column lazily (when its layout is first needed
// after the dataset moved), has it read into one QTextDocument
// (document_reader.h) and lays that out at the view's current width.

#include "platform/doc/dbrichview.h"

#include "platform/core/error.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/doc/document_reader.h"
#include "platform/doc/rvstyle.h"

#include <QAbstractTextDocumentLayout>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QTextCursor>
#include <QTextDocument>
#include <QtMath>

namespace platform {

namespace {

// The look of a view without a style component: the designed one.
const QFont &designedFont()
{
    static const QFont font = RVStyle().defaultFont();
    return font;
}

} // namespace

QFont DBRichView::defaultFont() const
{
    return m_style ? m_style->defaultFont() : designedFont();
}

DBRichView::DBRichView(QWidget *parent) : QWidget(parent), m_doc(std::make_unique<QTextDocument>())
{
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
}

DBRichView::~DBRichView() = default;

void DBRichView::setDataSource(db::DataSource *source)
{
    if (m_source == source)
        return;
    disconnect(m_link);
    m_source = source;
    if (source)
        m_link = connect(source, &db::DataSource::dataChanged, this, &DBRichView::dataChanged);
    dataChanged();
}

void DBRichView::setDataField(const QString &field)
{
    if (m_field == field)
        return;
    m_field = field;
    dataChanged();
}

void DBRichView::setStyle(RVStyle *style)
{
    m_style = style;
    dataChanged();
}

void DBRichView::dataChanged()
{
    m_loadPending = true;
    m_peeked.reset();
    update();
}

QString DBRichView::columnContent() const
{
    // No source, no dataset, a closed or empty dataset, no field or a column the
    // dataset does not have: the view shows an empty document.
    if (!m_source || m_field.isEmpty())
        return {};
    db::DataSet *ds = m_source->dataSet();
    if (!ds || !ds->active() || ds->isEmpty() || !ds->hasField(m_field))
        return {};
    const db::Field field = ds->fieldByName(m_field);
    if (field.size() > MaxDocumentBytes)
        raiseFileError(QStringLiteral("题库%1中字段“%2”的文档有 %3 MB，超过程序能显示的 %4 MB，没有读取。")
                           .arg(QStringLiteral("%1"), field.name(), QString::number(double(field.size()) / (1 << 20), 'f', 1),
                                QString::number(MaxDocumentBytes >> 20)),
                       ds->connection() ? ds->connection()->databaseFile() : QString());
    const QVariant value = field.value();
    if (value.typeId() == QMetaType::QByteArray)
        return documentText(value.toByteArray());
    return value.toString();
}

const QString &DBRichView::pendingContent()
{
    if (!m_peeked)
        m_peeked = columnContent();
    return *m_peeked;
}

void DBRichView::loadContent(const QString &content)
{
    // Each load reads into a fresh document, which takes the view's place
    // only once it is read: a document the layout would never finish is
    // refused like one too large to read, before anything changes.
    m_doc = readDocument(content, defaultFont(), LeftMargin);
    m_content = content;
    m_peeked.reset();
    m_loadPending = false;
    m_layoutPending = true;
    m_hScroll = m_vScroll = 0;
    m_selStart = m_selEnd = 0;
}

QTextDocument *DBRichView::document()
{
    ensureLoaded();
    return m_doc.get();
}

void DBRichView::ensureLoaded()
{
    if (m_loadPending)
        loadContent(pendingContent());
}

void DBRichView::ensureLaidOut()
{
    ensureLoaded();
    if (!m_layoutPending && qFuzzyCompare(m_doc->textWidth() + 1, qreal(width()) + 1))
        return;
    m_doc->setTextWidth(qMax(0, width()));
    m_doc->documentLayout(); // forces the layout
    m_layoutPending = false;
}

int DBRichView::documentWidth()
{
    ensureLaidOut();
    return qMax(width(), qCeil(m_doc->size().width()));
}

int DBRichView::documentHeight()
{
    ensureLaidOut();
    return qCeil(m_doc->size().height());
}

void DBRichView::paintDocument(QPainter *painter)
{
    ensureLaidOut();
    painter->save();
    painter->translate(-m_hScroll, -m_vScroll);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = QGuiApplication::palette();
    context.palette.setColor(QPalette::Text, Qt::black);
    if (hasSelection()) {
        QTextCursor cursor(m_doc.get());
        cursor.setPosition(qMin(m_selStart, m_selEnd));
        cursor.setPosition(qMax(m_selStart, m_selEnd), QTextCursor::KeepAnchor);
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(context.palette.color(QPalette::Highlight));
        selection.format.setForeground(context.palette.color(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    m_doc->documentLayout()->draw(painter, context);
    painter->restore();
}

QByteArray DBRichView::renderingKey()
{
    const QString &content = m_loadPending ? pendingContent() : m_content;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(content.utf16()), content.size() * 2));
    // The look, as text, is worked out once per style (a style's fonts are
    // set when it is made).
    if (m_lookStyle != m_style || m_look.isEmpty()) {
        m_lookStyle = m_style;
        m_look = defaultFont().toString().toUtf8();
    }
    return hash.result() + '|' + QByteArray::number(width()) + '|' + m_look + '|'
           + QByteArray::number(QGuiApplication::palette().color(QPalette::Base).rgba());
}

void DBRichView::setHScrollPos(int pos)
{
    // The top-left corner is always a place to scroll to: no layout needed.
    if (pos <= 0) {
        m_hScroll = 0;
        return;
    }
    ensureLaidOut();
    m_hScroll = qBound(0, pos, qMax(0, documentWidth() - width()));
}

void DBRichView::setVScrollPos(int pos)
{
    if (pos <= 0) {
        m_vScroll = 0;
        return;
    }
    ensureLaidOut();
    m_vScroll = qBound(0, pos, qMax(0, documentHeight() - height()));
}

void DBRichView::selectAll()
{
    ensureLoaded();
    m_selStart = 0;
    m_selEnd = qMax(0, m_doc->characterCount() - 1);
}

void DBRichView::deselect() { m_selStart = m_selEnd = 0; }

void DBRichView::resizeEvent(QResizeEvent *event)
{
    m_layoutPending = true;
    QWidget::resizeEvent(event);
}

} // namespace platform
