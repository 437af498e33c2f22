#include "customers/customer_rows.h"

#include <charconv>
#include <string_view>
#include <unordered_map>

#include "platform/text.h"
#include "store/vortl_database.h"

std::string listedAddress(const Customer& customer) {
  std::string text;
  text.reserve(customer.address1.size() + 1 + customer.address2.size() + customer.address3.size());
  text += customer.address1;
  text += ' ';
  text += customer.address2;
  text += customer.address3;
  return text;
}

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
    if (ref.isNull()) return none;
    auto found = names_.find(ref.getOid());
    if (found != names_.end()) return found->second;
    dbCursor<T> cursor(dbCursorViewOnly);
    const T* row = cursor.at(ref);
    return names_.emplace(ref.getOid(), row ? row->name : std::string()).first->second;
  }

 private:
  std::unordered_map<db_oid, std::string> names_;
};

std::string_view decimal(char* buffer, std::size_t size, long long value) {
  const auto result = std::to_chars(buffer, buffer + size, value);
  return std::string_view(buffer, result.ptr - buffer);
}

}  // namespace

platform::StringTable selectCustomerRows(const CustomerCondition& condition) {
  if (condition.matchesNothing) return platform::StringTable(13);
  return selectCustomerRows(dbQuery(condition.text));
}

platform::StringTable selectCustomerRows(const dbQuery& query) {
  constexpr int columns = 13;
  platform::StringTable rows(columns);
  dbCursor<Customer> cursor(dbCursorViewOnly);
  const int count = cursor.select(query);
  if (count <= 0) return rows;
  rows.reserve(count, 120);
  NameCache<Category> categories;
  NameCache<CustomerType> types;
  std::string address;
  for (Customer* customer = cursor.first(); customer; customer = cursor.next()) {
    char oidText[24];
    char idText[16];
    address.assign(customer->address1);
    address += ' ';
    address += customer->address2;
    address += customer->address3;
    const std::string_view cells[columns] = {
        decimal(oidText, sizeof oidText, cursor.currentOid()),
        decimal(idText, sizeof idText, customer->id),
        customer->name,
        customer->person,
        customer->telephone,
        address,
        customer->fax,
        customer->email,
        customer->website,
        customer->remark,
        categories.name(customer->category),
        types.name(customer->type),
        sentMark(customer->emailSent),
    };
    rows.appendRow(cells, columns);
  }
  return rows;
}
