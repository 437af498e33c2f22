// Where a grid's rows come from when there are too many to read at once.
// The grid asks for rows in pieces between events, so the first screen shows
// as soon as its rows are read and the window answers the user while the
// rest arrive.
#pragma once

#include "platform/string_table.h"

namespace platform {

class RowSource {
 public:
  virtual ~RowSource() = default;

  // How many rows the source will give in all (known before they are read,
  // so a count can be shown from the start). Rows that vanish while the
  // source is read are skipped, so fewer may arrive.
  virtual int total() const = 0;

  // Appends up to `most` further rows, in order, to `rows` (whose columns
  // are the grid's). Returns how many it appended; 0 once every row was
  // given.
  virtual int read(StringTable& rows, int most) = 0;
};

}  // namespace platform
