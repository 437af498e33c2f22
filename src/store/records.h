// The record classes of Brisko.vtl, each a table named after its class, with
// its fields registered in the order the file stores them (records.cpp).
// Strings hold GB18030 bytes; an empty string means no value. Bytes are
// dbArray<signed char> (JPEG pictures, fonts), empty when there is none.
// Layout tables use groups of four fields: xLeft, xTop (whole millimetres
// from the top-left corner), xColor (a Windows colour value), xFont (a font
// in the 60-byte encoding of the layout elements).
#pragma once

#include <string>

#include "objstore/objstore.h"
#include "store/vortl_datetime.h"

struct Category;
struct CustomerType;
struct Event;
struct ChequeSetup;
struct ReceiptSetup;
struct EnvelopeSetup;

// One customer. Registered order: id (HASHED), name (INDEXED), address1,
// address2, address3, person, telephone, fax, remark, email, category,
// mobile, card, amount, envelopeSetup, chequeSetup, receiptSetup, website,
// mark, events, chequeBack, type, emailSent, birthMonth, birthDay.
struct Customer {
  int4 id = 0;               // customer number, unique
  std::string name;          // company name
  std::string address1;
  std::string address2;
  std::string address3;
  std::string person;        // contact person
  std::string telephone;
  std::string mobile;
  std::string fax;
  std::string remark;
  std::string email;
  std::string website;
  real4 amount = 0;          // amount of the last cheque written to the customer
  real4 mark = 0;            // points
  dbArray<dbReference<Event>> events;  // owner: removing the customer removes them
  dbBytes card;                // picture as JPEG bytes
  dbReference<Category> category;
  dbReference<CustomerType> type;
  dbReference<EnvelopeSetup> envelopeSetup;  // layouts last used for the customer
  dbReference<ChequeSetup> chequeSetup;
  dbReference<ReceiptSetup> receiptSetup;
  std::string chequeBack;    // text on the back of the customer's cheques
  bool emailSent = false;
  int1 birthMonth = 0;       // 1..12, 0 unknown
  int1 birthDay = 0;         // 1..31, 0 unknown

  DB_TABLE(Customer);
};

struct Category {
  std::string name;
  DB_TABLE(Category);
};

struct CustomerType {
  std::string name;
  DB_TABLE(CustomerType);
};

// The captions the user gave to the customer fields.
struct CustomerLabel {
  std::string name, person, telephone, mobile, fax, remark, email, website, category, type, mark;
  DB_TABLE(CustomerLabel);
};

// A dated matter of a customer.
struct Event {
  vortlTDateTime transDate;
  std::string description;
  dbReference<Customer> customer;  // inverse of Customer::events
  int1 status = 0;                 // 0 要求, 1 处理中, 2 完成, 3 特别
  std::string title;
  dbDateTime alertDate;            // day of the reminder; stamp 0 = none
  DB_TABLE(Event);
};

// A written cheque of the register.
struct Cheque {
  std::string chequeNo;
  std::string description;
  real8 amount = 0;
  dbReference<ChequeSetup> setup;
  dbDateTime transDate;
  std::string customerName;  // the payee as printed, a copy of the text
  DB_TABLE(Cheque);
};

#define BRISKO_LAYOUT_GROUP(x) \
  int2 x##Left = 0;            \
  int2 x##Top = 0;             \
  int4 x##Color = 0;           \
  dbBytes x##Font

struct ChequeSetup {
  real4 pageWidth = 0;
  real4 pageHeight = 0;
  BRISKO_LAYOUT_GROUP(name);
  BRISKO_LAYOUT_GROUP(amount);
  BRISKO_LAYOUT_GROUP(amountText);
  dbBytes image;
  int2 imageLeft = 0;
  int2 imageTop = 0;
  BRISKO_LAYOUT_GROUP(year);
  BRISKO_LAYOUT_GROUP(month);
  BRISKO_LAYOUT_GROUP(day);
  std::string string;  // numeral characters of the amount in Chinese words
  int2 amount2Left = 0;
  int2 amount2Top = 0;
  bool vertical = false;
  std::string name;
  bool chineseAmount = false;
  bool englishMonth = false;
  int2 separateLen = 0;
  dbBytes image2;
  int2 image2Left = 0;
  int2 image2Top = 0;
  bool autoSaveCheque = false;
  int4 chequeNo = 0;
  BRISKO_LAYOUT_GROUP(back);
  int1 printer = 0;
  int1 decimal = 0;
  DB_TABLE(ChequeSetup);
};

struct ReceiptSetup {
  real4 pageWidth = 0;
  real4 pageHeight = 0;
  BRISKO_LAYOUT_GROUP(name);
  BRISKO_LAYOUT_GROUP(amount);
  BRISKO_LAYOUT_GROUP(amountText);
  dbBytes image;
  int2 imageLeft = 0;
  int2 imageTop = 0;
  BRISKO_LAYOUT_GROUP(year);
  BRISKO_LAYOUT_GROUP(month);
  BRISKO_LAYOUT_GROUP(day);
  std::string string;
  BRISKO_LAYOUT_GROUP(amount2);
  bool vertical = false;
  std::string name;
  DB_TABLE(ReceiptSetup);
};

struct EnvelopeSetup {
  real4 pageWidth = 0;
  real4 pageHeight = 0;
  std::string title;  // heading text, may hold several lines
  BRISKO_LAYOUT_GROUP(title);
  BRISKO_LAYOUT_GROUP(companyName);
  BRISKO_LAYOUT_GROUP(address1);
  BRISKO_LAYOUT_GROUP(address2);
  BRISKO_LAYOUT_GROUP(address3);
  BRISKO_LAYOUT_GROUP(attention);
  std::string image;  // always stored empty
  int4 imageLeft = 0;
  int2 imageTop = 0;
  dbBytes image2;
  int2 image2Left = 0;
  int2 image2Top = 0;
  dbBytes image1;  // the first picture, printed at imageLeft, imageTop
  bool vertical = false;
  std::string name;
  std::string head;
  std::string tail;
  int1 printer = 0;
  DB_TABLE(EnvelopeSetup);
};

#undef BRISKO_LAYOUT_GROUP

struct LabelSetup {
  real4 top = 0;
  real4 left = 0;
  real4 row = 0;
  real4 width = 0;
  real4 height = 0;
  DB_TABLE(LabelSetup);
};

struct Mail {
  std::string name, subject, greetingHead, greetingTail, body;
  bool html = false;
  std::string attachment;  // full paths, each line ended by CR LF
  DB_TABLE(Mail);
};

struct MailSetup {
  std::string smtpServer;
  int2 port = 0;
  std::string username, password, sender, subject, greetingHead, greetingTail, body;
  bool html = false;
  int2 delay = 0;  // milliseconds after each message of a many-recipient send
  std::string attachment;
  std::string dns;
  std::string certificate;  // SHA-256 fingerprint of a server certificate the user accepted
  DB_TABLE(MailSetup);
};

struct Config {
  std::string password;
  DB_TABLE(Config);
};

// Column widths and sort of the main window's list.
struct CustomerWidth {
  int2 name = 0, person = 0, telephone = 0, fax = 0, email = 0, category = 0;
  int2 mobile = 0;  // the width of the address column
  int2 website = 0;
  int2 action = 0;  // always 0
  int2 id = 0;
  int2 sortBy = 0;
  bool reverseSort = false;
  int2 remark = 0, type = 0;
  int4 emailSent = 0;
  DB_TABLE(CustomerWidth);
};

struct BackupRecord {
  dbDateTime lastBackupDate;  // local midnight of the last daily backup
  bool everytime = false;
  bool everyday = false;
  int1 lastBackup = 0;   // generation the next automatic backup writes
  int1 totalBackup = 0;  // generations kept
  std::string path;      // backup folder
  DB_TABLE(BackupRecord);
};

// Where one printer puts a layout page against where it is drawn: every
// layout page printed on the printer named `printer` is scaled by `scale`
// percent about the paper's corner and moved by `across` and `down`
// millimetres. A printer without a row prints unchanged.
struct PrinterCalibration {
  std::string printer;  // the name in the printer list
  real4 across = 0;     // millimetres, positive to the right
  real4 down = 0;       // millimetres, positive downwards
  real4 scale = 100;    // percent
  DB_TABLE(PrinterCalibration);
};

struct AboutConfig {
  int2 version = 0;  // schema version
  DB_TABLE(AboutConfig);
};

// Builds the descriptors of every table above, so that an open creates them.
void registerBriskoTables();
