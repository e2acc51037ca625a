// The format of a stored document told from its text, and each format read
// into a document of its own that loads nothing from outside.
#include "platform/doc/document_reader.h"

#include "platform/core/error.h"
#include "platform/doc/fonts.h"
#include "platform/doc/layout_limits.h"
#include "platform/doc/page_pictures.h"
#include "platform/doc/picture_cache.h"
#include "platform/doc/rtfreader.h"

#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// A document that never reaches outside itself for resources: a stored
// document must not make the program read local files or the network. Only
// inline "data:" pictures are shown, within the reader's picture limits and
// the document's picture budget; every other picture is the see-through pixel.
class ContainedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource)
            return {};
        // Kept with the document, which asks again at every layout and paint:
        // each picture is decoded, and counted, once.
        const QVariant picture = pictureResource(inlinePicture(name));
        addResource(type, name, picture);
        return picture;
    }

private:
    QImage inlinePicture(const QUrl &name)
    {
        if (name.scheme() != QLatin1String("data"))
            return {};
        const QByteArray url = name.toEncoded();
        const int comma = url.indexOf(',');
        if (comma < 0 || !url.left(comma).endsWith(";base64"))
            return {};
        const QByteArray bytes = QByteArray::fromBase64(url.mid(comma + 1));
        if (m_pictures.admit(pictureCost(bytes)) != PictureBudget::Admitted)
            return {};
        return keptPicture(bytes);
    }

    // Each loaded document is one of its own: its pictures, one budget.
    PictureBudget m_pictures{RtfLimits().pictures()};
};

bool isNativeDocument(const QString &text)
{
    // Only a document that opens with a tag counts as rich text: C++ code such
    // as "if (a<b && c>d)" would otherwise pass for HTML and lose its text.
    for (const QChar c : text) {
        if (c.isSpace())
            continue;
        return c == QLatin1Char('<') && Qt::mightBeRichText(text);
    }
    return false;
}

template <class Text> bool isRtf(const Text &text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n' || text[i] == '\t'))
        ++i;
    return text.sliced(i).startsWith(QLatin1String("{\\rtf"));
}

} // namespace

QString documentText(QByteArrayView bytes)
{
    if (isRtf(bytes))
        return QString::fromLatin1(bytes); // byte for byte; the reader takes it back
    return QString::fromUtf8(bytes);
}

std::unique_ptr<QTextDocument> readDocument(const QString &text, const QFont &defaultFont, int margin)
{
    // RTF needs no layout check: its reader makes no tables and bounds every
    // size it takes.
    auto doc = std::make_unique<ContainedDocument>();
    doc->setDocumentMargin(margin);
    doc->setDefaultFont(defaultFont);
    if (isNativeDocument(text)) {
        QString refusal = htmlRefusal(text);
        if (refusal.isEmpty()) {
            doc->setHtml(text);
            refusal = documentRefusal(*doc);
        }
        if (!refusal.isEmpty())
            platform::raise(QStringLiteral("题库中的文档无法显示：") + refusal);
    } else if (isRtf(QStringView(text))) {
        // RTF is 7-bit by design; a column that came as text may still carry
        // raw UTF-8 for its non-ASCII characters, which the reader accepts.
        const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
        RtfReader reader;
        reader.setPictureDecoder(&keptPicture);
        reader.read(latin1 ? text.toLatin1() : text.toUtf8(), doc.get());
    } else if (!text.isEmpty()) {
        doc->setPlainText(text);
    }
    if (!text.isEmpty()) {
        songFaces(doc.get());
        doc->setDocumentMargin(margin);
    }
    return doc;
}

} // namespace platform
