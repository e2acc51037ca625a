// Archives written byte by byte, for tests of the extractor against what no
// archiver makes: sizes that lie, entries sharing one body, encrypted or
// unknown compression, links. Every field not named keeps an honest value.
#pragma once

#include <QByteArray>
#include <QList>

namespace testing_support {

struct CraftedEntry {
    QByteArray name;             // as stored; a closing "/" makes a folder
    QByteArray data;             // the contents
    bool deflate = true;         // otherwise stored as they are
    qint64 declaredSize = -1;    // the unpacked size the archive records; -1: the real one
    int method = -1;             // the recorded compression method; -1: what deflate says
    bool encrypted = false;      // the encryption flag (the data stays plain)
    bool symlink = false;        // recorded as a Unix symbolic link
    int bodyOf = -1;             // points at an earlier entry's record and data instead of its own
};

QByteArray craftZip(const QList<CraftedEntry> &entries);

} // namespace testing_support
