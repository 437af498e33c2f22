/*
 * Checks that buildCustomerCondition turns CustomerFilters into one query text. Each active filter
 * becomes a clause, and the clauses are joined with "and" in a fixed order: category, type, name,
 * person, telephone, address, fax, email, remark, number, website. An "order by" chosen by
 * sortIndex follows. Text filters match with like '%...%' and quotes doubled, while the number
 * must be a whole number or the condition matches nothing.
 */
#include "customers/customer_condition.h"

#include <gtest/gtest.h>

#include "platform/text.h"

namespace {
// Turns a UTF-8 literal into the text encoding that the filters and the condition carry.
std::string gb(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }

CustomerFilters withCategory(const char* name) {
  CustomerFilters f;
  // Index 1 is enough to bring in the category clause, which compares the name set next.
  f.categoryIndex = 1;
  f.categoryName = gb(name);
  return f;
}
}  // namespace

TEST(CustomerCondition, BuildsTheFiltersInOrderThenTheOrdering) {
  struct Case { const char* what; CustomerFilters filters; std::string expected; };
  std::vector<Case> cases;

  CustomerFilters f;
  f.name = "  abc ";
  cases.push_back({"leading blanks go, trailing stay", f, "name like '%abc %' order by id"});

  f = withCategory("VIP");
  f.number = "12";
  cases.push_back({"number and category",
                   f, "category!=null and category.name='VIP' and id=12 order by id"});

  f = CustomerFilters();
  f.typeIndex = 2;
  f.typeName = "T1";
  cases.push_back({"type alone", f, "type!=null and type.name='T1' order by id"});

  f = CustomerFilters();
  // With no filter active the text begins with a space before "order by"; index 7 sorts by mark,
  // and reverse adds desc.
  f.sortIndex = 7;
  f.reverse = true;
  cases.push_back({"nothing, points reversed", f, " order by mark desc"});

  f = CustomerFilters();
  f.sortIndex = 8;
  f.remark = "x";
  cases.push_back({"unknown sort index adds no ordering", f, "remark like '%x%'"});

  f = CustomerFilters();
  f.address = gb("北京");
  cases.push_back({"address over its three lines", f,
                   ("(address1 like '%" + gb("北京") + "%' or address2 like '%" + gb("北京") +
                    "%' or address3 like '%" + gb("北京") + "%') order by id")});

  f = CustomerFilters();
  f.name = "O'Brien";
  f.categoryIndex = 3;
  f.categoryName = "A'B";
  f.sortIndex = 1;
  cases.push_back({"quotes are doubled, never end the literal", f,
                   "category!=null and category.name='A''B' and name like '%O''Brien%' order by name"});

  f = withCategory("C");
  f.typeIndex = 1;
  f.typeName = "T";
  f.name = "n";
  f.person = "p";
  f.telephone = "t";
  f.address = "a";
  f.fax = "f";
  f.email = "e";
  f.remark = "r";
  // The number is trimmed on both sides, unlike the name filter, which keeps trailing blanks.
  f.number = " 7 ";
  f.website = "w";
  f.sortIndex = 3;
  cases.push_back({"every filter", f,
                   "category!=null and category.name='C' and type!=null and type.name='T' and "
                   "name like '%n%' and person like '%p%' and telephone like '%t%' and "
                   "(address1 like '%a%' or address2 like '%a%' or address3 like '%a%') and "
                   "fax like '%f%' and email like '%e%' and remark like '%r%' and id=7 and "
                   "website like '%w%' order by telephone"});

  f = CustomerFilters();
  f.name = "   ";
  f.sortIndex = 6;
  cases.push_back({"blank boxes are not active", f, " order by email"});

  for (const Case& c : cases) {
    const CustomerCondition condition = buildCustomerCondition(c.filters);
    EXPECT_EQ(condition.text, c.expected) << c.what;
    EXPECT_FALSE(condition.matchesNothing) << c.what;
  }
}

TEST(CustomerCondition, ANumberThatIsNotAWholeNumberMatchesNothing) {
  // Letters, a decimal, an expression, a bare equals sign and a value past the int range all give
  // the no-customer fragment with the default order, and all set matchesNothing.
  for (const char* typed : {"abc", "12a", "1 or 1=1", "=", "1.5", "99999999999"}) {
    CustomerFilters f;
    f.number = typed;
    const CustomerCondition condition = buildCustomerCondition(f);
    EXPECT_TRUE(condition.matchesNothing) << typed;
    EXPECT_EQ(condition.text, std::string(kNoCustomerFragment) + " order by id") << typed;
  }
  CustomerFilters f;
  // A negative number is a whole number and passes.
  f.number = "-3";
  EXPECT_EQ(buildCustomerCondition(f).text, "id=-3 order by id");
}
