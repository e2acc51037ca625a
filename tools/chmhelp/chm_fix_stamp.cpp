// Build step after chmcmd: sets the two compile-time stamps of a compiled help
// file (the header's and the one in its #SYSTEM record) to zero, so that the same
// pages always give the same file. Usage: chm_fix_stamp <file.chm>
#include <chm_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: chm_fix_stamp <file.chm>\n");
        return 2;
    }
    std::vector<unsigned char> system;
    if (chmFile *h = chm_open(argv[1])) {
        chmUnitInfo ui;
        if (chm_resolve_object(h, "/#SYSTEM", &ui) == CHM_RESOLVE_SUCCESS && ui.space == CHM_UNCOMPRESSED) {
            system.resize(ui.length);
            system.resize(size_t(chm_retrieve_object(h, &ui, system.data(), 0, LONGINT64(ui.length))));
        }
        chm_close(h);
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (file.size() < 24 || std::memcmp(file.data(), "ITSF", 4) != 0 || system.size() < 4) {
        std::fprintf(stderr, "chm_fix_stamp: %s is not a compiled help file with a #SYSTEM record\n", argv[1]);
        return 1;
    }
    std::memset(file.data() + 16, 0, 4); // the header's stamp

    // #SYSTEM: a 4-byte version, then records of code, length and data; code 10
    // is the stamp. The record is stored as it is, so it is found in the file.
    const auto at = std::search(file.begin(), file.end(), system.begin(), system.end());
    if (at == file.end()) {
        std::fprintf(stderr, "chm_fix_stamp: #SYSTEM not found in %s\n", argv[1]);
        return 1;
    }
    size_t pos = 4;
    while (pos + 4 <= system.size()) {
        const unsigned code = system[pos] | system[pos + 1] << 8;
        const unsigned length = system[pos + 2] | system[pos + 3] << 8;
        pos += 4;
        if (pos + length > system.size())
            break;
        if (code == 10)
            std::memset(&*(at + std::ptrdiff_t(pos)), 0, length);
        pos += length;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(file.data()), std::streamsize(file.size()));
    return out ? 0 : 1;
}
