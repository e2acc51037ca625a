#include "platform/core/read_file.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

CappedRead readFileCapped(const QString &nativePath, qint64 maxBytes)
{
    CappedRead result;
    // Opening a pipe would wait for a writer; a device never ends.
    if (nativePath.isEmpty() || !QFileInfo(nativePath).isFile()) {
        result.outcome = CappedRead::NotAFile;
        return result;
    }
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) {
        result.detail = file.errorString();
        return result;
    }
    constexpr qint64 chunk = 256 * 1024;
    QByteArray &data = result.data;
    while (data.size() <= maxBytes) {
        const qsizetype had = data.size();
        data.resize(had + qsizetype(std::min(chunk, maxBytes + 1 - had)));
        const qint64 got = file.read(data.data() + had, data.size() - had);
        if (got < 0) {
            result.detail = file.errorString();
            result.data.clear();
            return result;
        }
        data.resize(had + qsizetype(got));
        if (got == 0)
            break;
    }
    if (data.size() > maxBytes) {
        result.outcome = CappedRead::TooLarge;
        result.data.clear();
        return result;
    }
    data.squeeze();
    result.outcome = CappedRead::Read;
    return result;
}

} // namespace platform
