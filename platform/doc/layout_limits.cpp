// The layout check: the HTML read into a document that is never laid out, and
// its tables, frames, spacings and pictures looked at against the limits.
#include "platform/doc/layout_limits.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <utility>
#include <vector>

namespace platform {

namespace {

// Reading the HTML asks only the given resources for what it refers to; the
// plain document would open local files itself.
class ScratchDocument : public QTextDocument {
public:
    // Keeps a reference to the callable, not a copy, so the callable must outlive the document;
    // layoutRefusal's parameter does, since the scratch document lives only inside that call.
    explicit ScratchDocument(const LayoutResources &resources) : m_resources(resources) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        // With an empty function every request gets a null QVariant, so reading the HTML loads
        // nothing at all.
        return m_resources ? m_resources(type, name) : QVariant();
    }

private:
    const LayoutResources &m_resources;
};

// Twelve significant digits, so bounds and values print in full: 1000000000 stays as written
// rather than the 1e+09 of the default precision.
QString number(qreal value) { return QString::number(value, 'g', 12); }

// Empty when value is within bound (NaN is not).
QString over(const QString &what, qreal value, qreal bound)
{
    // qAbs makes a negative value count by its size: a margin of -2000 against a bound of 1000 is
    // refused. A NaN fails the comparison and so is refused too.
    if (qAbs(value) <= bound)
        return {};
    return QStringLiteral("%1为 %2 像素，超过了允许的 %3 像素。").arg(what, number(value), number(bound));
}

QString fixedOver(const QString &what, const QTextLength &length, qreal bound)
{
    // Only a fixed length is in pixels; a percentage or variable length gives an empty answer
    // whatever its value.
    return length.type() == QTextLength::FixedLength ? over(what, length.rawValue(), bound) : QString();
}

QString frameRefusal(QTextFrame *frame)
{
    // A table is also a frame; qobject_cast gives null for a plain frame, which picks the noun in
    // the message and ends the check before the table-only parts.
    const auto *table = qobject_cast<QTextTable *>(frame);
    const QString kind = table ? QStringLiteral("表格") : QStringLiteral("框架");
    const QTextFrameFormat format = frame->frameFormat();
    const std::pair<QString, qreal> spacings[] = {
        {QStringLiteral("边框"), format.border()},        {QStringLiteral("内边距"), format.padding()},
        {QStringLiteral("上外边距"), format.topMargin()},  {QStringLiteral("下外边距"), format.bottomMargin()},
        {QStringLiteral("左外边距"), format.leftMargin()}, {QStringLiteral("右外边距"), format.rightMargin()},
    };
    // The first value over its bound ends the check, so this order decides which reason is
    // reported when several are over.
    for (const auto &[what, value] : spacings)
        if (QString why = over(kind + what, value, LayoutLimits::MaxSpacing); !why.isEmpty())
            return why;
    for (const auto &[what, length] : {std::pair{QStringLiteral("宽度"), format.width()},
                                       std::pair{QStringLiteral("高度"), format.height()}})
        if (QString why = fixedOver(kind + what, length, LayoutLimits::MaxExtent); !why.isEmpty())
            return why;
    if (!table)
        return {};

    const QTextTableFormat tableFormat = table->format();
    // Table-wide cell padding and spacing are checked apart from the frame's own padding and
    // border above.
    for (const auto &[what, value] : {std::pair{QStringLiteral("表格单元格内边距"), tableFormat.cellPadding()},
                                      std::pair{QStringLiteral("表格单元格间距"), tableFormat.cellSpacing()}})
        if (QString why = over(what, value, LayoutLimits::MaxSpacing); !why.isEmpty())
            return why;
    // Only fixed column widths are checked; percentage columns pass.
    for (const QTextLength &column : tableFormat.columnWidthConstraints())
        if (QString why = fixedOver(QStringLiteral("表格列宽"), column, LayoutLimits::MaxExtent); !why.isEmpty())
            return why;
    // A cell's own padding and borders (CSS on the cell).
    for (int row = 0; row < table->rows(); ++row) {
        // Visits every row and column position, so a cell spanning several positions is checked
        // once per position, with the same result each time.
        for (int column = 0; column < table->columns(); ++column) {
            // Cell padding and borders come from the cell's own character format, set by CSS on
            // the cell.
            const QTextTableCellFormat cell = table->cellAt(row, column).format().toTableCellFormat();
            const qreal values[] = {cell.topPadding(), cell.bottomPadding(), cell.leftPadding(), cell.rightPadding()};
            for (const qreal value : values)
                if (QString why = over(QStringLiteral("单元格内边距"), value, LayoutLimits::MaxSpacing); !why.isEmpty())
                    return why;
            const qreal borders[] = {cell.topBorder(), cell.bottomBorder(), cell.leftBorder(), cell.rightBorder()};
            for (const qreal value : borders)
                if (QString why = over(QStringLiteral("单元格边框"), value, LayoutLimits::MaxSpacing); !why.isEmpty())
                    return why;
        }
    }
    return {};
}

} // namespace

QString htmlRefusal(const QString &html)
{
    if (html.size() > LayoutLimits::MaxHtmlLength)
        return QStringLiteral("HTML 有 %1 个字符，超过了允许的 %2 个。").arg(html.size()).arg(LayoutLimits::MaxHtmlLength);
    return {};
}

// The character count is checked first, before any walk over frames or fragments.
QString documentRefusal(const QTextDocument &document)
{
    if (document.characterCount() > LayoutLimits::MaxCharacters)
        return QStringLiteral("文字有 %1 个字符，超过了允许的 %2 个。")
            .arg(document.characterCount())
            .arg(LayoutLimits::MaxCharacters);

    // The frames, depth first, without recursion: the nesting is what is checked.
    std::vector<std::pair<QTextFrame *, int>> pending;
    // The root frame itself is not checked; its direct children start at depth 1, so a table
    // inside a table inside the root has depth 2, and with MaxNesting 8 a ninth level is refused.
    for (QTextFrame *child : document.rootFrame()->childFrames())
        pending.emplace_back(child, 1);
    while (!pending.empty()) {
        // Copied out before pop_back, which would leave a reference to the popped entry dangling.
        const auto [frame, depth] = pending.back();
        pending.pop_back();
        // Depth is checked before the frame's format, so a frame that is too deep is refused on
        // depth alone.
        if (depth > LayoutLimits::MaxNesting)
            return QStringLiteral("表格嵌套超过 %1 层。").arg(LayoutLimits::MaxNesting);
        if (QString why = frameRefusal(frame); !why.isEmpty())
            return why;
        for (QTextFrame *child : frame->childFrames())
            pending.emplace_back(child, depth + 1);
    }

    // Pictures are found as image-format fragments in every block. An undeclared width or height
    // reads 0 and passes.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat image = format.toImageFormat();
            for (const auto &[what, value] : {std::pair{QStringLiteral("图片声明的宽度"), image.width()},
                                              std::pair{QStringLiteral("图片声明的高度"), image.height()}})
                if (QString why = over(what, value, LayoutLimits::MaxExtent); !why.isEmpty())
                    return why;
        }
    }
    return {};
}

QString layoutRefusal(const QString &html, const LayoutResources &resources, const QUrl &baseUrl)
{
    // The length is checked before parsing, so an over-long page is never read into a document.
    if (QString why = htmlRefusal(html); !why.isEmpty())
        return why;
    ScratchDocument document(resources);
    // Set before setHtml, so relative names in the HTML resolve against it while it is read.
    document.setBaseUrl(baseUrl);
    document.setHtml(html);
    return documentRefusal(document);
}

} // namespace platform
