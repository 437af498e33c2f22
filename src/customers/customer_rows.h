// The rows of the customer list: selects the customers of a condition and
// writes each as one row of the list's 13 columns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "customers/customer_condition.h"
#include "objstore/query.h"
#include "platform/row_source.h"
#include "platform/string_table.h"

struct Customer;

// Selects with the condition (nothing when it matches nothing) and returns
// the rows in selection order: the row identifier, id, name, person,
// telephone, the address lines ("address1 address2address3"), fax, email,
// website, remark, category name, type name and "是"/"否" for the sent
// mark. Leaves the transaction open; the caller commits.
platform::StringTable selectCustomerRows(const CustomerCondition& condition);
// The same for a condition with bound values.
platform::StringTable selectCustomerRows(const dbQuery& query);

// The same rows read in pieces: the source selects the matching row
// identifiers at once (so its total is the count of the fill) and reads the
// customers of each piece by their identifiers, committing after each piece
// so no read stays open between events. A customer removed meanwhile is
// skipped.
class CustomerRowSource : public platform::RowSource {
 public:
  explicit CustomerRowSource(const CustomerCondition& condition);
  ~CustomerRowSource() override;

  int total() const override { return static_cast<int>(oids_.size()); }
  int read(platform::StringTable& rows, int most) override;
  // The position of the customer `oid` in the source's order, -1 when the
  // source does not list it.
  int position(db_oid oid) const;

  // Writes customers as list rows (shared with selectCustomerRows).
  class Writer;

 private:
  std::vector<db_oid> oids_;
  std::size_t next_ = 0;
  std::unique_ptr<Writer> writer_;
};

// The three address lines as the list shows them.
std::string listedAddress(const Customer& customer);

// "是" or "否" in narrow text.
const std::string& sentMark(bool sent);
