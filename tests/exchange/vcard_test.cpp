// vCard import and export on a real database: a thousand cards written by
// Python's vobject and by hand in versions 2.1, 3.0 and 4.0 import field
// for field; the export reads back in vobject equal; cards from the RFCs'
// examples, quoted-printable with CHARSET, GB18030 files; and the strict
// reader's refusals.
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QLabel>
#include <zlib.h>

#include "customers/customer_picture.h"
#include "exchange/customer_export.h"
#include "exchange/vcard_customers.h"
#include "exchange/vcard_reader.h"
#include "platform/file_dialogs.h"
#include "platform/modal.h"
#include "platform/shell_open.h"
#include "platform/text.h"
#include "store/records.h"
#include "ui/yes_no_form.h"
#include "support/temp_folder.h"
#include "support/test_engine.h"

namespace {

// Converts a UTF-8 literal to the platform's narrow encoding, the form the store's strings hold;
// utf below goes back to UTF-8 to compare with the helper's JSON.
std::string gb(const char* utf8) { return platform::utf8ToNarrow(utf8); }
QString utf(const std::string& narrow) { return QString::fromStdString(platform::narrowToUtf8(narrow)); }

// No input is written. A process that never starts also fails here, because waitForFinished then
// returns false. Any timeout, crash or non-zero exit adds a test failure carrying the helper's
// standard error.
bool runHelper(const QStringList& arguments) {
  QProcess python;
  python.start("/usr/bin/python3",
               QStringList{QStringLiteral(BRISKO_SOURCE_DIR "/tests/exchange/vcard_helper.py")} + arguments);
  if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit ||
      python.exitCode() != 0) {
    ADD_FAILURE() << python.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

QJsonArray readJson(const std::string& path) {
  QFile file(QString::fromStdString(path));
  // EXPECT rather than ASSERT: a missing file adds a failure and the function goes on to return an
  // empty array.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  return QJsonDocument::fromJson(file.readAll()).array();
}

void writeFile(const std::string& path, const std::string& bytes) {
  QFile file(QString::fromStdString(path));
  // ASSERT in a void function only returns from it, so the file is not written and the caller
  // carries on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), qint64(bytes.size()));
}

// The standard dialogs answered yes, their texts kept; the file dialogs
// answered with `chosenFile`; nothing opened by the shell.
class Dialogs {
 public:
  // Message text of each yes/no form shown, in order.
  QStringList seen;
  // What every file dialog answers; the caller sets it before the command that asks.
  QString chosenFile;
  // Filters of every file dialog, appended request by request, so last() is the latest dialog's.
  QStringList filters;

 private:
  platform::ModalHookScope modal_{[this](QDialog& dialog) {
    auto* form = qobject_cast<TYesNoForm*>(&dialog);
    // A dialog that is not a TYesNoForm fails the test; the ASSERT returns only from this lambda.
    ASSERT_NE(form, nullptr);
    seen << form->message->text();
    form->yesAction->trigger();
  }};
  platform::FileDialogHookScope files_{[this](const platform::FileDialogRequest& request) {
    filters << request.filters;
    return chosenFile;
  }};
  // Shell opens report success and open nothing.
  platform::ShellOpenHookScope shell_{[](const QUrl&) { return true; }};
};

// A PNG file's first bytes: signature and header chunk of that size.
std::string pngHeader(uint32_t width, uint32_t height) {
  // Big-endian, most significant byte first; e.g. 13 gives 00 00 00 0D.
  auto be32 = [](uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = char(value >> (24 - 8 * i));
    return bytes;
  };
  // The chunk type, then the width, height and five fixed bytes, which are the 13 data bytes
  // counted by the length written below.
  const std::string chunk = "IHDR" + be32(width) + be32(height) + std::string("\x08\x02\0\0\0", 5);
  // The CRC covers the chunk type and data but not the length, as PNG requires.
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), uInt(chunk.size()));
  // Only the header, with no image data: enough for a reader that takes the size from it, which
  // lets a test claim a picture too large to keep.
  return std::string("\x89PNG\r\n\x1a\n", 8) + be32(13) + chunk + be32(uint32_t(crc));
}

class VCardExchange : public ::testing::Test {
 protected:
  // Each test gets a fresh database in its own temporary folder. The two categories are inserted
  // in the order the comment on `categories` states, plus one customer type, and committed so that
  // imports see them.
  void SetUp() override {
    ASSERT_TRUE(database.open("Brisko", testDatabase(folder.file("Brisko.vtl"))));
    for (const char* name : {"乙类", "甲类"}) {
      Category category;
      category.name = gb(name);
      categories.push_back(database.insert(category));
    }
    CustomerType kind;
    kind.name = gb("零售");
    type = database.insert(kind);
    ASSERT_TRUE(database.commit());
  }

  // All customers in id order, with each card's bytes assigned explicitly from the cursor's row
  // into the copy. The commit ends the read transaction.
  std::vector<Customer> customers() {
    std::vector<Customer> rows;
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    if (cursor.select("order by id") > 0) {
      do {
        Customer row = *cursor.get();
        dbAssignBytes(row.card, dbBytesToString(cursor.get()->card));
        rows.push_back(row);
      } while (cursor.next());
    }
    database.commit();
    return rows;
  }

  std::string categoryName(const dbReference<Category>& category) {
    dbCursor<Category> cursor(dbCursorViewOnly, &database);
    const Category* row = cursor.at(category);
    // An empty name when the reference does not resolve.
    std::string name = row ? row->name : std::string();
    database.commit();
    return name;
  }

  ImportResult import(const std::string& bytes) {
    // Every call overwrites the same cards.vcf, importing with categories[0] as the default
    // category and the single type.
    writeFile(folder.file("cards.vcf"), bytes);
    return importVCardFile(database, QString::fromStdString(folder.file("cards.vcf")), categories[0], type);
  }

  TempFolder folder;
  dbDatabase database;
  std::vector<dbReference<Category>> categories;  // 乙类, 甲类
  dbReference<CustomerType> type;
};

}  // namespace

TEST_F(VCardExchange, AThousandCardsOfThreeVersionsImportAndExportFieldForField) {
  // A gradient, not a flat colour, gives the JPEG real content to carry through the helper and the
  // import.
  QImage picture(64, 48, QImage::Format_RGB32);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) picture.setPixel(x, y, qRgb(x * 4, y * 5, (x + y) * 2));
  writeFile(folder.file("photo.jpg"), encodePicture(picture));
  // The helper's make writes 1000 cards to in.vcf, embedding photo.jpg in some of them, and their
  // expected fields to expected.json in the same order.
  ASSERT_TRUE(runHelper({"make", QString::fromStdString(folder.file("in.vcf")),
                         QString::fromStdString(folder.file("expected.json")),
                         QString::fromStdString(folder.file("photo.jpg")), "1000"}));
  ImportResult result =
      importVCardFile(database, QString::fromStdString(folder.file("in.vcf")), categories[0], type);
  ASSERT_EQ(result.status, ImportResult::Status::Imported);
  EXPECT_EQ(result.rowsRead, 1000);
  EXPECT_EQ(result.duplicates, 0);

  const QJsonArray expected = readJson(folder.file("expected.json"));
  const std::vector<Customer> imported = customers();
  ASSERT_EQ(imported.size(), 1000u);
  for (size_t i = 0; i < imported.size(); ++i) {
    const Customer& customer = imported[i];
    const QJsonObject card = expected[int(i)].toObject();
    const std::string where = std::to_string(i) + " (" + card["version"].toString().toStdString() + ")";
    // Ids follow file order from 1, which lets expected[i] pair with the i-th customer.
    EXPECT_EQ(customer.id, int4(i + 1)) << where;
    EXPECT_EQ(utf(customer.name), card["name"].toString()) << where;
    EXPECT_EQ(utf(customer.person), card["person"].toString()) << where;
    EXPECT_EQ(utf(customer.address1), card["address1"].toString()) << where;
    EXPECT_EQ(utf(customer.address2), card["address2"].toString()) << where;
    EXPECT_EQ(utf(customer.address3), card["address3"].toString()) << where;
    EXPECT_EQ(utf(customer.telephone), card["telephone"].toString()) << where;
    EXPECT_EQ(utf(customer.mobile), card["mobile"].toString()) << where;
    EXPECT_EQ(utf(customer.fax), card["fax"].toString()) << where;
    EXPECT_EQ(utf(customer.email), card["email"].toString()) << where;
    EXPECT_EQ(utf(customer.website), card["website"].toString()) << where;
    EXPECT_EQ(utf(customer.remark), card["remark"].toString()) << where;
    EXPECT_EQ(customer.birthMonth, card["birthMonth"].toInt()) << where;
    EXPECT_EQ(customer.birthDay, card["birthDay"].toInt()) << where;
    // Only 甲类 maps to categories[1]; any other category, including an empty one, is expected to
    // fall back to the default passed to the import.
    const bool known = card["category"].toString() == QStringLiteral("甲类");
    EXPECT_EQ(customer.category, categories[known ? 1 : 0]) << where;
    EXPECT_EQ(customer.type, type) << where;
    const std::string jpeg = dbBytesToString(customer.card);
    EXPECT_EQ(!jpeg.empty(), card["photo"].toBool()) << where;
    // Only the decoded size is compared, not the bytes.
    if (!jpeg.empty()) EXPECT_EQ(decodePicture(jpeg).size(), picture.size()) << where;
  }
  // Object ids in id order, so the export writes cards in the same order as `imported`.
  std::vector<db_oid> ids;
  {
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    if (cursor.select("order by id") > 0) {
      do ids.push_back(cursor.currentOid());
      while (cursor.next());
    }
    database.commit();
  }

  // The export: every line within 75 octets, read back by vobject equal.
  ASSERT_EQ(writeVCardFile(database, ids, QString::fromStdString(folder.file("out.vcf"))), 1000);
  QFile written(QString::fromStdString(folder.file("out.vcf")));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  // Splitting on LF leaves each line's CR, so 76 bytes allows 75 octets plus the line end.
  for (const QByteArray& line : bytes.split('\n')) ASSERT_LE(line.size(), 76) << line.toStdString();
  // The helper's dump reads out.vcf back through vobject into dumped.json.
  ASSERT_TRUE(runHelper({"dump", QString::fromStdString(folder.file("out.vcf")),
                         QString::fromStdString(folder.file("dumped.json"))}));
  const QJsonArray dumped = readJson(folder.file("dumped.json"));
  ASSERT_EQ(dumped.size(), 1000);
  for (size_t i = 0; i < imported.size(); ++i) {
    const Customer& customer = imported[i];
    const QJsonObject card = dumped[int(i)].toObject();
    const std::string where = std::to_string(i);
    EXPECT_EQ(card["name"].toString(), utf(customer.name)) << where;
    EXPECT_EQ(card["person"].toString(), utf(customer.person)) << where;
    EXPECT_EQ(card["address1"].toString(), utf(customer.address1)) << where;
    EXPECT_EQ(card["address2"].toString(), utf(customer.address2)) << where;
    EXPECT_EQ(card["address3"].toString(), utf(customer.address3)) << where;
    EXPECT_EQ(card["telephone"].toString(), utf(customer.telephone)) << where;
    EXPECT_EQ(card["mobile"].toString(), utf(customer.mobile)) << where;
    EXPECT_EQ(card["fax"].toString(), utf(customer.fax)) << where;
    EXPECT_EQ(card["email"].toString(), utf(customer.email)) << where;
    EXPECT_EQ(card["website"].toString(), utf(customer.website)) << where;
    EXPECT_EQ(card["remark"].toString(), utf(customer.remark)) << where;
    EXPECT_EQ(card["birthMonth"].toInt(), customer.birthMonth) << where;
    EXPECT_EQ(card["birthDay"].toInt(), customer.birthDay) << where;
    EXPECT_EQ(card["category"].toString(), utf(categoryName(customer.category))) << where;
    const std::string jpeg = dbBytesToString(customer.card);
    // Photos are compared by the SHA-256 hex of the stored bytes, and an empty string when there
    // is none, so the export must carry the stored JPEG byte for byte.
    const QString hash = jpeg.empty() ? QString()
        : QString::fromLatin1(QCryptographicHash::hash(QByteArray::fromStdString(jpeg),
                                                       QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(card["photo"].toString(), hash) << where;
  }

  // Imported again: every card is a duplicate of its own e-mail.
  result = importVCardFile(database, QString::fromStdString(folder.file("out.vcf")), categories[0], type);
  // Every card is read again, but all 1000 count as duplicates.
  EXPECT_EQ(result.rowsRead, 1000);
  EXPECT_EQ(result.duplicates, 1000);
}

// Cards as mail programs and phones write them, from the RFCs' own
// examples and from older Chinese phones.
TEST_F(VCardExchange, CardsOfOtherProgramsImportFieldForField) {
  // A version 4.0 card whose ADR and KEY lines are folded. Its TEL values are URIs with a tel:
  // prefix, and one of them has PREF=1 and a quoted TYPE list.
  const std::string rfc6350 =
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Simon Perreault\r\nN:Perreault;Simon;;;ing. jr,M.Sc.\r\n"
      "BDAY:--0203\r\nANNIVERSARY:20090808T1430-0500\r\nGENDER:M\r\nLANG;PREF=1:fr\r\n"
      "LANG;PREF=2:en\r\nORG;TYPE=work:Viagenie\r\nADR;TYPE=work:;Suite D2-630;2875 Laurier;\r\n"
      " Quebec;QC;G1V 2M2;Canada\r\nTEL;VALUE=uri;TYPE=\"work,voice\";PREF=1:tel:+1-418-656-9254;ext=102\r\n"
      "TEL;VALUE=uri;TYPE=\"work,cell,voice,video,text\":tel:+1-418-262-6501\r\n"
      "EMAIL;TYPE=work:simon.perreault@viagenie.ca\r\nGEO;TYPE=work:geo:46.772673,-71.282945\r\n"
      "KEY;TYPE=work;VALUE=uri:\r\n http://www.viagenie.ca/simon.perreault/simon.asc\r\n"
      "TZ:-0500\r\nURL;TYPE=home:http://nomis80.org\r\nEND:VCARD\r\n";
  // A vCard 3.0 card with a lower-case BEGIN and END value and two EMAIL lines; it has no N, so
  // the person can come only from FN.
  const std::string rfc2426 =
      "BEGIN:vCard\r\nVERSION:3.0\r\nFN:Frank Dawson\r\nORG:Lotus Development Corporation\r\n"
      "ADR;TYPE=WORK,POSTAL,PARCEL:;;6544 Battleford Drive\r\n ;Raleigh;NC;27613-3502;U.S.A.\r\n"
      "TEL;TYPE=VOICE,MSG,WORK:+1-919-676-9515\r\nTEL;TYPE=FAX,WORK:+1-919-676-9564\r\n"
      "EMAIL;TYPE=INTERNET,PREF:Frank_Dawson@Lotus.com\r\nEMAIL;TYPE=INTERNET:fdawson@earthlink.net\r\n"
      "URL:http://home.earthlink.net/~fdawson\r\nEND:vCard\r\n";
  // The escaped comma in ORG must come out as a plain comma.
  const std::string organisation =  // RFC 6350's card of a company: FN is its name
      "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:ABC Marketing\r\nORG:ABC\\, Inc.;North American Division;Marketing\r\nEND:VCARD\r\n";
  // LF line ends only. The trailing = in ADR is a soft break that joins the next line. NOTE has no
  // CHARSET, and its backslash is not an escape in 2.1.
  const std::string phone21 =  // quoted-printable UTF-8 with soft line breaks
      "BEGIN:VCARD\nVERSION:2.1\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B;=E5=B0=8F=E6=98=8E;;;\n"
      "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E7=8E=8B=E5=B0=8F=E6=98=8E\nTEL;CELL:13800138000\n"
      "TEL;HOME;VOICE:020-12345678\nADR;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=E4=BA=BA=E6=B0=91=E8=B7=AF1=E5=8F=B7;=E5=B9=BF=E5=B7=9E;=\n"
      "=E5=B9=BF=E4=B8=9C;510000;=E4=B8=AD=E5=9B=BD\nNOTE;ENCODING=QUOTED-PRINTABLE:C:\\temp=0D=0Aline two\nEND:VCARD\n";
  // No FN here, so the person can come only from N.
  const std::string gbPhone =  // quoted-printable GB2312 bytes
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:=C0=EE;=CB=C4;;;\r\n"
      "ORG;CHARSET=GB2312;ENCODING=QUOTED-PRINTABLE:=B9=E3=D6=DD=C9=CC=D0=D0\r\nEND:VCARD\r\n";
  // No CHARSET anywhere, so the reader must recognise the whole file's encoding by itself.
  const std::string gbFile = gb(  // a whole file in GB18030, with a character outside the BMP
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:陈𠮷\r\nN:陈;𠮷;;;\r\nORG:香港實業\r\nNOTE:第一行\\n第二行\r\nEND:VCARD\r\n");
  // Per case, the test expects ORG for the name, or FN or N when there is none, as with 2.1
  // quoted-printable. The person comes from FN or N. ADR fills three address fields: the street
  // parts; locality, region and code; and the country. A cell TEL goes to mobile and a FAX TEL to
  // fax. A second EMAIL goes to the remark behind 电邮:. BDAY --0203 gives month 2, day 3.
  struct Case {
    const char* what;
    std::string bytes;
    // Eleven entries, in the order of the pointer array below.
    std::vector<const char*> fields;  // name, person, address 1-3, telephone, mobile, fax, email, website, remark
    int month, day;
  } cases[] = {
      {"RFC 6350", rfc6350,
       {"Viagenie", "Simon Perreault", "Suite D2-630 2875 Laurier", "Quebec QC G1V 2M2", "Canada",
        "+1-418-656-9254;ext=102", "+1-418-262-6501", "", "simon.perreault@viagenie.ca",
        "http://nomis80.org", ""},
       2, 3},
      {"RFC 2426", rfc2426,
       {"Lotus Development Corporation", "Frank Dawson", "6544 Battleford Drive", "Raleigh NC 27613-3502",
        "U.S.A.", "+1-919-676-9515", "", "+1-919-676-9564", "Frank_Dawson@Lotus.com",
        "http://home.earthlink.net/~fdawson", "电邮: fdawson@earthlink.net"},
       0, 0},
      {"company card", organisation,
       {"ABC, Inc. North American Division Marketing", "", "", "", "", "", "", "", "", "", ""}, 0, 0},
      {"2.1 quoted-printable", phone21,
       {"王小明", "王小明", "人民路1号", "广州 广东 510000", "中国", "020-12345678", "13800138000", "", "",
        "", "C:\\temp\r\nline two"},
       0, 0},
      {"2.1 GB2312", gbPhone, {"广州商行", "李四", "", "", "", "", "", "", "", "", ""}, 0, 0},
      {"GB18030 file", gbFile, {"香港實業", "陈𠮷", "", "", "", "", "", "", "", "", "第一行\n第二行"}, 0, 0},
  };
  for (const Case& c : cases) {
    std::vector<exchange::VCard> cards;
    std::string error;
    // Each case parses on its own into exactly one card, converted without touching the database.
    ASSERT_TRUE(exchange::parseVCards(c.bytes, cards, error)) << c.what << ": " << error;
    ASSERT_EQ(cards.size(), 1u) << c.what;
    Customer customer;
    // Receives the card's category names; this test does not check them.
    std::vector<std::string> categories;
    ASSERT_TRUE(customerFromVCard(cards[0], customer, categories)) << c.what;
    const std::string* fields[] = {&customer.name, &customer.person, &customer.address1,
                                   &customer.address2, &customer.address3, &customer.telephone,
                                   &customer.mobile, &customer.fax, &customer.email,
                                   &customer.website, &customer.remark};
    // 11 is the length of both `fields` and each case's list.
    for (size_t k = 0; k < 11; ++k)
      EXPECT_EQ(platform::narrowToUtf8(*fields[k]), c.fields[k]) << c.what << " field " << k;
    EXPECT_EQ(customer.birthMonth, c.month) << c.what;
    EXPECT_EQ(customer.birthDay, c.day) << c.what;
  }
  // All of them in one file: one import.
  std::string all;
  // One file mixing CRLF and LF cards and three encodings still imports all six.
  for (const Case& c : cases) all += c.bytes;
  ImportResult result = import(all);
  EXPECT_EQ(result.status, ImportResult::Status::Imported);
  EXPECT_EQ(result.rowsRead, 6);
}

// The grammar is held to: a file that breaks it imports nothing.
TEST_F(VCardExchange, FilesThatAreNotVCardsImportNothing) {
  // Each broken case is imported after this valid card, so a file with an error is refused whole,
  // even after a card that reads.
  const std::string good = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nEND:VCARD\r\n";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no END", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n"},
      {"no VERSION", "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n"},
      {"unknown VERSION", "BEGIN:VCARD\r\nVERSION:5.0\r\nFN:A\r\nEND:VCARD\r\n"},
      {"outside a card", "FN:A\r\n" + good},
      {"nested", "BEGIN:VCARD\r\nVERSION:3.0\r\n" + good},
      {"no colon", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN A\r\nEND:VCARD\r\n"},
      {"no name", "BEGIN:VCARD\r\nVERSION:3.0\r\n:A\r\nEND:VCARD\r\n"},
      {"unclosed quote", "BEGIN:VCARD\r\nVERSION:4.0\r\nTEL;TYPE=\"work:1\r\nEND:VCARD\r\n"},
      {"bad quoted-printable", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE:=ZZ\r\nEND:VCARD\r\n"},
      {"bad base64", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\nPHOTO;ENCODING=b:ab$cd\r\nEND:VCARD\r\n"},
      {"not in its charset", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN;CHARSET=UTF-8:\xC0\xEE\r\nEND:VCARD\r\n"},
      {"a spreadsheet", "公司名称,地址一\r\n"},
  };
  for (const Case& c : cases) {
    std::vector<exchange::VCard> cards;
    std::string error;
    EXPECT_FALSE(exchange::parseVCards(c.bytes, cards, error)) << c.what;
    // A refusal always comes with a message.
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(import(good + c.bytes).status, ImportResult::Status::Unreadable) << c.what;
  }
  // Not one of the files above left a customer behind.
  EXPECT_TRUE(customers().empty());
  // Blank lines between cards, LF line ends and a byte-order mark are fine.
  EXPECT_EQ(import("\xEF\xBB\xBF" + good + "\n\n" + "BEGIN:VCARD\nVERSION:4.0\nFN:B\nEND:VCARD\n").rowsRead, 2);
}

// "输入" and "输出" take .vcf files: a PNG photo is stored as the editor
// stores a picture (JPEG), one larger than a picture may be is left out and
// the card imported without it.
TEST_F(VCardExchange, TheImportAndExportCommandsTakeVcfFiles) {
  // A small PNG built in memory to stand in for a phone's photo.
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(qRgb(200, 30, 30));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(image.save(&buffer, "PNG"));
  // The first card carries the PNG as base64 with TYPE=PNG. The second carries a data URI whose
  // PNG is only a header declaring 100000 by 100000, which is too large, so only that photo is
  // dropped.
  const std::string cards =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:王小明\r\nORG:广州商行\r\nPHOTO;ENCODING=b;TYPE=PNG:" +
      png.toBase64().toStdString() + "\r\nEND:VCARD\r\n" +
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:李四\r\nPHOTO:data:image/png;base64," +
      QByteArray::fromStdString(pngHeader(100000, 100000)).toBase64().toStdString() + "\r\nEND:VCARD\r\n";
  writeFile(folder.file("phone.vcf"), cards);
  // The hooks must exist before the command runs, so its file dialog and message go through them.
  Dialogs dialogs;
  dialogs.chosenFile = QString::fromStdString(folder.file("phone.vcf"));
  int refreshed = 0;
  // The callback counts refreshes; one import should refresh once.
  importCustomers(database, 1, 1, nullptr, [&] { ++refreshed; });
  EXPECT_TRUE(dialogs.filters.last().contains(QStringLiteral("vCard (*.vcf)")));
  // The message starts with the number of cards imported, 2, then gives the file chosen.
  EXPECT_EQ(dialogs.seen, QStringList{QStringLiteral("2资料已成功由") + dialogs.chosenFile +
                                      QStringLiteral("输入.")});
  EXPECT_EQ(refreshed, 1);
  std::vector<Customer> rows = customers();
  ASSERT_EQ(rows.size(), 2u);
  // The PNG is stored as a JPEG, so only the decoded size is compared.
  EXPECT_EQ(decodePicture(dbBytesToString(rows[0].card)).size(), image.size());
  EXPECT_EQ(dbBytesToString(rows[1].card), "");
  EXPECT_EQ(utf(rows[1].name), QStringLiteral("李四"));

  // `seen` is cleared so the count below covers only the export. `filters` is not cleared, but
  // last() is the export's dialog.
  dialogs.seen.clear();
  dialogs.chosenFile = QString::fromStdString(folder.file("out.vcf"));
  std::vector<db_oid> ids;
  {
    dbCursor<Customer> cursor(dbCursorViewOnly, &database);
    if (cursor.select("order by id") > 0) {
      do ids.push_back(cursor.currentOid());
      while (cursor.next());
    }
    database.commit();
  }
  exportCustomers(database, ids, nullptr);
  // The export shows two yes/no forms, both answered yes by the hooks.
  EXPECT_EQ(dialogs.seen.size(), 2) << dialogs.seen.join('|').toStdString();
  EXPECT_TRUE(dialogs.filters.last().contains(QStringLiteral("vCard (*.vcf)")));
  QFile written(dialogs.chosenFile);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  std::vector<exchange::VCard> back;
  std::string error;
  ASSERT_TRUE(exchange::parseVCards(written.readAll().toStdString(), back, error)) << error;
  ASSERT_EQ(back.size(), 2u);
  // The export writes version 3.0, and the photo comes back as the stored JPEG bytes unchanged.
  EXPECT_EQ(back[0].version, "3.0");
  ASSERT_NE(back[0].first("PHOTO"), nullptr);
  EXPECT_EQ(back[0].first("PHOTO")->bytes, dbBytesToString(rows[0].card));
}

// The content-line grammar, piece by piece: group, name, parameters (2.1's
// bare ones, quoted values, TYPE lists), folding with a blank or a tab,
// escapes in text, structured and list values.
TEST(VCardReader, ContentLinesFollowTheGrammar) {
  // The first card has an item1 group on two lines and two TYPE parameters, one quoted with a
  // list. Its ADR fold starts with a tab and its EMAIL fold with two blanks. The second card is
  // 2.1, with bare parameters and a base64 PHOTO spread over lines and ended by an empty line.
  const std::string card =
      "BEGIN:VCARD\r\nVERSION:4.0\r\n"
      "item1.TEL;TYPE=\"WORK,Voice\";type=fax;PREF=1:+86 20 1234\r\n"
      "item1.X-ABLabel:总机\r\n"
      "NOTE:one\\, two\\; three\\\\ four\\nfive\\Nsix\r\n"
      "ADR:;;street\\; with semicolon;ci\r\n\tty;;;\r\n"
      "CATEGORIES:a\\,b,c\r\n"
      "EMAIL;PID=1.1;TYPE=home:\r\n  a@b.c\r\n"
      "END:VCARD\r\n"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;WORK;VOICE;PREF:1\r\nPHOTO;JPEG;BASE64:\r\n/9j/\r\n4AAQ\r\n\r\nEND:VCARD\r\n";
  std::vector<exchange::VCard> cards;
  std::string error;
  ASSERT_TRUE(exchange::parseVCards(card, cards, error)) << error;
  ASSERT_EQ(cards.size(), 2u);
  const exchange::VCard& modern = cards[0];
  const exchange::VCardProperty* tel = modern.first("TEL");
  ASSERT_NE(tel, nullptr);
  EXPECT_EQ(tel->group, "item1");
  // Types are matched without regard to case, and the quoted list and the repeated TYPE parameter
  // both count.
  EXPECT_TRUE(tel->hasType("work") && tel->hasType("voice") && tel->hasType("fax"));
  EXPECT_EQ(tel->parameter("PREF"), "1");
  EXPECT_EQ(tel->value, "+86 20 1234");
  // The property was written X-ABLabel but is found as X-ABLABEL, so lookups use the upper-case
  // name.
  EXPECT_EQ(modern.first("X-ABLABEL")->group, "item1");
  EXPECT_EQ(exchange::unescapeText(modern.first("NOTE")->value), "one, two; three\\ four\nfive\nsix");
  // Splits on separators that are not escaped, then unescapes each part. The fold inside city
  // joins it back, giving seven parts.
  EXPECT_EQ(exchange::splitValue(modern.first("ADR")->value, ';'),
            (std::vector<std::string>{"", "", "street; with semicolon", "city", "", "", ""}));
  EXPECT_EQ(exchange::splitValue(modern.first("CATEGORIES")->value, ','),
            (std::vector<std::string>{"a,b", "c"}));
  // Unfolding drops the line break and exactly one blank, so the second blank stays in the value.
  EXPECT_EQ(modern.first("EMAIL")->value, " a@b.c");  // one blank of the fold removed, one kept
  EXPECT_EQ(modern.first("EMAIL")->parameter("PID"), "1.1");

  const exchange::VCard& old = cards[1];
  EXPECT_EQ(old.version, "2.1");
  // 2.1's bare parameters such as WORK and PREF read as types.
  EXPECT_TRUE(old.first("TEL")->hasType("work") && old.first("TEL")->hasType("pref"));
  const exchange::VCardProperty* photo = old.first("PHOTO");
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->binary);
  // The base64 lines are joined until the empty line and decoded into `bytes`; `binary` marks the
  // property as holding them.
  EXPECT_EQ(photo->bytes, std::string("\xFF\xD8\xFF\xE0\x00\x10", 6));
}
