// Address labels: the name, the address and the contact person of many
// customers on sheets of labels, two across and `rows` down, filled left
// to right and then downwards; a new sheet begins before the label that
// would start row `rows`, never after the last label. The sheets are pages
// drawn on demand, so 100,000 labels cost little more than their texts.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "envelopes/label_setup_form.h"
#include "objstore/objstore.h"

class QWidget;
class vortlDatabase;

namespace platform {
class PreviewDocument;
}

// What one label prints (narrow text).
struct LabelAddress {
  std::string name, address1, address2, address3, person;
};

struct LabelLine {
  double offset;     // millimetres below the label's top
  std::string text;  // narrow
};

// The lines of a label: the name at 0 mm, the address lines at 6, 11 and
// 16 mm, the contact person at 22 mm. Empty address lines close up: the
// lines below move up, and the person comes 6 mm under the last address
// line printed (6 mm under the name when there is none).
std::vector<LabelLine> labelLines(const LabelAddress& address);

// Puts the labels on the document's pages of `paperMm`, portrait, the
// first at label position `firstLabel` (from 1: 1 and 2 are the first row)
// of the first sheet. A label's text stays inside its label (up to the next
// label or the paper's edge, less 1 mm): lines that would pass its bottom
// come closer and smaller, a line too long for its width is drawn smaller,
// down to half size, and what still does not fit is cut at its end.
void layOutLabels(platform::PreviewDocument& document, const QSizeF& paperMm, const LabelSheet& sheet,
                  std::shared_ptr<const std::vector<LabelAddress>> labels, int firstLabel);

// "多个" of the envelope command: the label window, then the labels of
// `selected` (or of every one of `listed` with "列印所有"), in list order,
// printed on the chosen printer with its calibration. "关闭" prints and
// stores nothing. A failed print is told.
void printCustomerLabels(vortlDatabase& database, const std::vector<db_oid>& selected,
                         const std::vector<db_oid>& listed, QWidget* owner);
