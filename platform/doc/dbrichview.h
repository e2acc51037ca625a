// The hidden, data-aware document view: shows the document held in one column
// of a dataset's current record, laid out at the view's width with 5-pixel
// margins. It is never shown; renderRichView paints its layout into a picture.
// The view only lays out and paints: the column's text is read into a document
// by readDocument (document_reader.h), which knows the formats.
#pragma once

#include "platform/db/dataset.h"
#include "platform/doc/rvstyle.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;
class QTextDocument;

namespace platform {

class DBRichView : public QWidget {
    Q_OBJECT
public:
    static constexpr int LeftMargin = 5;
    static constexpr int RightMargin = 5;
    static constexpr int TopMargin = 5;
    static constexpr int BottomMargin = 5;
    // The largest document the view takes from its column: a question's text
    // with its pictures is far below it. A larger one raises when it is read.
    static constexpr qint64 MaxDocumentBytes = qint64(16) << 20;

    explicit DBRichView(QWidget *parent = nullptr);
    ~DBRichView() override;

    db::DataSource *dataSource() const { return m_source; }
    void setDataSource(db::DataSource *source); // none allowed
    QString dataField() const { return m_field; }
    void setDataField(const QString &field);

    RVStyle *style() const { return m_style; }
    void setStyle(RVStyle *style);
    // The font documents start with: the style's default font.
    QFont defaultFont() const;

    // Loads a column's content: our native rich text (HTML), else RTF, else
    // plain text. Empty content gives an empty document. A document whose
    // layout would not finish raises and leaves the view's document as it was.
    void loadContent(const QString &content);

    // The laid-out document; valid until the next load.
    QTextDocument *document();

    // The layout's width W (text width and left and right margins; at least the
    // client width) and height H (top and bottom margins included).
    int documentWidth();
    int documentHeight();

    // Paints the layout relative to the scroll position, text without
    // background, with the document's top-left corner at the painter's origin.
    void paintDocument(QPainter *painter);

    // What decides the picture of the current document: its content, the
    // width it is laid out at and the look it is drawn with. Equal keys give
    // equal pictures; computing it reads the column but lays nothing out.
    QByteArray renderingKey();

    // Scroll position and selection; the view is never shown, so they only
    // decide where painting starts and what is marked.
    int hScrollPos() const { return m_hScroll; }
    void setHScrollPos(int pos);
    int vScrollPos() const { return m_vScroll; }
    void setVScrollPos(int pos);
    bool hasSelection() const { return m_selStart != m_selEnd; }
    void selectAll();
    void deselect();
    void invalidate() { update(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void dataChanged();
    void ensureLoaded();
    void ensureLaidOut();
    QString columnContent() const;
    const QString &pendingContent();

    QPointer<db::DataSource> m_source;
    QMetaObject::Connection m_link;
    QString m_field;
    QPointer<RVStyle> m_style;
    std::unique_ptr<RVStyle> m_ownStyle;
    std::unique_ptr<QTextDocument> m_doc;
    QString m_content;                 // what the document was loaded from
    std::optional<QString> m_peeked;   // the column, read ahead of a load
    QPointer<RVStyle> m_lookStyle;     // the style m_look was worked out for
    QByteArray m_look;                 // its default font, as the rendering key has it
    bool m_loadPending = true;
    bool m_layoutPending = true;
    int m_hScroll = 0;
    int m_vScroll = 0;
    int m_selStart = 0;
    int m_selEnd = 0;
};

} // namespace platform
