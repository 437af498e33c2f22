/*
 * Converts between vCards and customer records, and moves them between files and the database.
 * customerFromVCard maps one parsed card to a Customer and its category names: the first value of
 * each field fills it, and further telephones, emails and web addresses go into the remark.
 * customerToVCard writes one customer back as a card in the same field layout, so an exported card
 * reads back into the same fields. importVCardFile numbers new customers after the highest
 * existing number, skips repeated emails and commits all inserts at once, rolling back on any
 * failure. writeVCardFile writes the chosen rows to a partial file and commits it only when the
 * stream had no error.
 */
#include "exchange/vcard_customers.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_set>

#include "customers/customer_picture.h"
#include "exchange/customer_lookups.h"
#include "exchange/vcard_writer.h"
#include "platform/jpeg.h"
#include "platform/replace_file.h"
#include "platform/text.h"
#include "store/records.h"

namespace {

std::string narrow(const std::string& utf8) { return platform::utf8ToNarrow(utf8); }

// Strips bytes up to the blank (controls and spaces) from both ends; bytes of multi-byte UTF-8
// sequences are all above 0x7F, so they are never cut.
std::string trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(begin, end - begin);
}

// The non-empty parts joined with `separator`.
std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  // Empty or blank parts add no separator: {" 1 ", "", "Main St"} with " " gives "1 Main St".
  std::string text;
  for (const std::string& part : parts) {
    const std::string piece = trimmed(part);
    if (piece.empty()) continue;
    if (!text.empty()) text += separator;
    text += piece;
  }
  return text;
}

std::string part(const std::vector<std::string>& parts, size_t index) {
  // An index past the end gives an empty string, so short N or ADR values need no length check by
  // the callers.
  return index < parts.size() ? trimmed(parts[index]) : std::string();
}

bool hasCjk(const std::string& utf8) {
  // One such byte anywhere is enough; accented Latin letters have lead bytes below 0xE3 and do not
  // count.
  for (unsigned char c : utf8)
    if (c >= 0xE3) return true;  // a lead byte of U+3000 and above
  return false;
}

std::string oneLine(std::string text) {
  // Address fields hold one line each, so breaks left by unescaping become blanks.
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string textOf(const exchange::VCardProperty* property, bool legacy) {
  // A null property gives an empty string, so callers can pass card.first(...) straight in.
  return property ? trimmed(exchange::unescapeText(property->value, legacy)) : std::string();
}

// The person of an N value: family, given and middle names run together in
// Chinese, else prefix, given, middle, family and suffix with blanks.
std::string personOfN(const exchange::VCardProperty* n, bool legacy) {
  if (!n) return std::string();
  const std::vector<std::string> parts = exchange::splitValue(n->value, ';', legacy);
  // "王;小明;;;" gives "王小明"; "Smith;John;;Dr.;Jr." gives "Dr. John Smith Jr.".
  if (hasCjk(n->value)) return part(parts, 0) + part(parts, 1) + part(parts, 2);
  return joined({part(parts, 3), part(parts, 1), part(parts, 2), part(parts, 0), part(parts, 4)}, " ");
}

// BDAY as --MM-DD, --MMDD, YYYY-MM-DD or YYYYMMDD, a time after it allowed.
void readBirthday(const std::string& value, Customer& customer) {
  // A time after "T" is dropped: "1985-04-07T09:00" is read as "1985-04-07".
  std::string date = value.substr(0, value.find('T'));
  const bool noYear = date.compare(0, 2, "--") == 0;
  std::string digits;
  for (char c : date)
    if (c >= '0' && c <= '9') digits += c;
    else if (c != '-') return;
  // Any other character or digit count returns without touching the customer; the year is never
  // kept, the last four digits are month and day ("--0407" and "19850407" both give 4 and 7).
  if (noYear ? digits.size() != 4 : digits.size() != 8) return;
  const int month = std::stoi(digits.substr(digits.size() - 4, 2));
  const int day = std::stoi(digits.substr(digits.size() - 2, 2));
  // Only the ranges 1 to 12 and 1 to 31 are checked.
  if (month < 1 || month > 12 || day < 1 || day > 31) return;
  customer.birthMonth = static_cast<int1>(month);
  customer.birthDay = static_cast<int1>(day);
}

// The card's picture as the editor stores one: decoded (no larger than a
// picture may be) and encoded as JPEG at quality 90. Empty when the bytes
// are no picture.
std::string pictureOf(const std::string& bytes) {
  QImage image;
  // 0xFF 0xD8 starts a JPEG: those bytes go through platform::decodeJpeg, other formats through
  // QImageReader.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8) {
    if (!platform::decodeJpeg(bytes, image)) return std::string();
  } else {
    QByteArray data = QByteArray::fromStdString(bytes);
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // The size comes from the header, so a picture too large is refused before any pixels are
    // decoded.
    if (!size.isValid() || !platform::pictureSizeAllowed(size.width(), size.height()))
      return std::string();
    // Qt's limit is in megabytes; the byte limit is divided down and one added so it never falls
    // below kPictureBytesLimit.
    reader.setAllocationLimit(int(platform::kPictureBytesLimit / (1024 * 1024)) + 1);
    image = reader.read();
  }
  if (image.isNull()) return std::string();
  return encodePicture(image.convertToFormat(QImage::Format_RGB32));
}

void addExtra(std::string& extras, const char* caption, const std::string& value) {
  // Adds "caption: value" lines separated by line breaks; an empty value adds nothing.
  if (value.empty()) return;
  if (!extras.empty()) extras += "\n";
  extras += std::string(caption) + ": " + value;
}

}  // namespace

bool customerFromVCard(const exchange::VCard& card, Customer& customer,
                       std::vector<std::string>& categories) {
  using exchange::VCardProperty;
  // vCard 2.1 escapes and splits values differently, so every unescape and split is told the
  // version.
  const bool legacy = card.version == "2.1";
  auto textOf = [legacy](const VCardProperty* property) { return ::textOf(property, legacy); };
  const std::string fn = textOf(card.first("FN"));
  const std::string fromN = personOfN(card.first("N"), legacy);
  std::string org;
  if (const VCardProperty* property = card.first("ORG"))
    org = joined(exchange::splitValue(property->value, ';', legacy), " ");
  // FN wins over the name assembled from N.
  std::string person = fn.empty() ? fromN : fn;
  // A card of a company: its FN is the company's name.
  const std::string kind = textOf(card.first("KIND"));
  // A company card (KIND org, or an FN equal to ORG with no N) has no contact person; the company
  // name then comes from ORG.
  if (kind == "org" || kind == "ORG" || (!org.empty() && person == org && fromN.empty())) person.clear();
  const std::string name = org.empty() ? person : org;
  // A card with neither a company nor a person is skipped and counted nowhere by the importer.
  if (name.empty()) return false;

  std::string address1, address2, address3;
  const VCardProperty* address = card.first("ADR");
  // The last ADR marked pref (as a type or a PREF parameter) wins; without one, the first ADR.
  for (const VCardProperty* candidate : card.all("ADR"))
    if (candidate->hasType("pref") || !candidate->parameter("PREF").empty()) address = candidate;
  if (address) {
    const std::vector<std::string> parts = exchange::splitValue(address->value, ';', legacy);
    address1 = oneLine(joined({part(parts, 0), part(parts, 1), part(parts, 2)}, " "));
    address2 = oneLine(joined({part(parts, 3), part(parts, 4), part(parts, 5)}, " "));
    address3 = oneLine(part(parts, 6));
  }

  std::string telephone, mobile, fax, email, website, extras;
  for (const VCardProperty* tel : card.all("TEL")) {
    std::string number = textOf(tel);
    if (number.compare(0, 4, "tel:") == 0) number.erase(0, 4);
    // A number typed both cell and fax counts as mobile.
    std::string& slot = tel->hasType("cell") ? mobile : tel->hasType("fax") ? fax : telephone;
    const char* caption = tel->hasType("cell") ? "手提" : tel->hasType("fax") ? "传真" : "电话";
    // The first number of each kind fills its field; later ones go to the remark under their
    // caption.
    if (slot.empty()) slot = number;
    else addExtra(extras, caption, number);
  }
  for (const VCardProperty* mail : card.all("EMAIL")) {
    if (email.empty()) email = textOf(mail);
    else addExtra(extras, "电邮", textOf(mail));
  }
  for (const VCardProperty* url : card.all("URL")) {
    if (website.empty()) website = textOf(url);
    else addExtra(extras, "网址", textOf(url));
  }
  std::string remark;
  for (const VCardProperty* note : card.all("NOTE")) {
    if (!remark.empty()) remark += "\n";
    // Notes keep their own line breaks and are not trimmed.
    remark += exchange::unescapeText(note->value, legacy);
  }
  if (!extras.empty()) remark += (remark.empty() ? "" : "\n") + extras;

  customer.person = narrow(person);
  customer.name = narrow(name);
  customer.address1 = narrow(address1);
  customer.address2 = narrow(address2);
  customer.address3 = narrow(address3);
  customer.telephone = narrow(telephone);
  customer.mobile = narrow(mobile);
  customer.fax = narrow(fax);
  customer.email = narrow(email);
  customer.website = narrow(website);
  customer.remark = narrow(remark);
  // An unreadable birthday leaves birthMonth and birthDay as they were.
  if (const VCardProperty* birthday = card.first("BDAY")) readBirthday(textOf(birthday), customer);
  if (const VCardProperty* photo = card.first("PHOTO")) {
    // Only embedded photo bytes are read; a picture that fails to decode assigns empty bytes.
    if (photo->binary) dbAssignBytes(customer.card, pictureOf(photo->bytes));
  }
  categories.clear();
  // All CATEGORIES properties are split at commas; blank items are dropped.
  for (const VCardProperty* list : card.all("CATEGORIES"))
    for (const std::string& item : exchange::splitValue(list->value, ',', legacy))
      if (!trimmed(item).empty()) categories.push_back(narrow(trimmed(item)));
  return true;
}

std::string customerToVCard(const Customer& customer, const std::string& category) {
  auto utf8 = [](const std::string& text) { return platform::narrowToUtf8(text); };
  exchange::VCardWriter writer;
  writer.begin();
  const std::string person = utf8(customer.person), name = utf8(customer.name);
  // FN falls back to the company name so the card always has one.
  writer.text("FN", person.empty() ? name : person);
  // The whole person goes into the family-name slot; the other four N parts stay empty.
  writer.structured("N", {person, "", "", "", ""});
  if (!name.empty()) writer.structured("ORG", {name});
  if (!customer.address1.empty() || !customer.address2.empty() || !customer.address3.empty())
    writer.structured("ADR;TYPE=WORK", {"", "", utf8(customer.address1), utf8(customer.address2),
                                        "", "", utf8(customer.address3)});
  if (!customer.telephone.empty()) writer.text("TEL;TYPE=WORK,VOICE", utf8(customer.telephone));
  if (!customer.mobile.empty()) writer.text("TEL;TYPE=CELL", utf8(customer.mobile));
  if (!customer.fax.empty()) writer.text("TEL;TYPE=WORK,FAX", utf8(customer.fax));
  if (!customer.email.empty()) writer.text("EMAIL;TYPE=INTERNET", utf8(customer.email));
  if (!customer.website.empty()) writer.text("URL", utf8(customer.website));
  if (!customer.remark.empty()) writer.text("NOTE", utf8(customer.remark));
  if (customer.birthMonth > 0 && customer.birthDay > 0) {
    char birthday[16];
    // No year, in the "--MM-DD" form readBirthday accepts.
    std::snprintf(birthday, sizeof birthday, "--%02d-%02d", customer.birthMonth, customer.birthDay);
    writer.text("BDAY", birthday);
  }
  if (!category.empty()) writer.list("CATEGORIES", {utf8(category)});
  const std::string picture = dbBytesToString(customer.card);
  if (!picture.empty()) writer.binary("PHOTO;TYPE=JPEG", picture);
  writer.end();
  return writer.output();
}

ImportResult importVCardFile(dbDatabase& database, const QString& fileName,
                             dbReference<Category> category, dbReference<CustomerType> type) {
  ImportResult result;
  QFile file(fileName);
  std::vector<exchange::VCard> cards;
  std::string error;
  // A file that cannot be opened leaves `error` empty, so only parse errors are printed; both give
  // Unreadable.
  if (!file.open(QIODevice::ReadOnly) || !exchange::parseVCards(file.readAll().toStdString(), cards, error)) {
    if (!error.empty()) std::fprintf(stderr, "vCard %s: %s\n", fileName.toLocal8Bit().constData(), error.c_str());
    result.status = ImportResult::Status::Unreadable;
    return result;
  }
  // Undoes every insert of this import and returns a fresh result, dropping the counts so far.
  auto failed = [&database] {
    database.rollback();
    ImportResult failure;
    failure.status = ImportResult::Status::Failed;
    return failure;
  };
  int4 nextNumber = 0;
  std::unordered_set<std::string> emails;
  if (!highestCustomerNumber(database, nextNumber) || !customerEmails(database, emails)) return failed();
  ++nextNumber;
  // With duplicate names, emplace keeps the first row read.
  std::map<std::string, dbReference<Category>> categoryByName;
  {
    dbCursor<Category> rows(dbCursorViewOnly, &database);
    if (rows.select() > 0) {
      do categoryByName.emplace(rows->name, rows.currentId());
      while (rows.next());
    }
  }
  for (const exchange::VCard& card : cards) {
    Customer customer;
    std::vector<std::string> categories;
    if (!customerFromVCard(card, customer, categories)) continue;
    ++result.rowsRead;
    customer.email = trimmed(customer.email);
    // `emails` holds the database's emails and those imported earlier from the file; an empty
    // email never counts as a duplicate.
    if (!customer.email.empty() && !emails.insert(customer.email).second) {
      ++result.duplicates;
      continue;
    }
    // Numbers advance only on insert, so skipped cards leave no gaps.
    customer.id = nextNumber;
    customer.category = category;
    // The first of the card's categories that names an existing row wins; otherwise the category
    // passed in stays.
    for (const std::string& name : categories) {
      auto found = categoryByName.find(name);
      if (found == categoryByName.end()) continue;
      customer.category = found->second;
      break;
    }
    customer.type = type;
    if (!database.insert(customer)) return failed();
    ++nextNumber;
  }
  if (!database.commit()) return failed();
  return result;
}

int writeVCardFile(dbDatabase& database, const std::vector<db_oid>& rowIds, const QString& fileName) {
  platform::ReplacingFile file(QFile::encodeName(fileName).toStdString());
  int written = 0;
  {
    std::ofstream out(file.partialPath(), std::ios::binary | std::ios::trunc);
    dbCursor<Customer> customers(dbCursorViewOnly, &database);
    dbCursor<Category> categories(dbCursorViewOnly, &database);
    for (db_oid oid : rowIds) {
      const Customer* customer = customers.at(dbReference<Customer>(oid));
      // Rows no longer found are skipped and not counted.
      if (!customer) continue;
      std::string category;
      if (customer->category) {
        if (const Category* row = categories.at(customer->category)) category = row->name;
      }
      out << customerToVCard(*customer, category);
      ++written;
    }
    database.commit();  // ends the read transaction
    out.flush();
    // A stream error returns -1 without calling file.commit().
    if (!out) return -1;
  }
  return file.commit() ? written : -1;
}
