// The fixed pieces of a backup archive: block size, section marker, the
// little-endian integers, volume names and the spanning entry.
//
// An archive is: title length, title, total size, file count, entries, and
// a 0 in place of the next name length. An entry is a name (length first),
// a packed DOS file time and a data section: "EC2\0", blocks, 0. A block is
// a signed length L and a payload: L > 0 is one complete zlib stream of
// that many bytes, L < 0 is -L bytes stored as they are. A file that does
// not fit into a volume ends its section early and is followed by the
// spanning entry "NEXT:DISKnnn"; volume nnn continues it with a section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace backup {

// Bytes of a file per block, and the size of the buffers that hold them.
constexpr int blockSize = 16384;

// No block is started once a volume holds MaxSize minus this many bytes, so
// a stored block (4 + 16384) still fits with the end of section (4) and the
// spanning entry (4 + 12).
constexpr int volumeReserve = 16484;

// Volumes are numbered 1 to 999 (three digits in their names).
constexpr int lastVolume = 999;

// Upper bounds for lengths read from an archive, which is untrusted input.
constexpr int32_t maxNameLength = 4096;
constexpr int32_t maxTitleLength = 65536;

extern const char sectionMarker[4];       // "EC2" and a zero byte
extern const char fileListName[];         // "FILE:LIST"
extern const char spanningPrefix[];       // "NEXT:DISK"

void putInt32(unsigned char* out, int32_t value);
int32_t getInt32(const unsigned char* in);

// "NEXT:DISK" followed by the volume number in three digits.
std::string spanningName(int volume);

// The volume number of a spanning entry's name, or 0 when the name is not
// "NEXT:DISK" followed by three digits.
int spanningVolume(const std::string& name);

// The archive's name with its extension replaced by the volume number in
// three digits: X.vbf -> X.002. A name without an extension gets one.
std::string volumeFileName(const std::string& archiveName, int volume);

// zlib level of the component's compression levels, in their order:
// fastest, none, default, max.
int zlibLevel(int compressionLevel);

}  // namespace backup
