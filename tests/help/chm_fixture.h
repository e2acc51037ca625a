// Small compiled help files made by the tests: a file header, one directory block
// listing the entries, and the entries' bytes stored uncompressed. Knobs bend the
// parts a hostile file bends: an entry's declared length, the directory block
// pointing back at itself, a compression control record.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>
#include <QtEndian>

#include <sys/types.h>
#include <unistd.h>

namespace chm_fixture {

struct Entry {
    QByteArray path;
    QByteArray data;
    quint64 declaredLength = ~quint64(0); // the data's length unless set
    quint64 section = 0;
};

struct Options {
    qint32 nextBlock = -1; // the directory block's successor; 0 is the block itself
};

inline QByteArray encint(quint64 value)
{
    QByteArray out;
    do {
        out.prepend(char(value & 0x7F));
        value >>= 7;
    } while (value);
    for (qsizetype i = 0; i + 1 < out.size(); ++i)
        out[i] = char(out[i] | 0x80);
    return out;
}

inline void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

inline void put64(QByteArray &out, quint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

inline QByteArray build(const QList<Entry> &entries, const Options &options = {})
{
    QByteArray listing;
    QByteArray data;
    for (const Entry &e : entries) {
        listing += encint(quint64(e.path.size())) + e.path + encint(e.section) + encint(quint64(data.size()))
            + encint(e.declaredLength == ~quint64(0) ? quint64(e.data.size()) : e.declaredLength);
        data += e.data;
    }
    quint32 blockLength = 0x200;
    while (blockLength < quint32(0x14 + listing.size()))
        blockLength *= 2;

    QByteArray block("PMGL");
    put32(block, quint32(blockLength - 0x14 - listing.size())); // free space at the block's end
    put32(block, 0);
    put32(block, quint32(-1)); // no block before
    put32(block, quint32(options.nextBlock));
    block += listing;
    block.append(qsizetype(blockLength) - block.size(), '\0');

    const quint64 dirOffset = 0x78;
    const quint64 dirLength = 0x54 + blockLength;
    QByteArray file("ITSF");
    put32(file, 3);
    put32(file, 0x60);
    put32(file, 1);
    put32(file, 0);     // time stamp
    put32(file, 0x804); // language
    file.append(32, '\0');
    put64(file, 0x60);
    put64(file, 0x18);
    put64(file, dirOffset);
    put64(file, dirLength);
    put64(file, dirOffset + dirLength); // where the entries' data starts
    put32(file, 0x1FE);
    put32(file, 0);
    put64(file, dirOffset + dirLength + quint64(data.size()));
    put64(file, 0);

    file += "ITSP";
    put32(file, 1);
    put32(file, 0x54);
    put32(file, 0x0A);
    put32(file, blockLength);
    put32(file, 2);            // index interval
    put32(file, 1);            // index depth
    put32(file, quint32(-1));  // no index block: the listing block is the root
    put32(file, 0);            // first listing block
    put32(file, quint32(-1));
    put32(file, 1);            // blocks
    put32(file, 0);
    put32(file, 0x804);
    file.append(32, '\0');
    file += block + data;
    return file;
}

// A #SYSTEM entry naming the contents file, the default topic and the title.
inline QByteArray system(const QByteArray &contents, const QByteArray &topic, const QByteArray &title)
{
    QByteArray out;
    put32(out, 3);
    const auto record = [&out](quint16 code, const QByteArray &value) {
        char b[2];
        qToLittleEndian(code, b);
        out.append(b, 2);
        qToLittleEndian(quint16(value.size() + 1), b);
        out.append(b, 2);
        out += value;
        out += '\0';
    };
    record(0, contents);
    record(2, topic);
    record(3, title);
    return out;
}

// A help file with a title, one page and a contents file of the given text.
inline QByteArray helpFile(const QByteArray &page, const QByteArray &contents = QByteArray(),
                           const Options &options = {})
{
    QList<Entry> entries{{"/#SYSTEM", system("toc.hhc", "index.htm", "Fixture")}, {"/index.htm", page}};
    if (!contents.isEmpty())
        entries.append({"/toc.hhc", contents});
    return build(entries, options);
}

// The compression records chmlib reads while opening, its control record saying
// windowSize: a window of 0 is what makes the library divide by zero.
inline QList<Entry> compressionRecords(quint32 windowSize)
{
    QByteArray resetTable;
    put32(resetTable, 2);    // version
    put32(resetTable, 1);    // blocks
    put32(resetTable, 8);
    put32(resetTable, 0x28); // table offset
    put64(resetTable, 0x8000);
    put64(resetTable, 0x10);
    put64(resetTable, 0x8000); // block length
    put64(resetTable, 0);
    QByteArray control;
    put32(control, 6);
    control += "LZXC";
    put32(control, 2); // version: sizes in units of 0x8000
    put32(control, 2); // reset interval
    put32(control, windowSize);
    put32(control, 1); // windows per reset
    put32(control, 0);
    return {
        {"::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable",
         resetTable},
        {"::DataSpace/Storage/MSCompressed/Content", QByteArray(16, '\0')},
        {"::DataSpace/Storage/MSCompressed/ControlData", control},
    };
}

// Writes bytes as the file name in the folder; the file's path.
inline QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString file = dir.filePath(name);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

// The help control's reader processes that this process started and that run.
inline QList<pid_t> readerProcesses()
{
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ..."; the name may hold anything.
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
        const QList<QByteArray> rest = line.mid(close + 2).split(' ');
        if (open > 0 && close > open && rest.size() > 1 && line.mid(open + 1, close - open - 1) == "chm_reader"
            && rest[0] != "Z" && rest[1].toLongLong() == ::getpid())
            found << pid;
    }
    return found;
}

} // namespace chm_fixture
