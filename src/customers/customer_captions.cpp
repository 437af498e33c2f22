/*
 * Keeps a table of eleven caption fields, each mapping an editor label's name to a CustomerLabel
 * member and a default UTF-8 caption. Through that table it reads and writes the single
 * CustomerLabel row. readCustomerLabel returns the stored row or inserts a row of defaults.
 * storeCaption looks the label up, updates that one field, and falls back to readCustomerLabel
 * when the row is missing. Both functions commit before returning.
 */
#include "customers/customer_captions.h"

#include <QString>

#include "platform/text.h"
#include "store/vortl_database.h"

namespace {

// Entries follow CustomerLabel's field order. The array has captionFieldCount slots, so an extra
// entry fails to compile and a missing one leaves null pointers.
const CaptionField fields[captionFieldCount] = {
    {"nameLabel", &CustomerLabel::name, "公司名稱:"},
    {"personLabel", &CustomerLabel::person, "聯絡人:"},
    {"telephoneLabel", &CustomerLabel::telephone, "電話:"},
    {"mobileLabel", &CustomerLabel::mobile, "手提:"},
    {"faxLabel", &CustomerLabel::fax, "傳真:"},
    {"remarkLabel", &CustomerLabel::remark, "備註欄:"},
    {"emailLabel", &CustomerLabel::email, "電郵:"},
    {"websiteLabel", &CustomerLabel::website, "網址:"},
    {"categoryLabel", &CustomerLabel::category, "類別:"},
    {"typeLabel", &CustomerLabel::type, "種類:"},
    {"markLabel", &CustomerLabel::mark, "積分:"},
};

}  // namespace

const CaptionField* captionFields() { return fields; }

const CaptionField* captionFieldOf(const std::string& labelName) {
  // Names are compared as text, and the first match wins.
  for (const CaptionField& field : fields)
    if (labelName == field.labelName) return &field;
  return nullptr;
}

CustomerLabel readCustomerLabel(vortlDatabase& database) {
  dbCursor<CustomerLabel> cursor(dbCursorViewOnly, &database);
  if (cursor.select() > 0) {
    CustomerLabel label = *cursor.get();
    database.commit();
    return label;
  }
  CustomerLabel label;
  for (const CaptionField& field : fields)
    label.*field.field = platform::fromUi(QString::fromUtf8(field.defaultCaption));
  database.insert(label);
  database.commit();
  return label;
}

bool storeCaption(vortlDatabase& database, const std::string& labelName,
                  const std::string& caption) {
  const CaptionField* field = captionFieldOf(labelName);
  if (!field) return false;
  dbCursor<CustomerLabel> cursor(dbCursorForUpdate, &database);
  bool stored = false;
  if (cursor.select() > 0) {
    // Only this member changes; the others keep their stored values.
    cursor.get()->*field->field = caption;
    stored = cursor.update();
  } else {
    // The row went missing since the editor opened: write a full one.
    CustomerLabel label = readCustomerLabel(database);
    label.*field->field = caption;
    // readCustomerLabel has inserted and committed a row by now, so a fresh update cursor can
    // select it.
    dbCursor<CustomerLabel> again(dbCursorForUpdate, &database);
    if (again.select() > 0) {
      *again.get() = label;
      stored = again.update();
    }
  }
  // The commit runs even when nothing was stored, ending the transaction either way.
  return database.commit() && stored;
}
