// Finding customers that are probably one: the keys, and the groups among
// many distinct customers with a few planted duplicates.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QLabel>

#include "customer_fixture.h"
#include "customers/duplicate_form.h"
#include "customers/duplicate_groups.h"
#include "customers/duplicate_keys.h"
#include "platform/string_grid.h"
#include "platform/text.h"

namespace {

using namespace duplicates;

// Turns a UTF-8 literal into the narrow byte form that the key functions and candidates take,
// through narrow, so each case can be written readably.
std::string gb(const char* utf8) { return narrow(utf8); }

// Each pair goes through telephoneKey, and same says whether the two spellings must give equal
// keys; this checks that prefixes, punctuation and full-width digits are dropped while a differing
// area code or digit still tells numbers apart.
TEST(DuplicateKeys, TelephonesMatchWhateverTheWayTheyWereWritten) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"+86 138-0013-8000", "13800138000", true},
      {"0086 138 0013 8000", "13800138000", true},
      {"8613800138000", "138 0013 8000", true},  // 86 written without "+"
      {"(010) 6512 3456", "+86 10 6512 3456", true},
      {"+852 2345 6789", "2345-6789", true},
      {"＋８５２ ２３４５ ６７８９", "23456789", true},  // full-width
      {"+1 (415) 555-0100", "415.555.0100", true},
      {"010-65123456", "021-65123456", false},  // another city
      {"23456789", "23456788", false},
      {"+852 2345 6789", "+852 2345 6798", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::string a = telephoneKey(gb(c.a)), b = telephoneKey(gb(c.b));
    // Both keys must be non-empty first, since two empty keys would be equal and let a "same" row
    // pass without any number being read.
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a == b, c.same) << a << " " << b;
  }
  // Too little to tell customers apart.
  for (const char* none : {"", "  ", "000000000", "12345", "n/a", "+86"})
    EXPECT_EQ(telephoneKey(gb(none)), "") << none;
}

// Addresses are expected to be trimmed and case-folded, and anything lacking a part on either side
// of the "@" gives the empty key.
TEST(DuplicateKeys, EmailsMatchInEitherCaseAndChineseBytesStayAsTheyAre) {
  EXPECT_EQ(emailKey(" Li.Ming@Example.COM "), emailKey("li.ming@example.com"));
  EXPECT_NE(emailKey("li@example.com"), emailKey("li@example.org"));
  for (const char* none : {"", "   ", "none", "@example.com", "li@"}) EXPECT_EQ(emailKey(none), "") << none;
  // Only one-byte letters fold: the trail byte of a two-byte character may
  // look like a letter and stays as it is.
  const std::string a = gb("王A@例子.中国"), b = gb("王a@例子.中国");
  EXPECT_EQ(emailKey(a), emailKey(b));
  // These two differ only in the byte after a lead byte; folding case byte by byte, without
  // tracking where characters start, would fold that byte and make the keys match.
  const std::string upper = std::string("\x81\x41@x.com"), lower = std::string("\x81\x61@x.com");
  EXPECT_NE(emailKey(upper), emailKey(lower)) << "a trail byte is not a letter";
}

// Names are compared after companyKey drops spaces, punctuation, full-width forms and legal
// endings such as 有限公司, 集团 or Ltd; a Latin ending counts only as a separate word, so "Costco"
// keeps its "co".
TEST(DuplicateKeys, CompanyNamesMatchWithoutSpacesPunctuationAndCommonEndings) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"上海华联有限公司", "上海 华联 集团", true},
      {"上海华联集团股份有限公司", "上海华联", true},
      {"華聯集團", "華聯", true},
      {"Acme Co., Ltd.", "ACME Limited", true},
      {"ａｃｍｅ（香港）", "Acme (香港) Ltd", true},
      {"东方贸易有限责任公司", "东方贸易公司", true},
      {"Costco", "Cost Co.", false},  // a Latin ending only as a word of its own
      {"上海华联", "上海华联超市", false},
      {"𠀀𠀁贸易", "𠀂𠀃贸易", false},  // characters outside the basic plane
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const std::string a = companyKey(gb(c.a)), b = companyKey(gb(c.b));
    // Only a is checked for emptiness; each row's first name keeps some text after its endings are
    // removed.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a == b, c.same) << a << " " << b;
  }
  // A name that is nothing but an ending, punctuation or a single letter leaves too little to
  // compare and gives the empty key.
  for (const char* none : {"", "有限公司", "Co., Ltd.", "A", "...", "集团"})
    EXPECT_EQ(companyKey(gb(none)), "") << none;
}

// Builds a Candidate whose oid is its id plus 1000, so a test that mixes the two up sees different
// numbers; the contact fields default to empty.
Candidate customer(int4 id, std::string name, std::string telephone = {}, std::string mobile = {},
                   std::string email = {}) {
  Candidate c;
  c.oid = 1000 + id;
  c.id = id;
  c.name = std::move(name);
  c.telephone = std::move(telephone);
  c.mobile = std::move(mobile);
  c.email = std::move(email);
  return c;
}

// 10,000 customers that are all different, some of them close to each other
// (one digit apart, another city, .org for .com, Costco and Cost Co.).
std::vector<Candidate> distinctCustomers() {
  std::vector<Candidate> rows;
  // Ids run from 1 to 10000 (i + 1), and every value below carries i, so no two of these rows
  // should share a key.
  for (int i = 0; i < 10000; ++i) {
    const std::string n = std::to_string(i);
    std::string name = i % 2 ? gb("华兴") + n + gb("贸易有限公司") : "Trading " + n + " Co., Ltd.";
    // Multiples of three get an 010 number, the others a bare eight-digit one; for example, i = 2
    // gives 20000002.
    std::string telephone = i % 3 ? std::to_string(20000000 + i) : "010-" + std::to_string(65000000 + i);
    // Rows with i % 3 == 1 reuse the local digits of row i - 1's 010 number under 021; for
    // example, i = 4 gives 021-65000003 against row 3's 010-65000003, so only the area code tells
    // them apart.
    if (i % 3 == 1) telephone = "021-" + std::to_string(65000000 + i - 1);  // 010 number of i-1, other city
    // Every fifth row has no mobile, so empty fields are part of the mix.
    std::string mobile = i % 5 ? "139 " + std::to_string(10000000 + i) : "";
    // Odd rows use .com and even rows .org; the user part carries i, so no address repeats.
    std::string email = "user" + n + (i % 2 ? "@example.com" : "@example.org");
    rows.push_back(customer(i + 1, name, telephone, mobile, email));
  }
  // These two must stay apart, because a Latin ending is dropped only when it is a word of its
  // own.
  rows.push_back(customer(20001, "Costco", "", "", ""));
  rows.push_back(customer(20002, "Cost Co.", "", "", ""));
  return rows;
}

using Found = std::map<std::set<int4>, std::set<ReasonKind>>;

// The planted groups, with the reasons they must give.
const Found planted = {
    {{30001, 30002, 30003}, {ReasonKind::Telephone}},
    {{30011, 30012}, {ReasonKind::Telephone}},
    {{30021, 30022}, {ReasonKind::Email}},
    {{30031, 30032, 30033}, {ReasonKind::Company}},
    {{30041, 30042, 30043}, {ReasonKind::Company}},
    {{30051, 30052, 30053}, {ReasonKind::Telephone, ReasonKind::Email}},  // a chain
    {{30061, 30062}, {ReasonKind::Telephone, ReasonKind::Email, ReasonKind::Company}},
};

// The distinct customers and the planted ones.
std::vector<Candidate> customersWithPlantedGroups() {
  std::vector<Candidate> rows = distinctCustomers();
  // 30001 to 30003 write one number three ways, once in the mobile field, so telephone and mobile
  // are compared as one kind of number.
  rows.push_back(customer(30001, "A1", "+86 138-0013-8000"));
  rows.push_back(customer(30002, "A2", "", "13800138000"));
  rows.push_back(customer(30003, "A3", "0086 138 0013 8000"));
  // "(010)" and "+86 10" must reduce to the same key.
  rows.push_back(customer(30011, "B1", "(010) 6512 3456"));
  rows.push_back(customer(30012, "B2", "", "+86 10 6512 3456"));
  rows.push_back(customer(30021, "C1", "", "", "Li.Ming@Example.COM "));
  rows.push_back(customer(30022, "C2", "", "", "li.ming@example.com"));
  rows.push_back(customer(30031, gb("上海华联有限公司")));
  rows.push_back(customer(30032, gb("上海 华联 集团")));
  rows.push_back(customer(30033, gb("上海华联股份有限公司")));
  rows.push_back(customer(30041, "Acme Co., Ltd."));
  rows.push_back(customer(30042, "ACME Limited"));
  rows.push_back(customer(30043, gb("ａｃｍｅ")));
  // A chain: 30051 and 30052 share a telephone, and 30052 and 30053 share an email, while 30051
  // and 30053 share nothing, so grouping must follow links transitively.
  rows.push_back(customer(30051, "E1", "+852 2345 6789"));
  rows.push_back(customer(30052, "E2", "2345-6789", "", "e@example.net"));
  rows.push_back(customer(30053, "E3", "", "", "E@EXAMPLE.NET"));
  // These two share all three keys, yet they must form one group with three reasons, not three
  // groups.
  rows.push_back(customer(30061, "Same Ltd", "88776655", "", "same@example.net"));
  rows.push_back(customer(30062, "SAME", "8877 6655", "", "same@example.net"));
  return rows;
}

// Reduces each group to its member ids and its reason kinds, so groups compare with planted
// whatever the member order or the number of reasons.
Found membersAndReasons(const std::vector<Group>& groups) {
  Found found;
  for (const Group& group : groups) {
    std::set<int4> numbers;
    for (const Candidate& c : group.members) numbers.insert(c.id);
    std::set<ReasonKind> kinds;
    for (const Reason& r : group.reasons) kinds.insert(r.kind);
    // Every group must give at least one reason.
    EXPECT_FALSE(group.reasons.empty());
    found[numbers] = kinds;
  }
  return found;
}

TEST(DuplicateGroups, FindsThePlantedGroupsAndNoOtherAmongTenThousand) {
  const std::vector<Group> groups = findGroups(customersWithPlantedGroups());
  EXPECT_EQ(membersAndReasons(groups), planted);
  // The map alone would hide two groups with the same members, because the later one overwrites
  // the earlier; the size check catches that.
  ASSERT_EQ(groups.size(), planted.size());
  // Ordered by their first member; each reason names who shares it.
  EXPECT_EQ(groups.front().members.front().id, 30001);
  // Groups come in the order of their first members (30001, 30011, 30021, 30031, 30041, 30051), so
  // index 5 is the chain group, and its first reason is the shared telephone.
  const Reason& chain = groups[5].reasons.front();
  EXPECT_EQ(chain.kind, ReasonKind::Telephone);
  EXPECT_EQ(chain.numbers, (std::vector<int4>{30051, 30052}));
  // The description is built in narrow form and shows the first member's spelling of the number
  // together with the ids that share it.
  EXPECT_EQ(platform::narrowToUtf8(describeReason(chain)), "电话相同: +852 2345 6789 (编号 30051, 30052)");
}

using DuplicateWindow = CustomerDatabase;

TEST_F(DuplicateWindow, FindsThePlantedGroupsInTheDatabaseAndNoOther) {
  for (const Candidate& c : customersWithPlantedGroups()) {
    Customer row;
    row.id = c.id;
    row.name = c.name;
    row.telephone = c.telephone;
    row.mobile = c.mobile;
    row.email = c.email;
    ASSERT_FALSE(db().insert(row).isNull());
  }
  // Rows are committed before the form is built, since constructing the form is all it takes for
  // groups() and the grid to be filled.
  ASSERT_TRUE(db().commit());
  TDuplicateForm form(db());
  EXPECT_EQ(membersAndReasons(form.groups()), planted);
  EXPECT_EQ(form.groupGrid->rowCount(), static_cast<int>(planted.size()));
  // The label shows the number of groups, which is 7 here.
  EXPECT_EQ(form.countLabel->text(), QStringLiteral("重复组数: %1").arg(planted.size()));
}

}  // namespace
