/*
 * Builds the customer list's 13-column rows, either all at once from a condition or query, or in
 * pieces through CustomerRowSource. The source takes the matching identifiers at construction and
 * reads them slice by slice. Both paths read only the listed fields and write each customer
 * through a Writer, which caches category and type names for one fill and reuses one address
 * buffer. The cells passed to appendRow are views into locals of append and that buffer, valid
 * only during that call.
 */
#include "customers/customer_rows.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"
#include "store/vortl_database.h"

// address1, one space, then address2 and address3 with no separator; the reserve counts that one
// space.
std::string listedAddress(const Customer& customer) {
  std::string text;
  text.reserve(customer.address1.size() + 1 + customer.address2.size() + customer.address3.size());
  text += customer.address1;
  text += ' ';
  text += customer.address2;
  text += customer.address3;
  return text;
}

// Converted once on first use and held in statics, so a cell can view them for any fill.
const std::string& sentMark(bool sent) {
  static const std::string yes = platform::fromUi(QStringLiteral("是"));
  static const std::string no = platform::fromUi(QStringLiteral("否"));
  return sent ? yes : no;
}

namespace {

// The names of referenced rows, read once per row by reference and kept for
// the rest of the fill: a list of 100,000 customers has a handful of
// categories.
template <class T>
class NameCache {
 public:
  const std::string& name(const dbReference<T>& ref) {
    static const std::string none;
    // A null reference gives the empty name and is not cached.
    if (ref.isNull()) return none;
    auto found = names_.find(ref.getOid());
    if (found != names_.end()) return found->second;
    dbCursor<T> cursor(dbCursorViewOnly);
    const T* row = cursor.at(ref);
    // A missing row is cached as an empty name, so it is not looked up again. Entries of an
    // unordered_map keep their address when more are inserted, so a returned name stays valid as a
    // cell view for the rest of the fill.
    return names_.emplace(ref.getOid(), row ? row->name : std::string()).first->second;
  }

 private:
  std::unordered_map<db_oid, std::string> names_;
};

std::string_view decimal(char* buffer, std::size_t size, long long value) {
  // The view covers only the characters written; nothing is terminated.
  const auto result = std::to_chars(buffer, buffer + size, value);
  return std::string_view(buffer, result.ptr - buffer);
}

constexpr int kColumns = 13;

// The fields the list shows: a list of many customers reads no more.
void readListedFields(dbCursor<Customer>& cursor) {
  // Exactly the fields Writer::append reads.
  cursor.setFieldsRead({"id", "name", "person", "telephone", "address1", "address2", "address3", "fax", "email",
                        "website", "remark", "category", "type", "emailSent"});
}

}  // namespace

// Writes customers as list rows, keeping the category and type names it
// looked up for the rows after.
class CustomerRowSource::Writer {
 public:
  void append(platform::StringTable& rows, db_oid oid, const Customer& customer) {
    char oidText[24];
    char idText[16];
    // The joined address lives in the member buffer so its cell view outlasts this statement; it
    // is the same text as listedAddress.
    address_.assign(customer.address1);
    address_ += ' ';
    address_ += customer.address2;
    address_ += customer.address3;
    const std::string_view cells[kColumns] = {
        decimal(oidText, sizeof oidText, oid),
        decimal(idText, sizeof idText, customer.id),
        customer.name,
        customer.person,
        customer.telephone,
        address_,
        customer.fax,
        customer.email,
        customer.website,
        customer.remark,
        categories_.name(customer.category),
        types_.name(customer.type),
        sentMark(customer.emailSent),
    };
    rows.appendRow(cells, kColumns);
  }

 private:
  NameCache<Category> categories_;
  NameCache<CustomerType> types_;
  std::string address_;
};

platform::StringTable selectCustomerRows(const CustomerCondition& condition) {
  // No query is run; the table is empty but has the 13 columns.
  if (condition.matchesNothing) return platform::StringTable(kColumns);
  return selectCustomerRows(dbQuery(condition.text));
}

platform::StringTable selectCustomerRows(const dbQuery& query) {
  platform::StringTable rows(kColumns);
  dbCursor<Customer> cursor(dbCursorViewOnly);
  readListedFields(cursor);
  const int count = cursor.select(query);
  // A count of zero or below returns the empty table.
  if (count <= 0) return rows;
  rows.reserve(count, 120);
  CustomerRowSource::Writer writer;
  // The Writer lives for this call only, so its name caches are dropped with it.
  for (Customer* customer = cursor.first(); customer; customer = cursor.next())
    writer.append(rows, cursor.currentOid(), *customer);
  return rows;
}

CustomerRowSource::CustomerRowSource(const CustomerCondition& condition) : writer_(std::make_unique<Writer>()) {
  // oids_ stays empty: total() is 0 and read() appends nothing.
  if (condition.matchesNothing) return;
  dbCursor<Customer> cursor(dbCursorViewOnly);
  cursor.selectIdentifiers(dbQuery(condition.text), oids_);
}

CustomerRowSource::~CustomerRowSource() = default;

int CustomerRowSource::read(platform::StringTable& rows, int most) {
  int appended = 0;
  // A piece whose customers were all removed meanwhile reads the next one.
  while (appended == 0 && next_ < oids_.size()) {
    // A `most` below 1 still takes one identifier per piece, so the loop always moves on. With 250
    // identifiers, next_ at 200 and most 100, end is 250 and the piece holds 50.
    const std::size_t end = std::min(oids_.size(), next_ + static_cast<std::size_t>(std::max(most, 1)));
    const std::vector<db_oid> piece(oids_.begin() + static_cast<std::ptrdiff_t>(next_),
                                    oids_.begin() + static_cast<std::ptrdiff_t>(end));
    // next_ moves before the read, so a piece whose customers are all gone is not read again.
    next_ = end;
    dbCursor<Customer> cursor(dbCursorViewOnly);
    readListedFields(cursor);
    cursor.selectOids(piece);
    // The rows come in the engine's order; the list's order is the piece's.
    std::unordered_map<db_oid, int> positions;
    positions.reserve(piece.size());
    // Positions are numbered until gotoPosition fails. A customer removed since construction gets
    // no position and is skipped below.
    for (int position = 0; cursor.gotoPosition(position); ++position)
      positions.emplace(cursor.currentOid(), position);
    for (db_oid oid : piece) {
      const auto found = positions.find(oid);
      if (found == positions.end() || !cursor.gotoPosition(found->second)) continue;
      writer_->append(rows, oid, *cursor.get());
      ++appended;
    }
    // Each piece ends its own read; only next_ and the Writer's caches survive into the next
    // piece.
    briskoDatabase().commit();
  }
  return appended;
}

int CustomerRowSource::position(db_oid oid) const {
  // A linear search over the identifiers taken at construction, so a customer removed since then
  // still has a position.
  const auto found = std::find(oids_.begin(), oids_.end(), oid);
  return found == oids_.end() ? -1 : static_cast<int>(found - oids_.begin());
}
