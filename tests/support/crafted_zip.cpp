/*
 * Builds a ZIP archive in memory from crafted entries, writing every header field itself. A first
 * pass writes each entry's local header and body and keeps a Record of what it wrote; an entry
 * with bodyOf copies an earlier Record instead and writes nothing. A second pass writes one
 * central directory entry per Record, in the same order, and an end record closes the archive.
 * Every multi-byte field is little-endian.
 */
#include "tests/support/crafted_zip.h"

#include <QtEndian>

#include <sys/stat.h>
#include <zlib.h>

namespace testing_support {
namespace {

// Only the low 16 bits are kept: a name of 70000 bytes is recorded as 4464.
void put16(QByteArray &out, quint32 value)
{
    const quint16 v = qToLittleEndian(quint16(value));
    out.append(reinterpret_cast<const char *>(&v), 2);
}

void put32(QByteArray &out, quint32 value)
{
    const quint32 v = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&v), 4);
}

// Level 9 with window bits -15. deflateBound sizes the buffer so that one Z_FINISH call leaves the
// whole stream in it, and the buffer is then cut to total_out.
QByteArray deflated(const QByteArray &data)
{
    z_stream stream{};
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY); // raw, as ZIP keeps it
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray craftZip(const QList<CraftedEntry> &entries)
{
    struct Record {
        quint32 offset, crc, compressed, size, method, flags;
    };
    QList<Record> records;
    QByteArray out;
    for (const CraftedEntry &entry : entries) {
        const bool folder = entry.name.endsWith('/');
        const QByteArray body = entry.deflate && !folder ? deflated(entry.data) : entry.data;
        Record r;
        // The CRC and compressed size follow the real data, so only the recorded size and method
        // can lie. For example, 10 bytes with declaredSize 1000000 are recorded with a size of
        // 1000000.
        r.crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(entry.data.constData()), uInt(entry.data.size())));
        r.compressed = quint32(body.size());
        r.size = quint32(entry.declaredSize >= 0 ? entry.declaredSize : entry.data.size());
        r.method = quint32(entry.method >= 0 ? entry.method : entry.deflate && !folder ? 8 : 0);
        r.flags = (entry.encrypted ? 0x1 : 0) | 0x800; // names in UTF-8
        // A shared entry points at the earlier local header and copies its CRC, compressed size
        // and method, and its size too unless it declares one. It writes no header or body, so two
        // directory entries name one body.
        if (entry.bodyOf >= 0) {
            const Record &shared = records.at(entry.bodyOf);
            r.offset = shared.offset;
            r.crc = shared.crc;
            r.compressed = shared.compressed;
            r.method = shared.method;
            if (entry.declaredSize < 0)
                r.size = shared.size;
            records << r;
            continue;
        }
        r.offset = quint32(out.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, r.flags);
        put16(out, r.method);
        put16(out, 0); // time
        put16(out, 0x21); // date: 1980-01-01
        put32(out, r.crc);
        put32(out, r.compressed);
        put32(out, r.size);
        put16(out, quint32(entry.name.size()));
        put16(out, 0);
        out += entry.name;
        out += body;
        records << r;
    }
    const quint32 directory = quint32(out.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const CraftedEntry &entry = entries.at(i);
        const Record &r = records.at(i);
        put32(out, 0x02014b50);
        put16(out, 0x0314); // made on Unix
        put16(out, 20);
        put16(out, r.flags);
        put16(out, r.method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, r.crc);
        put32(out, r.compressed);
        put32(out, r.size);
        put16(out, quint32(entry.name.size()));
        put16(out, 0); // extra
        put16(out, 0); // comment
        put16(out, 0); // disk
        put16(out, 0); // internal attributes
        // The Unix mode goes in the upper 16 bits of the external attributes, which ZIP readers
        // take as Unix because the high byte of version-made-by is 3.
        const quint32 mode = entry.symlink ? (S_IFLNK | 0777) : entry.name.endsWith('/') ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        put32(out, mode << 16);
        put32(out, r.offset);
        out += entry.name;
    }
    const quint32 size = quint32(out.size()) - directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, quint32(entries.size()));
    put16(out, quint32(entries.size()));
    put32(out, size);
    put32(out, directory);
    put16(out, 0);
    return out;
}

} // namespace testing_support
