// chm_reader: the help control's reader process. It alone calls chmlib, whose
// faults on crafted files (division by zero, reads out of bounds, endless
// listings, gigabyte allocations) thereby end this process only, under the
// limits it sets itself first: address space, CPU time, no core file, no file
// written. It looks at a file's structure itself before chmlib opens it, so that
// the common faults are refused with their reason. Requests come on standard input, replies go out on standard output
// (reader_protocol.h); it ends when its input closes or the control dies.
#include "platform/help/hhctrl/reader_protocol.h"

#include <chm_lib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <strings.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hhctrl::reader;

namespace {

constexpr rlim_t kAddressSpace = 512u * 1024 * 1024;
constexpr rlim_t kCpuSeconds = 30;

int replyFd = -1;

// The whole size moved by call(offset, bytes left), or false at the end or an error.
template <typename Call>
bool transfer(std::size_t size, Call call)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t moved = call(done, size - done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += std::size_t(moved);
    }
    return true;
}

bool readAll(int fd, char *data, std::size_t size)
{
    return transfer(size, [&](std::size_t done, std::size_t left) { return ::read(fd, data + done, left); });
}

bool writeAll(int fd, const char *data, std::size_t size)
{
    return transfer(size, [&](std::size_t done, std::size_t left) { return ::write(fd, data + done, left); });
}

void reply(char status, const std::string &payload)
{
    const std::string head = frameHead(status, std::uint32_t(payload.size()));
    if (!writeAll(replyFd, head.data(), head.size()) || !writeAll(replyFd, payload.data(), payload.size()))
        _exit(0); // the control has gone
}

void limitSelf()
{
    const rlimit memory{kAddressSpace, kAddressSpace};
    setrlimit(RLIMIT_AS, &memory);
    const rlimit cpu{kCpuSeconds, kCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    setrlimit(RLIMIT_FSIZE, &none);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

struct OpenFile {
    chmFile *chm = nullptr;
    std::uint64_t size = 0;       // of the file on disk
    std::uint64_t dataOffset = 0; // where the uncompressed section starts

    void close()
    {
        if (chm)
            chm_close(chm);
        chm = nullptr;
    }
};

OpenFile current;

// The bytes [offset, offset + size) of the file; false when they are not all there.
bool readAt(int fd, std::uint64_t fileSize, std::uint64_t offset, std::size_t size, std::string &out)
{
    if (offset > fileSize || size > fileSize - offset)
        return false;
    out.assign(size, '\0');
    return transfer(size, [&](std::size_t done, std::size_t left) {
        return ::pread(fd, out.data() + done, left, off_t(offset + done));
    });
}

std::uint64_t field(const std::string &bytes, std::size_t at, int size) { return getLittle(bytes.data() + at, size); }

// A directory entry's number: seven bits a byte, the high bit on all but the last.
bool encint(const std::string &block, std::size_t &pos, std::size_t end, std::uint64_t &value)
{
    value = 0;
    for (int i = 0; i < 9 && pos < end; ++i) {
        const auto byte = std::uint8_t(block[pos++]);
        value = (value << 7) | (byte & 0x7F);
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

struct Unit {
    bool found = false;
    std::uint64_t section = 0;
    std::uint64_t start = 0;
    std::uint64_t length = 0;
};

struct Fault {
    Refusal why;
    std::uint64_t number = 0;
};

constexpr std::uint64_t kItspLength = 0x54;
constexpr std::uint64_t kPmglHead = 0x14;
constexpr std::uint64_t kMaxPath = 512;

// What chmlib takes on trust while opening a file, looked at first: the header's
// directory and data within the file, the directory's blocks and entries well
// formed, and, where the file is compressed, a compression window and reset table
// the library can divide by. Sets the start of the data on the way.
std::optional<Fault> examine(int fd, std::uint64_t size, std::uint64_t &dataOffset)
{
    std::string head;
    if (!readAt(fd, size, 0, 0x58, head) || head.compare(0, 4, "ITSF") != 0)
        return Fault{Refusal::NotHelpFile};
    const std::uint64_t version = field(head, 4, 4);
    const std::uint64_t headLength = field(head, 8, 4);
    if (!((version == 2 && headLength == 0x58) || (version == 3 && headLength == 0x60)))
        return Fault{Refusal::NotHelpFile};
    const std::uint64_t dirOffset = field(head, 0x48, 8);
    const std::uint64_t dirLength = field(head, 0x50, 8);
    if (dirOffset > size || dirLength > size - dirOffset)
        return Fault{Refusal::DirectoryOutside, dirLength > UINT64_MAX - dirOffset ? UINT64_MAX : dirOffset + dirLength};
    dataOffset = dirOffset + dirLength;
    if (version == 3) {
        std::string tail;
        if (!readAt(fd, size, 0x58, 8, tail))
            return Fault{Refusal::NotHelpFile};
        dataOffset = field(tail, 0, 8);
    }
    if (dataOffset > size)
        return Fault{Refusal::DataOutside, dataOffset};

    std::string itsp;
    if (dirLength < kItspLength || !readAt(fd, size, dirOffset, kItspLength, itsp) || itsp.compare(0, 4, "ITSP") != 0
        || field(itsp, 4, 4) != 1 || field(itsp, 8, 4) != kItspLength)
        return Fault{Refusal::BadDirectory};
    const std::uint64_t blockLength = field(itsp, 0x10, 4);
    if (blockLength < 0x20 || blockLength > dirLength - kItspLength)
        return Fault{Refusal::BadBlockLength, blockLength};
    const std::uint64_t blocks = (dirLength - kItspLength) / blockLength;
    const auto indexRoot = std::int32_t(field(itsp, 0x1C, 4));
    const auto indexHead = std::int32_t(field(itsp, 0x20, 4));
    if (indexHead < 0 || std::uint64_t(indexHead) >= blocks || (indexRoot >= 0 && std::uint64_t(indexRoot) >= blocks))
        return Fault{Refusal::BadDirectory};

    Unit resetTable, content, control;
    std::string block;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        if (!readAt(fd, size, dirOffset + kItspLength + b * blockLength, std::size_t(blockLength), block))
            return Fault{Refusal::BadDirectory};
        if (block.compare(0, 4, "PMGL") != 0)
            continue; // an index block
        const std::uint64_t freeSpace = field(block, 4, 4);
        if (freeSpace > blockLength - kPmglHead)
            return Fault{Refusal::BadDirectory};
        const std::size_t end = std::size_t(blockLength - freeSpace);
        for (std::size_t pos = kPmglHead; pos < end;) {
            std::uint64_t nameLength = 0;
            if (!encint(block, pos, end, nameLength) || nameLength > kMaxPath || nameLength > end - pos)
                return Fault{Refusal::BadDirectory};
            const std::string name = block.substr(pos, std::size_t(nameLength));
            pos += std::size_t(nameLength);
            Unit unit;
            unit.found = true;
            // A help file has two sections, 0 stored and 1 compressed; chmlib would
            // take any other number for compressed data in one place and not in another.
            if (!encint(block, pos, end, unit.section) || !encint(block, pos, end, unit.start)
                || !encint(block, pos, end, unit.length) || unit.section > 1)
                return Fault{Refusal::BadDirectory};
            if (strcasecmp(name.c_str(), "::DataSpace/Storage/MSCompressed/Transform/"
                                         "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable")
                == 0)
                resetTable = unit;
            else if (strcasecmp(name.c_str(), "::DataSpace/Storage/MSCompressed/Content") == 0)
                content = unit;
            else if (strcasecmp(name.c_str(), "::DataSpace/Storage/MSCompressed/ControlData") == 0)
                control = unit;
        }
    }

    // chmlib decompresses only with all three records stored uncompressed.
    if (!resetTable.found || !content.found || !control.found || resetTable.section != 0 || content.section != 0
        || control.section != 0)
        return std::nullopt;
    // The reset table: LZX frames of 0x8000 bytes (the library's block buffers are
    // that long whatever the table says), as many as the uncompressed length needs,
    // each starting within the compressed data, in order.
    std::string table;
    if (resetTable.length < 0x28 || resetTable.start > UINT64_MAX - dataOffset
        || !readAt(fd, size, dataOffset + resetTable.start, std::size_t(resetTable.length), table))
        return Fault{Refusal::BadResetTable};
    const std::uint64_t frames = field(table, 4, 4);
    const std::uint64_t tableOffset = field(table, 0x0C, 4);
    const std::uint64_t uncompressed = field(table, 0x10, 8);
    const std::uint64_t compressed = field(table, 0x18, 8);
    constexpr std::uint64_t kFrame = 0x8000;
    if (field(table, 0, 4) != 2 || field(table, 0x20, 8) != kFrame || tableOffset > resetTable.length
        || frames > (resetTable.length - tableOffset) / 8 || uncompressed > frames * kFrame
        || compressed > content.length)
        return Fault{Refusal::BadResetTable};
    for (std::uint64_t i = 0, previous = 0; i < frames; ++i) {
        const std::uint64_t start = field(table, std::size_t(tableOffset + 8 * i), 8);
        if (start < previous || start > compressed)
            return Fault{Refusal::BadResetTable};
        previous = start;
    }
    // The library's own arithmetic, in its 32-bit fields.
    std::string lzxc;
    if (control.length < 0x18 || control.start > UINT64_MAX - dataOffset
        || !readAt(fd, size, dataOffset + control.start, 0x18, lzxc) || lzxc.compare(4, 4, "LZXC") != 0)
        return Fault{Refusal::BadCompression, 0};
    const std::uint32_t scale = field(lzxc, 8, 4) == 2 ? 0x8000 : 1;
    const auto resetInterval = std::uint32_t(field(lzxc, 0x0C, 4) * scale);
    const auto windowSize = std::uint32_t(field(lzxc, 0x10, 4) * scale);
    const auto windowsPerReset = std::uint32_t(field(lzxc, 0x14, 4));
    const bool powerOfTwo = windowSize != 0 && (windowSize & (windowSize - 1)) == 0;
    if (!powerOfTwo || windowSize < 0x8000 || windowSize > 0x200000 || resetInterval == 0
        || resetInterval % (windowSize / 2) != 0 || windowsPerReset == 0
        || std::uint64_t(resetInterval / (windowSize / 2)) * windowsPerReset > UINT32_MAX)
        return Fault{Refusal::BadCompression, windowSize};
    return std::nullopt;
}

struct Listing {
    std::set<std::string> seen;
    std::string out;
    std::uint32_t count = 0;
    Refusal fault{};
    bool failed = false;
};

int listEntry(chmFile *, chmUnitInfo *ui, void *context)
{
    auto *listing = static_cast<Listing *>(context);
    const std::string path(ui->path, strnlen(ui->path, sizeof ui->path));
    if (!listing->seen.insert(path).second) {
        listing->failed = true;
        listing->fault = Refusal::DirectoryLoop;
        return CHM_ENUMERATOR_SUCCESS;
    }
    if (++listing->count > kMaxEntries) {
        listing->failed = true;
        listing->fault = Refusal::TooManyEntries;
        return CHM_ENUMERATOR_SUCCESS;
    }
    if (listing->out.size() + path.size() + 1 > kMaxListBytes) {
        listing->failed = true;
        listing->fault = Refusal::ListTooLong;
        return CHM_ENUMERATOR_SUCCESS;
    }
    listing->out += path;
    listing->out.push_back('\0');
    return CHM_ENUMERATOR_CONTINUE;
}

void openFile(const std::string &path)
{
    current.close();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        reply(kRefused, refusal(Refusal::NotHelpFile, 0, std::string()));
        return;
    }
    current.size = std::uint64_t(info.st_size);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::optional<Fault> fault =
        fd < 0 ? Fault{Refusal::NotHelpFile} : examine(fd, current.size, current.dataOffset);
    if (fd >= 0)
        ::close(fd);
    if (fault) {
        reply(kRefused, refusal(fault->why, fault->number, std::string()));
        return;
    }
    current.chm = chm_open(path.c_str());
    if (!current.chm) {
        reply(kRefused, refusal(Refusal::NotHelpFile, 0, std::string()));
        return;
    }
    Listing listing;
    chm_enumerate(current.chm, CHM_ENUMERATE_ALL, listEntry, &listing);
    if (listing.failed) {
        current.close();
        reply(kRefused, refusal(listing.fault, kMaxEntries, std::string()));
        return;
    }
    reply(kOk, listing.out);
}

void readEntry(const std::string &path)
{
    chmUnitInfo ui{};
    if (!current.chm || chm_resolve_object(current.chm, path.c_str(), &ui) != CHM_RESOLVE_SUCCESS) {
        reply(kMissing, std::string());
        return;
    }
    if (ui.length > kMaxEntryLength) {
        reply(kRefused, refusal(Refusal::EntryTooLarge, ui.length, path));
        return;
    }
    if (ui.space == CHM_UNCOMPRESSED
        && (current.dataOffset > current.size || ui.start > current.size - current.dataOffset
            || ui.length > current.size - current.dataOffset - ui.start)) {
        reply(kRefused, refusal(Refusal::EntryPastEnd, ui.length, path));
        return;
    }
    std::string data(std::size_t(ui.length), '\0');
    const LONGINT64 got = ui.length == 0
        ? 0
        : chm_retrieve_object(current.chm, &ui, reinterpret_cast<unsigned char *>(data.data()), 0,
                              LONGINT64(ui.length));
    if (got < 0 || std::uint64_t(got) != ui.length) {
        reply(kRefused, refusal(Refusal::EntryShort, ui.length, path));
        return;
    }
    reply(kOk, data);
}

} // namespace

int main()
{
    limitSelf();
    // Replies go to a descriptor of their own: whatever the library might print
    // cannot mix into them.
    replyFd = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    if (replyFd < 0 || null < 0)
        return 1;
    ::dup2(null, STDOUT_FILENO);
    ::close(null);

    for (;;) {
        char head[kFrameHead];
        if (!readAll(STDIN_FILENO, head, sizeof head))
            return 0;
        const std::uint64_t length = getLittle(head + 1, 4);
        if (length > kMaxRequest)
            return 2;
        std::string payload(std::size_t(length), '\0');
        if (!readAll(STDIN_FILENO, payload.data(), payload.size()))
            return 0;
        if (head[0] == kOpen)
            openFile(payload);
        else if (head[0] == kRead)
            readEntry(payload);
        else
            reply(kRefused, refusal(Refusal::BadRequest, 0, std::string()));
    }
}
