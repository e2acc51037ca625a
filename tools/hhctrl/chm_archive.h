// A compiled help file (.chm) read through chmlib: its files by path, the title,
// default topic and contents file named in its #SYSTEM record, and the contents
// tree parsed from the .hhc sitemap. No widgets here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct chmFile;

namespace hhctrl {

struct ContentsEntry {
    QString name;
    QString local; // path inside the file, "/..." (empty for a heading)
    QList<ContentsEntry> children;
};

class ChmArchive {
public:
    ChmArchive() = default;
    ~ChmArchive();
    ChmArchive(const ChmArchive &) = delete;
    ChmArchive &operator=(const ChmArchive &) = delete;

    bool open(const QString &file);
    void close();
    bool isOpen() const { return m_file != nullptr; }
    QString fileName() const { return m_fileName; }

    // path with or without the leading "/"; false when the file has no such entry.
    bool contains(const QString &path) const;
    QByteArray read(const QString &path) const;
    QStringList files() const;

    QString title() const { return m_title; }
    QString defaultTopic() const { return m_defaultTopic; } // "/..."
    QList<ContentsEntry> contents() const;

    // The entries of a sitemap (.hhc) text, nested as its lists are.
    static QList<ContentsEntry> parseSitemap(const QString &html);

private:
    void readSystem();

    chmFile *m_file = nullptr;
    QString m_fileName;
    QString m_title;
    QString m_defaultTopic;
    QString m_contentsFile;
};

QString decodeText(const QByteArray &bytes);

} // namespace hhctrl
