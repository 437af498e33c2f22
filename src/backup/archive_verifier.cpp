/*
 * Checks a freshly written archive against its source files by reading it back through an
 * ArchiveReader that also feeds an ArchiveCheck. Entries must appear in the order of files, and
 * each section's inflated blocks must equal the next bytes of the entry's source. Spanning entries
 * must name the volumes in order. The check entry must come last and hold exactly the computed
 * text, and then the end mark, the volume count and the end of the last file are checked.
 */
#include "backup/archive_verifier.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "backup/archive_check.h"
#include "backup/archive_format.h"
#include "backup/archive_reader.h"

namespace backup {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool verifyArchive(const std::vector<std::string>& volumes, const std::vector<PackedFile>& files,
                   const std::function<bool()>& pause) {
  ArchiveReader reader;
  ArchiveCheck check;
  reader.setCheck(&check);
  if (volumes.empty() || !reader.openVolume(volumes.front())) return false;
  std::string text;
  int32_t number = 0;
  // The title, total size and file count are read only to move past them and into the archive sum;
  // the two integers share one variable.
  if (reader.readText(text, maxTitleLength) != ReadResult::ok ||
      reader.readInt32(number) != ReadResult::ok || reader.readInt32(number) != ReadResult::ok)
    return false;
  size_t volume = 1;
  std::string name;
  if (reader.readText(name, maxNameLength) != ReadResult::ok) return false;
  // Holds one block of source bytes, refilled for every block compared.
  std::unique_ptr<unsigned char[]> original(new unsigned char[blockSize]);
  // Reads the sections of one entry, over as many volumes as it spans.
  auto readSections = [&](const std::function<bool(const unsigned char*, int)>& handler) {
    for (;;) {
      if (reader.readSection(handler) != ReadResult::ok ||
          reader.readText(name, maxNameLength) != ReadResult::ok)
        return false;
      int next = spanningVolume(name);
      if (next == 0) return true;
      // volume is the current volume's 1-based number, so volumes[volume] is the next file: with
      // volume 1, a spanning entry must name 2 and opens volumes[1].
      if (static_cast<size_t>(next) != volume + 1 || volume >= volumes.size() ||
          !reader.openVolume(volumes[volume]))
        return false;
      volume = static_cast<size_t>(next);
    }
  };
  for (const PackedFile& file : files) {
    int32_t time = 0;
    // Each entry must carry the stored name of the next packed file; the time is read but not
    // compared.
    if (name != file.storedName || reader.readInt32(time) != ReadResult::ok) return false;
    check.beginEntry(file.storedName);
    std::unique_ptr<std::FILE, FileCloser> source(std::fopen(file.path.c_str(), "rb"));
    if (!source) return false;
    auto compare = [&](const unsigned char* data, int size) {
      // A short source read, differing bytes or a pause that returns false stops the section, and
      // readSections then returns false.
      return std::fread(original.get(), 1, static_cast<size_t>(size), source.get()) ==
                 static_cast<size_t>(size) &&
             std::memcmp(original.get(), data, static_cast<size_t>(size)) == 0 &&
             (!pause || pause());
    };
    if (!readSections(compare)) return false;
    check.endEntry();
    // After the last block the source must be at its end; one more byte means the file is longer
    // than its entry.
    if (std::fgetc(source.get()) != EOF) return false;  // bytes the archive lacks
  }
  int32_t time = 0;
  // After all packed files, the next entry must be the check entry, and it is sealed once its time
  // is read.
  if (name != checkEntryName || reader.readInt32(time) != ReadResult::ok) return false;
  check.seal();
  std::string checkText;
  auto keep = [&checkText](const unsigned char* data, int size) {
    checkText.append(reinterpret_cast<const char*>(data), static_cast<size_t>(size));
    // Reading stops past 64 MiB of check text, which fails the verification.
    return checkText.size() <= (size_t(64) << 20);
  };
  if (!readSections(keep)) return false;
  // An empty name means the end mark followed the check entry's section; the last volume read must
  // be the last file given and must be read to its end.
  return checkText == check.text() && name.empty() && volume == volumes.size() && reader.atEnd();
}

}  // namespace backup
