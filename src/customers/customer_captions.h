// The user's captions of the customer fields: the single CustomerLabel row,
// whose eleven texts belong to the editor's eleven bold labels.
#pragma once

#include <string>

#include "store/records.h"

class vortlDatabase;

struct CaptionField {
  const char* labelName;                // the editor's label: "nameLabel"
  std::string CustomerLabel::*field;    // its text in CustomerLabel
  const char* defaultCaption;           // UTF-8, the caption before any change
};

// The eleven labels in the order of CustomerLabel's fields.
constexpr int captionFieldCount = 11;
const CaptionField* captionFields();
// The entry of a label name, or null for a label without a user caption.
const CaptionField* captionFieldOf(const std::string& labelName);

// The CustomerLabel row. When the table has none, a row of the default
// captions is inserted and committed at once, so that a later rollback of
// the calling command cannot take it away again.
CustomerLabel readCustomerLabel(vortlDatabase& database);

// Stores one caption (GB18030) in the field of the label and commits.
// False when the label has no caption field or the write failed.
bool storeCaption(vortlDatabase& database, const std::string& labelName,
                  const std::string& caption);
