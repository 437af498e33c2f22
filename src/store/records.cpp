// The registration order below is the order in which the file stores the
// fields of each table; it differs from the declaration order of the structs
// where older versions appended fields.
#include "store/records.h"

#include "store/bin_records.h"

// id is HASHED and name INDEXED, giving lookups on those columns their indexes. events is an owner
// array, and its third argument names Event's customer column as the inverse. The fields after
// mark are registered after the events owner, so a new column goes at the end of the chain, not
// next to its neighbour in the struct.
void Customer::describe(dbFields<Customer>& f) {
  f.field("id", &Customer::id, HASHED)
      .field("name", &Customer::name, INDEXED)
      .field("address1", &Customer::address1)
      .field("address2", &Customer::address2)
      .field("address3", &Customer::address3)
      .field("person", &Customer::person)
      .field("telephone", &Customer::telephone)
      .field("fax", &Customer::fax)
      .field("remark", &Customer::remark)
      .field("email", &Customer::email)
      .field("category", &Customer::category)
      .field("mobile", &Customer::mobile)
      .field("card", &Customer::card)
      .field("amount", &Customer::amount)
      .field("envelopeSetup", &Customer::envelopeSetup)
      .field("chequeSetup", &Customer::chequeSetup)
      .field("receiptSetup", &Customer::receiptSetup)
      .field("website", &Customer::website)
      .field("mark", &Customer::mark)
      .owner("events", &Customer::events, "customer")
      .field("chequeBack", &Customer::chequeBack)
      .field("type", &Customer::type)
      .field("emailSent", &Customer::emailSent)
      .field("birthMonth", &Customer::birthMonth)
      .field("birthDay", &Customer::birthDay)
      // Start-up looks for today's birthdays among every customer.
      .index({"birthMonth", "birthDay"});
}

// Category and CustomerType each store a single name column.
void Category::describe(dbFields<Category>& f) { f.field("name", &Category::name); }

void CustomerType::describe(dbFields<CustomerType>& f) { f.field("name", &CustomerType::name); }

// Uses the same column names as Customer for the fields it keeps, from name to mark. It has none
// of the addresses, id, card or amount.
void CustomerLabel::describe(dbFields<CustomerLabel>& f) {
  f.field("name", &CustomerLabel::name)
      .field("person", &CustomerLabel::person)
      .field("telephone", &CustomerLabel::telephone)
      .field("mobile", &CustomerLabel::mobile)
      .field("fax", &CustomerLabel::fax)
      .field("remark", &CustomerLabel::remark)
      .field("email", &CustomerLabel::email)
      .field("website", &CustomerLabel::website)
      .field("category", &CustomerLabel::category)
      .field("type", &CustomerLabel::type)
      .field("mark", &CustomerLabel::mark);
}

// The customer column is the inverse named by Customer::describe for events, so renaming it here
// means changing that owner call as well. The two dates are registered with structure, not field.
void Event::describe(dbFields<Event>& f) {
  f.structure("transDate", &Event::transDate)
      .field("description", &Event::description)
      .field("customer", &Event::customer)  // inverse of Customer.events
      .field("status", &Event::status)
      .field("title", &Event::title)
      .structure("alertDate", &Event::alertDate);
}

// customerName is payee text, not a reference to a customer. A merge rewrites it, and a BinMove
// keeps the text from before and after the merge so that undoing the merge can give it back.
void Cheque::describe(dbFields<Cheque>& f) {
  f.field("chequeNo", &Cheque::chequeNo)
      .field("description", &Cheque::description)
      .field("amount", &Cheque::amount)
      .field("setup", &Cheque::setup)
      .structure("transDate", &Cheque::transDate)
      .field("customerName", &Cheque::customerName);
}

// The four fields of a layout element group, in their stored order.
#define BRISKO_GROUP(Class, x)              \
  field(#x "Left", &Class::x##Left)         \
      .field(#x "Top", &Class::x##Top)      \
      .field(#x "Color", &Class::x##Color)  \
      .field(#x "Font", &Class::x##Font)

// Each BRISKO_GROUP adds four columns: the name group stores nameLeft, nameTop, nameColor and
// nameFont in that order, at the group's place in the chain. Here amount2 has only Left and Top,
// while ReceiptSetup stores a full amount2 group. The back group comes after chequeNo.
void ChequeSetup::describe(dbFields<ChequeSetup>& f) {
  f.field("pageWidth", &ChequeSetup::pageWidth)
      .field("pageHeight", &ChequeSetup::pageHeight)
      .BRISKO_GROUP(ChequeSetup, name)
      .BRISKO_GROUP(ChequeSetup, amount)
      .BRISKO_GROUP(ChequeSetup, amountText)
      .field("image", &ChequeSetup::image)
      .field("imageLeft", &ChequeSetup::imageLeft)
      .field("imageTop", &ChequeSetup::imageTop)
      .BRISKO_GROUP(ChequeSetup, year)
      .BRISKO_GROUP(ChequeSetup, month)
      .BRISKO_GROUP(ChequeSetup, day)
      .field("string", &ChequeSetup::string)
      .field("amount2Left", &ChequeSetup::amount2Left)
      .field("amount2Top", &ChequeSetup::amount2Top)
      .field("vertical", &ChequeSetup::vertical)
      .field("name", &ChequeSetup::name)
      .field("chineseAmount", &ChequeSetup::chineseAmount)
      .field("englishMonth", &ChequeSetup::englishMonth)
      .field("separateLen", &ChequeSetup::separateLen)
      .field("image2", &ChequeSetup::image2)
      .field("image2Left", &ChequeSetup::image2Left)
      .field("image2Top", &ChequeSetup::image2Top)
      .field("autoSaveCheque", &ChequeSetup::autoSaveCheque)
      .field("chequeNo", &ChequeSetup::chequeNo)
      .BRISKO_GROUP(ChequeSetup, back)
      .field("printer", &ChequeSetup::printer)
      .field("decimal", &ChequeSetup::decimal);
}

// Its leading columns match ChequeSetup up to string, then a full amount2 group follows. The two
// tables share many column names but not their stored order after string.
void ReceiptSetup::describe(dbFields<ReceiptSetup>& f) {
  f.field("pageWidth", &ReceiptSetup::pageWidth)
      .field("pageHeight", &ReceiptSetup::pageHeight)
      .BRISKO_GROUP(ReceiptSetup, name)
      .BRISKO_GROUP(ReceiptSetup, amount)
      .BRISKO_GROUP(ReceiptSetup, amountText)
      .field("image", &ReceiptSetup::image)
      .field("imageLeft", &ReceiptSetup::imageLeft)
      .field("imageTop", &ReceiptSetup::imageTop)
      .BRISKO_GROUP(ReceiptSetup, year)
      .BRISKO_GROUP(ReceiptSetup, month)
      .BRISKO_GROUP(ReceiptSetup, day)
      .field("string", &ReceiptSetup::string)
      .BRISKO_GROUP(ReceiptSetup, amount2)
      .field("vertical", &ReceiptSetup::vertical)
      .field("name", &ReceiptSetup::name);
}

// title is both a column of its own and the prefix of the titleLeft, titleTop, titleColor and
// titleFont group. image1 comes after image2 in the stored order.
void EnvelopeSetup::describe(dbFields<EnvelopeSetup>& f) {
  f.field("pageWidth", &EnvelopeSetup::pageWidth)
      .field("pageHeight", &EnvelopeSetup::pageHeight)
      .field("title", &EnvelopeSetup::title)
      .BRISKO_GROUP(EnvelopeSetup, title)
      .BRISKO_GROUP(EnvelopeSetup, companyName)
      .BRISKO_GROUP(EnvelopeSetup, address1)
      .BRISKO_GROUP(EnvelopeSetup, address2)
      .BRISKO_GROUP(EnvelopeSetup, address3)
      .BRISKO_GROUP(EnvelopeSetup, attention)
      .field("image", &EnvelopeSetup::image)
      .field("imageLeft", &EnvelopeSetup::imageLeft)
      .field("imageTop", &EnvelopeSetup::imageTop)
      .field("image2", &EnvelopeSetup::image2)
      .field("image2Left", &EnvelopeSetup::image2Left)
      .field("image2Top", &EnvelopeSetup::image2Top)
      .field("image1", &EnvelopeSetup::image1)
      .field("vertical", &EnvelopeSetup::vertical)
      .field("name", &EnvelopeSetup::name)
      .field("head", &EnvelopeSetup::head)
      .field("tail", &EnvelopeSetup::tail)
      .field("printer", &EnvelopeSetup::printer);
}

#undef BRISKO_GROUP

// Five numbers stored in this order: top, left, row, width, height.
void LabelSetup::describe(dbFields<LabelSetup>& f) {
  f.field("top", &LabelSetup::top)
      .field("left", &LabelSetup::left)
      .field("row", &LabelSetup::row)
      .field("width", &LabelSetup::width)
      .field("height", &LabelSetup::height);
}

// Mail shares subject, greetingHead, greetingTail, body, html and attachment with MailSetup's
// column names. MailSetup adds the server, account, sender, delay, dns and certificate columns.
void Mail::describe(dbFields<Mail>& f) {
  f.field("name", &Mail::name)
      .field("subject", &Mail::subject)
      .field("greetingHead", &Mail::greetingHead)
      .field("greetingTail", &Mail::greetingTail)
      .field("body", &Mail::body)
      .field("html", &Mail::html)
      .field("attachment", &Mail::attachment);
}

void MailSetup::describe(dbFields<MailSetup>& f) {
  f.field("smtpServer", &MailSetup::smtpServer)
      .field("port", &MailSetup::port)
      .field("username", &MailSetup::username)
      .field("password", &MailSetup::password)
      .field("sender", &MailSetup::sender)
      .field("subject", &MailSetup::subject)
      .field("greetingHead", &MailSetup::greetingHead)
      .field("greetingTail", &MailSetup::greetingTail)
      .field("body", &MailSetup::body)
      .field("html", &MailSetup::html)
      .field("delay", &MailSetup::delay)
      .field("attachment", &MailSetup::attachment)
      .field("dns", &MailSetup::dns)
      .field("certificate", &MailSetup::certificate);
}

// Config stores a single password column.
void Config::describe(dbFields<Config>& f) { f.field("password", &Config::password); }

// Its column names match Customer's for each customer field it lists, plus action, sortBy and
// reverseSort, which Customer does not have.
void CustomerWidth::describe(dbFields<CustomerWidth>& f) {
  f.field("name", &CustomerWidth::name)
      .field("person", &CustomerWidth::person)
      .field("telephone", &CustomerWidth::telephone)
      .field("fax", &CustomerWidth::fax)
      .field("email", &CustomerWidth::email)
      .field("category", &CustomerWidth::category)
      .field("mobile", &CustomerWidth::mobile)
      .field("website", &CustomerWidth::website)
      .field("action", &CustomerWidth::action)
      .field("id", &CustomerWidth::id)
      .field("sortBy", &CustomerWidth::sortBy)
      .field("reverseSort", &CustomerWidth::reverseSort)
      .field("remark", &CustomerWidth::remark)
      .field("type", &CustomerWidth::type)
      .field("emailSent", &CustomerWidth::emailSent);
}

// lastBackupDate is registered with structure, as the dates of Event and Cheque are.
void BackupRecord::describe(dbFields<BackupRecord>& f) {
  f.structure("lastBackupDate", &BackupRecord::lastBackupDate)
      .field("everytime", &BackupRecord::everytime)
      .field("everyday", &BackupRecord::everyday)
      .field("lastBackup", &BackupRecord::lastBackup)
      .field("totalBackup", &BackupRecord::totalBackup)
      .field("path", &BackupRecord::path);
}

void AboutConfig::describe(dbFields<AboutConfig>& f) { f.field("version", &AboutConfig::version); }

// The printer name is followed by the three calibration values across, down and scale.
void PrinterCalibration::describe(dbFields<PrinterCalibration>& f) {
  f.field("printer", &PrinterCalibration::printer)
      .field("across", &PrinterCalibration::across)
      .field("down", &PrinterCalibration::down)
      .field("scale", &PrinterCalibration::scale);
}

// Each dbDescriptorOf call builds one table's descriptor from its describe function, in the order
// the calls are made.
void registerBriskoTables() {
  dbDescriptorOf<Customer>();
  dbDescriptorOf<Category>();
  dbDescriptorOf<CustomerType>();
  dbDescriptorOf<CustomerLabel>();
  dbDescriptorOf<Event>();
  dbDescriptorOf<Cheque>();
  dbDescriptorOf<ChequeSetup>();
  dbDescriptorOf<ReceiptSetup>();
  dbDescriptorOf<EnvelopeSetup>();
  dbDescriptorOf<LabelSetup>();
  dbDescriptorOf<Mail>();
  dbDescriptorOf<MailSetup>();
  dbDescriptorOf<Config>();
  dbDescriptorOf<CustomerWidth>();
  dbDescriptorOf<BackupRecord>();
  dbDescriptorOf<AboutConfig>();
  dbDescriptorOf<PrinterCalibration>();
  // The bin's tables are built after Customer and Event, whose columns DeletedCustomer and
  // DeletedEvent carry by inheritance.
  registerBinTables();
}
