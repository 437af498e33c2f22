/*
 * Reads an .xlsx file into a Workbook. It opens the zip, finds the workbook part through the
 * package's root relationships (falling back to xl/workbook.xml), and resolves the workbook's own
 * relationships to find the shared strings, styles and sheet parts. The shared strings, per-style
 * cell kinds and workbook flags all go into one XlsxContext before any worksheet is parsed,
 * because parseWorksheet reads them from there. Each sheet's formulas stored without a result are
 * then computed. `book` is assigned only at the very end, so any refusal leaves it unchanged.
 */
#include "exchange/xlsx_reader.h"

#include <QHash>
#include <QXmlStreamReader>
#include <minizip/unzip.h>

#include "exchange/spreadsheet_dates.h"
#include "exchange/xlsx_sheet_parser.h"

namespace exchange {

namespace {

// The zip container, read with minizip: the zip library libxlsxwriter
// itself loads. (QuaZip bundles its own minizip under the same symbol
// names, and loading both into one process sends libxlsxwriter's zip calls
// into QuaZip's copy.)
class ZipArchive {
 public:
  // zip_ stays null when the file cannot be opened; isOpen reports this, and read also checks it
  // before touching the handle.
  explicit ZipArchive(const std::string& path) : zip_(unzOpen64(path.c_str())) {}
  ~ZipArchive() {
    if (zip_) unzClose(zip_);
  }
  // Copies are deleted so that the handle is closed exactly once, by the destructor.
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;
  bool isOpen() const { return zip_ != nullptr; }

  // The whole entry; false when it is missing, too large or damaged.
  bool read(const QString& name, QByteArray& bytes) {
    if (!zip_ || name.isEmpty()) return false;
    // Locating the entry makes it the current file; the info, open, read and close calls below all
    // act on that entry.
    if (unzLocateFile(zip_, name.toUtf8().constData(), 2 /* any case */) != UNZ_OK) return false;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    // A part larger than this is not a customer list but a zip bomb.
    constexpr ZPOS64_T kLargestPart = 1u << 30;
    // The size comes from the zip directory and sizes the buffer, so an oversized declaration is
    // refused before anything is allocated.
    if (info.uncompressed_size > kLargestPart) return false;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) return false;
    bytes.resize(static_cast<qsizetype>(info.uncompressed_size));
    qsizetype filled = 0;
    bool ok = true;
    while (filled < bytes.size()) {
      // Reads in pieces of at most 1 MiB, which keeps the length within the int that
      // unzReadCurrentFile takes.
      const int chunk = static_cast<int>(std::min<qsizetype>(bytes.size() - filled, 1 << 20));
      const int got = unzReadCurrentFile(zip_, bytes.data() + filled, chunk);
      // A zero or negative count means an error or an entry shorter than its declared size; the
      // loop stops, but the entry is still closed below.
      if (got <= 0) {
        ok = false;
        break;
      }
      filled += got;
    }
    // Closing checks the CRC of everything read.
    return unzCloseCurrentFile(zip_) == UNZ_OK && ok;
  }

 private:
  unzFile zip_;
};

// A part name from a relationship target: absolute from the package root,
// or relative to the folder of the part that holds the relationship.
QString partName(const QString& folder, const QString& target) {
  // A leading slash is absolute: "/xl/workbook.xml" becomes "xl/workbook.xml".
  if (target.startsWith('/')) return target.mid(1);
  QStringList parts = folder.isEmpty() ? QStringList() : folder.split('/');
  // For example, folder "xl/worksheets" with target "../sharedStrings.xml" gives
  // "xl/sharedStrings.xml". A ".." at the root is dropped, so a name can never climb above the
  // package root.
  for (const QString& piece : target.split('/')) {
    if (piece == "..") {
      if (!parts.isEmpty()) parts.removeLast();
    } else if (piece != "." && !piece.isEmpty()) {
      parts << piece;
    }
  }
  return parts.join('/');
}

QString folderOf(const QString& part) {
  const int slash = part.lastIndexOf('/');
  return slash < 0 ? QString() : part.left(slash);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name (the package itself)
// gives "_rels/.rels".
QString relationshipsOf(const QString& part) {
  const QString folder = folderOf(part);
  const QString name = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
  return (folder.isEmpty() ? QString() : folder + "/") + "_rels/" + name + ".rels";
}

struct Relationship {
  QString id, type, target;
};

// The relationships of one part, their targets as part names.
std::vector<Relationship> readRelationships(ZipArchive& zip, const QString& part) {
  std::vector<Relationship> relationships;
  QByteArray bytes;
  // A part without a .rels entry simply has no relationships; this is not an error.
  if (!zip.read(relationshipsOf(part), bytes)) return relationships;
  QXmlStreamReader xml(bytes);
  while (!xml.atEnd()) {
    xml.readNext();
    // Elements are matched by local name only, whatever their namespace.
    if (!xml.isStartElement() || xml.name() != QLatin1String("Relationship")) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    relationships.push_back({attributes.value("Id").toString(),
                             attributes.value("Type").toString(),
                             partName(folderOf(part), attributes.value("Target").toString())});
  }
  return relationships;
}

// Returns the target of the first relationship whose type ends with the suffix, or an empty name
// when none does.
QString targetOfType(const std::vector<Relationship>& relationships, QLatin1String typeEnd) {
  for (const Relationship& relationship : relationships)
    if (relationship.type.endsWith(typeEnd)) return relationship.target;
  return QString();
}

bool readSharedStrings(ZipArchive& zip, const QString& part, std::vector<std::string>& strings) {
  QByteArray bytes;
  // A missing shared strings part is accepted; only a part that fails to parse refuses the book.
  if (part.isEmpty() || !zip.read(part, bytes)) return true;  // a book may have none
  return parseSharedStrings(bytes, strings);
}

// The kind (date, date-time, time or plain number) of each cell style.
std::vector<Cell::Kind> readStyleKinds(ZipArchive& zip, const QString& part) {
  std::vector<Cell::Kind> kinds;
  QByteArray bytes;
  if (part.isEmpty() || !zip.read(part, bytes)) return kinds;
  QHash<int, Cell::Kind> customFormats;
  QXmlStreamReader xml(bytes);
  bool inCellXfs = false;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QXmlStreamAttributes attributes = xml.attributes();
      if (xml.name() == QLatin1String("numFmt")) {
        // Only numFmt elements met before an xf is read can affect that xf's kind.
        customFormats.insert(
            attributes.value("numFmtId").toInt(),
            dateKindOfFormatCode(attributes.value("formatCode").toString().toStdString()));
      } else if (xml.name() == QLatin1String("cellXfs")) {
        inCellXfs = true;
      } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
        // kinds gets one entry per xf inside cellXfs, in document order; an xf without numFmtId
        // reads as format 0.
        const int id = attributes.value("numFmtId").toInt();
        kinds.push_back(customFormats.contains(id) ? customFormats.value(id)
                                                   : dateKindOfBuiltinFormat(id));
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
      inCellXfs = false;
    }
  }
  return kinds;
}

}  // namespace

bool readXlsx(const std::string& path, Workbook& book, std::string* refusal) {
  ZipArchive zip(path);
  if (!zip.isOpen()) return false;

  QString workbookPart =
      targetOfType(readRelationships(zip, QString()), QLatin1String("/officeDocument"));
  if (workbookPart.isEmpty()) workbookPart = "xl/workbook.xml";
  QByteArray workbookBytes;
  if (!zip.read(workbookPart, workbookBytes)) return false;

  const std::vector<Relationship> relationships = readRelationships(zip, workbookPart);
  QHash<QString, QString> targets;
  for (const Relationship& relationship : relationships)
    targets.insert(relationship.id, relationship.target);
  XlsxContext context;
  const QString sharedStringsPart = targetOfType(relationships, QLatin1String("/sharedStrings"));
  const QString stylesPart = targetOfType(relationships, QLatin1String("/styles"));
  // Both are read before any sheet, since parseWorksheet takes them from the context.
  if (!readSharedStrings(zip, sharedStringsPart, context.sharedStrings)) return false;
  context.styleKinds = readStyleKinds(zip, stylesPart);

  // The sheets in their workbook order.
  struct SheetEntry {
    QString name, part;
  };
  std::vector<SheetEntry> entries;
  QXmlStreamReader xml(workbookBytes);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    // These flags are set while scanning the workbook, before any sheet is parsed, so they apply
    // to every sheet wherever the elements stand.
    if (xml.name() == QLatin1String("workbookPr")) {
      const QStringView flag = attributes.value("date1904");
      context.date1904 = flag == QLatin1String("1") || flag == QLatin1String("true");
    } else if (xml.name() == QLatin1String("calcPr")) {
      const QStringView flag = attributes.value("fullCalcOnLoad");
      context.resultsUnsure = flag == QLatin1String("1") || flag == QLatin1String("true");
    } else if (xml.name() == QLatin1String("sheet")) {
      // The relationship id is the attribute named "id" that carries a namespace; an unknown id
      // maps to an empty part, which yields an empty sheet.
      QString id;
      for (const QXmlStreamAttribute& attribute : attributes)
        if (attribute.name() == QLatin1String("id") && !attribute.namespaceUri().isEmpty())
          id = attribute.value().toString();
      entries.push_back({attributes.value("name").toString(), targets.value(id)});
    }
  }
  // Malformed workbook XML refuses the whole file.
  if (xml.hasError()) return false;

  std::vector<Sheet> sheets;
  for (const SheetEntry& entry : entries) {
    Sheet sheet(entry.name.toStdString());
    QByteArray bytes;
    std::vector<PendingFormula> pending;
    // A part that cannot be read leaves the sheet empty, but a part that fails to parse refuses
    // the whole book.
    if (!entry.part.isEmpty() && zip.read(entry.part, bytes)) {
      if (!parseWorksheet(bytes, context, sheet, pending)) return false;
    }
    int column = 0, row = 0;
    // On failure, column and row identify the first formula that could not be computed; the
    // message also names the sheet, with the flag saying whether more than one sheet exists.
    if (!computeFormulas(sheet, pending, column, row)) {
      if (refusal) *refusal = missingResultRefusal(sheet.name(), entries.size() > 1, column, row);
      return false;
    }
    // a chart sheet or a missing part is an empty sheet
    sheets.push_back(std::move(sheet));
  }
  // A workbook that lists no sheets is refused.
  if (sheets.empty()) return false;
  book.sheets = std::move(sheets);
  return true;
}

}  // namespace exchange
