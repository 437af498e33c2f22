// The condition of the customer list, built from the filter panel: the
// active filters in a fixed order joined with " and ", then the ordering of
// the sort choice. User text goes in only as quoted literals and the number
// only as a parsed whole number, so no typed text can change the condition.
#pragma once

#include <string>

// What the filter panel holds, in narrow text. A choice index of 0 is
// "所有" (all); its name is then ignored.
struct CustomerFilters {
  int categoryIndex = 0;
  std::string categoryName;
  int typeIndex = 0;
  std::string typeName;
  std::string name, person, telephone, address, fax, email, remark, number, website;
  int sortIndex = 0;
  bool reverse = false;
};

// A number box holding something other than a whole number selects no
// customer; the fragment standing for it is kNoCustomerFragment.
struct CustomerCondition {
  std::string text;
  bool matchesNothing = false;
};

extern const char* const kNoCustomerFragment;

CustomerCondition buildCustomerCondition(const CustomerFilters& filters);

// The ordering of a sort choice (" order by id", " order by name desc", ...);
// empty for an index outside the eight choices.
std::string customerOrdering(int sortIndex, bool reverse);

// The text with its leading blanks removed; trailing blanks are kept.
std::string withoutLeadingBlanks(const std::string& text);
