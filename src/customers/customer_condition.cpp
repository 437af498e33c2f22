/*
 * Builds the text of a customer query from the main window's filters. Each non-empty filter adds
 * one fragment, the fragments are joined by " and ", and an optional order by clause is appended.
 * Typed texts lose leading blanks and tabs but keep trailing ones. A number dbParseInteger cannot
 * read adds a fragment no row satisfies and marks the condition as matching nothing.
 */
#include "customers/customer_condition.h"

#include "objstore/query.h"

// A condition false for every row, since no id differs from itself.
const char* const kNoCustomerFragment = "id!=id";

std::string withoutLeadingBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string customerOrdering(int sortIndex, bool reverse) {
  static const char* const keys[] = {"id", "name", "person", "telephone",
                                     "mobile", "fax", "email", "mark"};
  // Indices 0 to 7 follow keys; any other index gives no ordering. Index 1 with reverse, for
  // example, gives " order by name desc".
  if (sortIndex < 0 || sortIndex >= 8) return std::string();
  return std::string(" order by ") + keys[sortIndex] + (reverse ? " desc" : "");
}

namespace {

class ConditionText {
 public:
  void add(const std::string& fragment) {
    // The first fragment gets no leading " and ", so filters that add nothing leave the text
    // empty.
    if (!text_.empty()) text_ += " and ";
    text_ += fragment;
  }
  std::string& text() { return text_; }

 private:
  std::string text_;
};

std::string likeFragment(const char* field, const std::string& text) {
  return std::string(field) + " like " + dbLikeQuoted(text);
}

}  // namespace

CustomerCondition buildCustomerCondition(const CustomerFilters& filters) {
  CustomerCondition condition;
  ConditionText text;
  // Index 0 means no filter; a higher index filters by the name passed alongside, not by the index
  // itself.
  if (filters.categoryIndex > 0)
    text.add("category!=null and category.name=" + dbQuoted(filters.categoryName));
  if (filters.typeIndex > 0) text.add("type!=null and type.name=" + dbQuoted(filters.typeName));

  const std::pair<const char*, const std::string*> likes[] = {
      {"name", &filters.name}, {"person", &filters.person}, {"telephone", &filters.telephone}};
  for (const auto& [field, value] : likes) {
    const std::string typed = withoutLeadingBlanks(*value);
    if (!typed.empty()) text.add(likeFragment(field, typed));
  }
  const std::string address = withoutLeadingBlanks(filters.address);
  // A customer matches when any of the three address lines matches; the parentheses keep the or
  // inside one and-ed term.
  if (!address.empty())
    text.add("(" + likeFragment("address1", address) + " or " + likeFragment("address2", address) +
             " or " + likeFragment("address3", address) + ")");
  const std::pair<const char*, const std::string*> moreLikes[] = {
      {"fax", &filters.fax}, {"email", &filters.email}, {"remark", &filters.remark}};
  for (const auto& [field, value] : moreLikes) {
    const std::string typed = withoutLeadingBlanks(*value);
    if (!typed.empty()) text.add(likeFragment(field, typed));
  }
  const std::string number = withoutLeadingBlanks(filters.number);
  if (!number.empty()) {
    if (std::optional<int4> id = dbParseInteger(number)) {
      text.add("id=" + std::to_string(*id));
    } else {
      text.add(kNoCustomerFragment);
      condition.matchesNothing = true;
    }
  }
  const std::string website = withoutLeadingBlanks(filters.website);
  if (!website.empty()) text.add(likeFragment("website", website));

  // With no fragments but a valid sort index, the text is just the order by clause, starting with
  // its leading space.
  condition.text = text.text() + customerOrdering(filters.sortIndex, filters.reverse);
  return condition;
}
