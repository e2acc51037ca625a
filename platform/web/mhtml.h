// A reader of MHTML web archives (.mht): one HTML part plus the pictures it
// shows, as parts of a multipart/related MIME message. Widget-free; the
// browser control asks it for each picture the page refers to.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace platform {

class MhtmlDocument {
public:
    // Input that is not a MIME message is taken as a plain HTML page; a
    // message without an HTML part gives an empty page. Data over MaxBytes and
    // a message of more parts than a page has (mime_parts.h) are refused: an
    // empty page with `refusal` saying why.
    static MhtmlDocument read(const QByteArray &data);

    static constexpr qint64 MaxBytes = qint64(16) << 20;

    // Whether the data was a MIME message (a web archive).
    bool isArchive = false;
    // Why the data was refused, one Chinese sentence; empty when it was read.
    QString refusal;

    // The page, decoded from its transfer encoding and its character set.
    QString html;
    // The Content-Location of the HTML part (the base of relative references).
    QString location;
    // Decoded bodies of the other parts, under their Content-Location and under
    // "cid:" plus their Content-ID (without angle brackets).
    QHash<QString, QByteArray> resources;

    // The part a page reference names: exactly, as "cid:...", resolved against
    // the page's location, or, failing those, by its file name. Empty when the
    // archive holds no such part.
    QByteArray resource(const QString &reference) const;
    bool hasResource(const QString &reference) const;

private:
    QString findKey(const QString &reference) const;
};

} // namespace platform
