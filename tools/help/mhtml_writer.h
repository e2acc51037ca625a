// Writes a web archive (.mht): a multipart/related MIME message holding one
// HTML page (quoted-printable, UTF-8) and its pictures (base64), each picture
// under a Content-Location and a Content-ID.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace help {

struct Picture {
    QString location;  // absolute URL of the picture, e.g. http://help.oravik.example/bs/main.png
    QString contentId; // without angle brackets
    QByteArray mimeType;
    QByteArray data;
};

struct Page {
    QString title;
    QString location; // absolute URL of the page; relative img references resolve against it
    QString html;
    QList<Picture> pictures;
};

QByteArray quotedPrintable(const QByteArray &data);
QByteArray base64Lines(const QByteArray &data);
QByteArray writeMhtml(const Page &page);

} // namespace help
