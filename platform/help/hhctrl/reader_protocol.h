// The frames between the help control and its reader process (chm_reader), which
// does every call into chmlib so that a hostile help file can crash or hang only
// the reader. Plain C++: the reader links neither Qt nor anything else of ours.
//
// Request: one byte operation, a 32-bit little-endian length, that many bytes.
// Reply:   one byte status, a 32-bit little-endian length, that many bytes.
#pragma once

#include <cstdint>
#include <string>

namespace hhctrl::reader {

// Operations.
constexpr char kOpen = 'O'; // payload: the file's native path; reply kOk with the entry list
constexpr char kRead = 'R'; // payload: an entry path "/..."; reply kOk with its bytes

// Statuses.
constexpr char kOk = 'K';
constexpr char kMissing = 'N'; // no such entry
constexpr char kRefused = 'E'; // payload: one Refusal byte, an 8-byte number, then the entry's path

enum class Refusal : std::uint8_t {
    NotHelpFile = 1,   // chmlib does not take it
    EntryTooLarge = 2, // number: the declared length
    EntryPastEnd = 3,  // number: the declared length; stored entry runs past the end of the file
    EntryShort = 4,    // the entry's data ends before its declared length
    TooManyEntries = 5,
    DirectoryLoop = 6, // the listing comes round to an entry it has already given
    BadRequest = 7,
    ListTooLong = 8,
    // Found by the reader's own look at the file before chmlib sees it:
    DirectoryOutside = 9, // number: where the directory declared in the header ends
    DataOutside = 10,     // number: where the data declared in the header starts
    BadDirectory = 11,
    BadBlockLength = 12,  // number: the directory's block length
    BadCompression = 13,  // number: the compression window's size
    BadResetTable = 14,
};

// What a help file reasonably holds; the reader refuses more, the control never
// allocates more for a reply.
constexpr std::uint64_t kMaxEntryLength = 32u * 1024 * 1024;
constexpr std::uint32_t kMaxEntries = 100000;
constexpr std::uint32_t kMaxListBytes = 8u * 1024 * 1024;
constexpr std::uint32_t kMaxPayload = kMaxEntryLength > kMaxListBytes ? std::uint32_t(kMaxEntryLength) : kMaxListBytes;
constexpr std::uint32_t kMaxRequest = 64 * 1024;

constexpr std::size_t kFrameHead = 5;

inline void putUint32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

inline void putUint64(std::string &out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

inline std::uint64_t getLittle(const char *p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | std::uint8_t(p[i]);
    return v;
}

inline std::string frameHead(char code, std::uint32_t length)
{
    std::string head(1, code);
    putUint32(head, length);
    return head;
}

inline std::string refusal(Refusal why, std::uint64_t number, const std::string &path)
{
    std::string payload(1, char(why));
    putUint64(payload, number);
    payload += path;
    return payload;
}

} // namespace hhctrl::reader
