// chm_reader: the help control's reader process. It alone calls chmlib, whose
// faults on crafted files (division by zero, reads out of bounds, endless
// listings, gigabyte allocations) thereby end this process only, under the
// limits it sets itself first: address space, CPU time, no core file, no file
// written. Requests come on standard input, replies go out on standard output
// (reader_protocol.h); it ends when its input closes or the control dies.
#include "reader_protocol.h"

#include <chm_lib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string>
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

// The start of the uncompressed section, from the file header (the offset
// chmlib adds to an entry's start and does not tell).
std::uint64_t dataOffset(const std::string &path)
{
    char header[0x60] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const bool whole = readAll(fd, header, sizeof header);
    ::close(fd);
    if (!whole)
        return 0;
    const std::uint64_t version = getLittle(header + 4, 4);
    if (version >= 3)
        return getLittle(header + 0x58, 8);
    return getLittle(header + 0x48, 8) + getLittle(header + 0x50, 8);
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
    current.dataOffset = dataOffset(path);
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
