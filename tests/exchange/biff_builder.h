// Workbook streams built record by record, for the shapes other writers
// produce and ours never does: texts cut into CONTINUE records anywhere,
// 8-bit characters, formula results, damaged lengths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace biff_builder {

std::string u16(int value);
std::string u32(uint32_t value);
std::string f64(double value);

// A record: type, length, body.
std::string record(int type, const std::string& body);

// UTF-16 little-endian units of a UTF-8 text, or its Latin-1 bytes
// (`wide` false; the text must hold only Latin-1 characters).
std::string characters(const std::string& utf8, bool wide);
// The number of UTF-16 units of a UTF-8 text.
int units(const std::string& utf8);

// A BIFF8 text as cells and formula results store it: length, option byte,
// characters, all in one piece.
std::string text16(const std::string& utf8, bool wide = true);

struct SheetRecords {
  std::string name;  // Latin-1
  std::string records;  // between the sheet's BOF and EOF
};

// A BIFF8 workbook stream: BOF, `globals` (the caller's records: XF,
// FORMAT, SST, DATEMODE...), one BOUNDSHEET per sheet and EOF, then each
// sheet between its BOF and EOF.
std::string workbook(const std::string& globals, const std::vector<SheetRecords>& sheets);

// A cell record's first six bytes: row and column (from 0) and cell format.
std::string cellHead(int row, int column, int xf = 15);

}  // namespace biff_builder
