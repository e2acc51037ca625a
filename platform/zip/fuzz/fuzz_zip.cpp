// libFuzzer entry for the archive extraction: any bytes are unpacked into a
// scratch folder, and after each input nothing may have landed outside it. The
// scratch folder holds a file of its own and a link to a folder beside it; an
// unpack that fails must leave it exactly as it was, one that succeeds is
// cleared before the next input.

#include "platform/core/error.h"
#include "platform/zip/zip_extract.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string g_root;    // the scratch folder's parent: holds only "target" and "outside"
std::string g_target;  // where every input is unpacked
std::string g_outside; // a folder beside it, reached from inside through a link

[[noreturn]] void fail(const std::string &what)
{
    std::fprintf(stderr, "fuzz_zip: %s\n", what.c_str());
    std::abort();
}

// The names in a folder, as they are.
std::vector<std::string> namesIn(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        fail("cannot list " + folder);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

mode_t kindOf(const std::string &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        fail("cannot stat " + path);
    return st.st_mode;
}

// Names in a folder, sorted, with "/" after folders and "@" after links.
std::vector<std::string> listing(const std::string &folder)
{
    std::vector<std::string> names;
    for (const std::string &name : namesIn(folder)) {
        const mode_t mode = kindOf(folder + "/" + name);
        names.push_back(name + (S_ISLNK(mode) ? "@" : S_ISDIR(mode) ? "/" : ""));
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents(const std::string &file)
{
    std::string text;
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW);
    if (fd < 0)
        return "<missing>";
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, size_t(n));
    ::close(fd);
    return text;
}

void writeFile(const std::string &file, const std::string &text)
{
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, text.data(), text.size()) != ssize_t(text.size()))
        fail("cannot write " + file);
    ::close(fd);
}

// Removes what a folder holds without following links.
void clear(const std::string &folder)
{
    for (const std::string &name : namesIn(folder)) {
        const std::string path = folder + "/" + name;
        if (S_ISDIR(kindOf(path))) {
            ::chmod(path.c_str(), 0755);
            clear(path);
            if (::rmdir(path.c_str()) != 0)
                fail("cannot remove " + path);
        } else if (::unlink(path.c_str()) != 0) {
            fail("cannot remove " + path);
        }
    }
}

void setUpTarget()
{
    clear(g_target);
    writeFile(g_target + "/old.txt", "old");
    if (::symlink("../outside", (g_target + "/linked").c_str()) != 0)
        fail("cannot link");
}

const std::vector<std::string> kRoot{"outside/", "target/"};
const std::vector<std::string> kOutside{"keep.txt"};
const std::vector<std::string> kTargetBefore{"linked@", "old.txt"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/fuzz_zip.XXXXXX";
    if (!::mkdtemp(pattern))
        fail("no scratch folder");
    g_root = pattern;
    g_target = g_root + "/target";
    g_outside = g_root + "/outside";
    ::mkdir(g_target.c_str(), 0755);
    ::mkdir(g_outside.c_str(), 0755);
    writeFile(g_outside + "/keep.txt", "keep");
    setUpTarget();
    // The scratch folder goes with the process.
    std::atexit([] {
        clear(g_root);
        ::rmdir(g_root.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray archive = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // A ceiling far below the programs' keeps every input quick; the checks are
    // the same.
    platform::ZipLimits limits;
    limits.maxTotalBytes = 1 << 20;
    limits.maxEntries = 512;
    limits.keepFree = 0;
    bool failed = false;
    try {
        platform::extractZip(archive, QString::fromStdString(g_target), true, platform::ZipOverwrite::Always, limits);
    } catch (const platform::Error &) {
        failed = true;
    }
    if (listing(g_root) != kRoot)
        fail("something landed beside the target folder");
    if (listing(g_outside) != kOutside || contents(g_outside + "/keep.txt") != "keep")
        fail("something landed outside through the link");
    if (failed && (listing(g_target) != kTargetBefore || contents(g_target + "/old.txt") != "old"))
        fail("a failed unpack left the target changed");
    if (!failed)
        setUpTarget();
    return 0;
}
