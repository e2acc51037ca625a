// Rich text that Qt's text layout would take for ever, or without bound, to lay
// out: tables nested a few dozen deep (the layout's time doubles with each level),
// paddings, spacings and borders of a billion pixels, a page of many megabytes.
// Every view that lays out HTML read from a file or a bank value asks here first,
// and shows what it shows for a page it cannot read when the answer is a refusal.
// Widget-free; used by the help control's window as well.
#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>

class QTextDocument;

namespace platform {

struct LayoutLimits {
    // The HTML itself, in UTF-16 units, and the text it makes.
    static constexpr qsizetype MaxHtmlLength = qsizetype(2) << 20;
    static constexpr int MaxCharacters = 1 << 20;
    // Tables (and other frames) inside one another.
    static constexpr int MaxNesting = 8;
    // A table's, cell's or frame's padding, cell spacing, border or margin, in pixels.
    static constexpr qreal MaxSpacing = 1000;
    // A table's or frame's fixed width or height, a column's fixed width and a
    // picture's declared width or height, in pixels.
    static constexpr qreal MaxExtent = 10000;
};

// What the document asks its view for while the HTML is read (style sheets):
// the view's own loadResource, so that the check sees what the view would show.
using LayoutResources = std::function<QVariant(int type, const QUrl &name)>;

// Why html must not be laid out, as one Chinese sentence; empty when it may.
// The HTML is read into a scratch document (reading lays nothing out) and its
// tables, frames and pictures are looked at before any layout. Without
// resources, nothing is loaded; baseUrl resolves relative references as the
// view's document does.
QString layoutRefusal(const QString &html, const LayoutResources &resources = {}, const QUrl &baseUrl = {});

// The same check in two halves, for a view that reads the HTML into the very
// document it will lay out (reading it once): whether the HTML may be read at
// all, asked before reading it, and whether the document read from it may be
// laid out, asked before its first layout. Empty when it may.
QString htmlRefusal(const QString &html);
QString documentRefusal(const QTextDocument &document);

} // namespace platform
