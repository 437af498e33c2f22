// The query language over a small fixture of customers, events and cheques:
// every condition form the windows build, orderings, quotes, GB18030 text,
// and conditions that must select nothing with one line on stderr.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "fixture.h"

// Runs on each engine through BRISKO_ON_EVERY_ENGINE at the end of the file.
class Conditions : public ::testing::TestWithParam<Engine> {};

namespace {

// Fills each engine with six customers, four events and five cheques, then commits. The references
// kept here are used by cases that bind them.
struct ConditionFixture : StoreFixture {
  dbReference<Category> friends, clients;
  dbReference<ChequeSetup> bank, other;
  std::vector<dbReference<Customer>> customers;

  explicit ConditionFixture(Engine engine) : StoreFixture(engine) {
    Category c;
    c.name = gb("朋友");
    friends = db.insert(c);
    c.name = gb("客户");
    clients = db.insert(c);
    ChequeSetup s;
    s.name = "bank";
    bank = db.insert(s);
    s.name = "other";
    other = db.insert(s);

    // Customer ids are inserted out of order (12 before 5), so cases can tell insertion order
    // apart from ordering by id.
    addCustomer(1, gb("张三公司"), gb("北京市东城区"), "", "", friends, 3, 15, false);
    addCustomer(2, "O'Brien Ltd", "", gb("上海北京路"), "", clients, 3, 15, true);
    addCustomer(3, "abc", "", "", gb("xyz 北京"), dbReference<Category>(), 0, 0, false);
    addCustomer(12, "ABC", "", "", "", clients, 3, 16, false);
    addCustomer(5, gb("阿里"), "", "", "", dbReference<Category>(), 12, 1, true);
    addCustomer(6, gb("李四"), "a%b_c", "", "", friends, 0, 0, false);

    addEvent(customers[0], vortlTDateTime::fromParts(2024, 3, 15, 9), dbDateTime(2024, 6, 1), "first");
    addEvent(customers[0], vortlTDateTime::fromParts(2024, 5, 1), dbDateTime(2025, 1, 2), "second");
    addEvent(customers[1], vortlTDateTime::fromParts(2023, 3, 15), dbDateTime(0), "third");
    addEvent(customers[3], vortlTDateTime::fromParts(2024, 5, 15), dbDateTime(2024, 6, 30), "fourth");

    addCheque("C-100", bank, dbDateTime(2024, 1, 10), gb("张三公司"));
    addCheque("C-101", bank, dbDateTime(2024, 2, 10), "O'Brien Ltd");
    addCheque("X-200", bank, dbDateTime(2024, 3, 10), "abc");
    addCheque("C-102", other, dbDateTime(2024, 2, 20), "abc");
    addCheque("C-103", bank, dbDateTime(2025, 2, 20), "abc");
    EXPECT_TRUE(db.commit());
  }

  void addCustomer(int id, const std::string& name, const std::string& a1, const std::string& a2,
                   const std::string& a3, dbReference<Category> category, int month, int day, bool sent) {
    Customer c;
    c.id = id;
    c.name = name;
    c.address1 = a1;
    c.address2 = a2;
    c.address3 = a3;
    c.category = category;
    c.birthMonth = static_cast<int1>(month);
    c.birthDay = static_cast<int1>(day);
    c.emailSent = sent;
    customers.push_back(db.insert(c));
  }

  void addEvent(dbReference<Customer> owner, vortlTDateTime when, dbDateTime alert, const char* title) {
    Event e;
    e.customer = owner;
    e.transDate = when;
    e.alertDate = alert;
    e.title = title;
    db.insert(e);
  }

  void addCheque(const char* number, dbReference<ChequeSetup> setup, dbDateTime when, const std::string& payee) {
    Cheque q;
    q.chequeNo = number;
    q.setup = setup;
    q.transDate = when;
    q.customerName = payee;
    db.insert(q);
  }

  // Lists the selected ids in cursor order. It also checks that the count returned by select
  // matches the rows walked.
  std::vector<int> ids(const dbQuery& query) {
    std::vector<int> found;
    dbCursor<Customer> cursor(&db);
    int count = cursor.select(query);
    for (Customer* c = cursor.first(); c; c = cursor.next()) found.push_back(c->id);
    EXPECT_EQ(count, static_cast<int>(found.size()));
    return found;
  }
};

// Each query is built from the fixture, so cases can bind references created in its constructor,
// such as x.clients.
struct Case {
  const char* label;
  std::function<dbQuery(ConditionFixture&)> query;
  std::vector<int> expected;  // customer ids in the selected order
};

}  // namespace

TEST_P(Conditions, EveryFormSelectsTheRightRowsInOrder) {
  ConditionFixture f(GetParam());
  const int month = 3, day = 15;
  // Worked orderings in the cases below. "order by name" compares raw bytes, so "ABC" comes before
  // "O'Brien Ltd", then "abc", then the GB18030 names. "length(name)=4" picks the two-character
  // GB18030 names, since each character takes two bytes, while id+1=13 adds 12.
  const std::vector<Case> cases = {
      {"all rows in insertion order", [](auto&) { return dbQuery(""); }, {1, 2, 3, 12, 5, 6}},
      {"string equality", [](auto&) { return dbQuery("name='abc'"); }, {3}},
      {"equality is case-sensitive", [](auto&) { return dbQuery("name='ABC'"); }, {12}},
      {"quote doubled by dbQuoted", [](auto&) { return dbQuery("name=" + dbQuoted("O'Brien Ltd")); }, {2}},
      {"reference then dereference",
       [](auto&) { return dbQuery("category!=null and category.name='" + gb("朋友") + "'"); }, {1, 6}},
      {"three address lines",
       [](auto&) {
         std::string w = gb("北京");
         return dbQuery("(address1 like '%" + w + "%' or address2 like '%" + w + "%' or address3 like '%" + w +
                        "%')");
       },
       {1, 2, 3}},
      {"number", [](auto&) { return dbQuery("id=12"); }, {12}},
      {"real numbers", [](auto&) { return dbQuery("mark < 0.5 and id < 2.5e0"); }, {1, 2}},
      {"ordering alone, descending", [](auto&) { return dbQuery("order by id desc"); }, {12, 6, 5, 3, 2, 1}},
      {"bytes order of GB18030 names",
       [](auto&) { return dbQuery("order by name"); }, {12, 2, 3, 5, 6, 1}},
      {"bound numbers",
       [&](auto&) {
         dbQuery q;
         // The comma operator appends each value as a bound part of the query, so month and day
         // are not written into the text.
         q = "birthMonth=", month, "and birthDay=", day;
         return q;
       },
       {1, 2}},
      {"bound reference",
       [](ConditionFixture& x) {
         dbQuery q;
         q = "category=", x.clients;
         return q;
       },
       {2, 12}},
      {"bound null reference",
       [](ConditionFixture&) {
         dbQuery q;
         // A bound null reference matches customers 3 and 5, which were added with no category.
         q = "category=", dbReference<Category>();
         return q;
       },
       {3, 5}},
      {"exists over the owner array",
       [&](auto&) {
         dbQuery q;
         // Matches through each customer's events array: customer 1's event and customer 2's event
         // both fall on 3/15, in different years.
         q = "exists i: (events[i].transDate.day=", day, " and events[i].transDate.month=", month, ")";
         return q;
       },
       {1, 2}},
      {"exists with stamp between, every token its own part",
       [](auto&) {
         dbQuery q;
         // Every token is passed as a separate part, and the query still reads as one condition.
         // Only the May 2024 events of customers 1 and 12 fall inside the range.
         q = "exists i:(", "(", "events[i].transDate", ".", "stamp", "between",
         vortlTDateTime::fromParts(2024, 5, 1).stamp, "and", vortlTDateTime::fromParts(2024, 5, 31).stamp, ")", ")";
         return q;
       },
       {1, 12}},
      {"length of the owner array", [](auto&) { return dbQuery("length(events)>0 order by id"); }, {1, 2, 12}},
      {"length of a string counts bytes", [](auto&) { return dbQuery("length(name)=4 or id+1=13"); }, {12, 5, 6}},
      {"like with _ and case", [](auto&) { return dbQuery("name like 'ab_'"); }, {3}},
      {"like prefix", [](auto&) { return dbQuery("name like 'AB%'"); }, {12}},
      {"like over GB18030 bytes", [](auto&) { return dbQuery("name like '%" + gb("三") + "%'"); }, {1}},
      {"like with escape",
       [](auto&) { return dbQuery("address1 like '%\\%b\\_%' escape '\\'"); }, {6}},
      {"quoted like pattern", [](auto&) { return dbQuery("name like " + dbLikeQuoted("'Brien")); }, {2}},
      {"boolean field and not", [](auto&) { return dbQuery("emailSent and not (id=5)"); }, {2}},
      {"between on numbers with ordering",
       [](auto&) { return dbQuery("id between 2 and 6 order by birthMonth desc, name"); }, {5, 2, 3, 6}},
      {"dereference in the ordering",
       [](auto&) { return dbQuery("category!=null order by category.name, id desc"); }, {12, 2, 6, 1}},
      {"bound string value",
       [](auto&) {
         dbQuery q;
         q = "name=", dbString("O'Brien Ltd"), "or name=", dbString("abc"), "order by id desc";
         return q;
       },
       {3, 2}},
  };
  // The label is streamed so that a failing row names its form.
  for (const Case& c : cases) {
    EXPECT_EQ(f.ids(c.query(f)), c.expected) << c.label;
  }
}

// Typed text found anywhere, its % _ and \ the characters themselves; the
// byte 5C that ends 乗 (81 5C) is part of its character and not escaped.
TEST_P(Conditions, TypedTextIsFoundAsItIsTyped) {
  StoreFixture f(GetParam());
  const char* names[] = {"50%", "500", "a_b", "axb", "a\\b", "乗_1", "乗x1", "O'Brien%"};
  int id = 0;
  for (const char* name : names) {
    Customer customer;
    customer.id = ++id;
    customer.name = gb(name);
    f.db.insert(customer);
  }
  const struct {
    const char* typed;
    std::vector<int> found;
  } cases[] = {
      {"%", {1, 8}},  {"50%", {1}},    {"_", {3, 6}},  {"a_b", {3}},       {"\\", {5}},
      {"a\\b", {5}}, {"乗", {6, 7}}, {"乗_", {6}}, {"'Brien%", {8}}, {"0", {1, 2}},
  };
  dbCursor<Customer> customers(&f.db);
  for (const auto& c : cases) {
    std::vector<int> found;
    // dbLikeTextQuoted escapes the typed text, so "%" matches only names containing a percent sign
    // (1 and 8), and "0" matches 1 and 2.
    if (customers.select("name like " + dbLikeTextQuoted(gb(c.typed)) + " order by id") > 0) {
      do found.push_back(customers->id);
      while (customers.next());
    }
    EXPECT_EQ(found, c.found) << c.typed;
  }
  // With nothing to escape, the quoted pattern matches the plain dbLikeQuoted form.
  EXPECT_EQ(dbLikeTextQuoted("abc"), dbLikeQuoted("abc")) << "plain text keeps the plain pattern";
}

TEST_P(Conditions, DateMethodsAndRangesOnEventsAndCheques) {
  ConditionFixture f(GetParam());
  dbCursor<Event> events(&f.db);
  dbQuery q;
  // The alert years pick "first" (2024-06-01) and "fourth" (2024-06-30). "second" alerts in 2025
  // and "third" has a zero date.
  q = "alertDate.year=", 2024, "order by title";
  ASSERT_EQ(events.select(q), 2);
  EXPECT_EQ(events->title, "first");
  EXPECT_EQ(events.next()->title, "fourth");

  dbCursor<Cheque> cheques(&f.db);
  // C-103 is out of range, C-102 belongs to the other setup and X-200 fails the like. That leaves
  // C-101 and C-100, newest first.
  q = dbDateTime::ascent("transDate") + " between", dbDateTime(2024, 1, 1).stamp, "and",
  dbDateTime(2024, 12, 31).stamp, " and setup=", f.bank,
  " and chequeNo like '%C-%' order by transDate.stamp desc";
  std::vector<std::string> numbers;
  cheques.select(q);
  for (Cheque* c = cheques.first(); c; c = cheques.next()) numbers.push_back(c->chequeNo);
  EXPECT_EQ(numbers, (std::vector<std::string>{"C-101", "C-100"}));

  dbQuery between;
  vortlTDateTime::between(between, "transDate", vortlTDateTime::fromParts(2024, 1, 1),
                          vortlTDateTime::fromParts(2024, 12, 31));
  // The 9 o'clock event on 2024-03-15 is still inside the range, giving 3 events. The third event,
  // from 2023, is left out, and descending order puts "fourth" first.
  between.add("order by " + vortlTDateTime::descent("transDate"));
  ASSERT_EQ(events.select(between), 3);
  EXPECT_EQ(events->title, "fourth");
}

TEST_P(Conditions, InvalidConditionsSelectNothingWithOneLineOnStderr) {
  ConditionFixture f(GetParam());
  struct Invalid {
    const char* condition;
    const char* mentions;
  };
  const std::vector<Invalid> invalid = {
      {"name='x", "unterminated string at position 5"},
      {"nmae='x'", "unknown field 'nmae' of Customer at position 0"},
      {"id=1 and nmae='x'", "at position 9"},
      {"id='abc'", "cannot compare"},
      {"name=", "unexpected end"},
      {"id=12 order", "'by' expected"},
      {"category.nmae='x'", "unknown field 'nmae' of Category"},
      {"name like 3", "like needs strings"},
      {"category='x'", "reference"},
      {"exists i: (id=1)", "indexes no array"},
      {"events[j].title='x'", "unknown variable 'j'"},
      {"name='O'Brien'", "unterminated string at position 13"},
      {"id=1 ; drop table Customer", "unexpected character"},
      {"id", "condition expected"},
      {"id=1 and\nnmae='x'", "at position 9 in \"id=1 and nmae='x'\""},
      {"amount > 1e999", "number out of range at position 9"},
      {"id = 99999999999999999999", "number out of range at position 5"},
  };
  for (const Invalid& c : invalid) {
    // Each condition's stderr is captured separately, so that exactly one line can be checked for
    // each failure.
    testing::internal::CaptureStderr();
    dbCursor<Customer> cursor(&f.db);
    // A bad condition gives 0 rows and sets selectFailed instead of throwing. Positions are
    // counted from 0, as "nmae" at position 0 shows.
    EXPECT_EQ(cursor.select(c.condition), 0) << c.condition;
    EXPECT_TRUE(cursor.selectFailed()) << c.condition;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(c.mentions), std::string::npos) << c.condition << " -> " << err;
    // A newline inside the condition appears as a space in the message, so the message stays on
    // one line.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // The database is untouched and usable afterwards.
  EXPECT_EQ(f.ids(dbQuery("order by id")), (std::vector<int>{1, 2, 3, 5, 6, 12}));
}

// dbParseInteger is falsy for trailing text, an empty string or an oversized value, so only a
// clean number can reach a condition.
TEST(ConditionText, TypedNumbersAreParsedBeforeTheyReachACondition) {
  EXPECT_EQ(dbParseInteger(" 12 "), 12);
  EXPECT_EQ(dbParseInteger("-7"), -7);
  EXPECT_FALSE(dbParseInteger("12a"));
  EXPECT_FALSE(dbParseInteger("1 or 1=1"));
  EXPECT_FALSE(dbParseInteger(""));
  EXPECT_FALSE(dbParseInteger("99999999999"));
  // Each quote is doubled and the whole is wrapped, so "''" becomes four inner quotes plus two
  // outer ones.
  EXPECT_EQ(dbQuoted("O'Brien"), "'O''Brien'");
  EXPECT_EQ(dbQuoted("''"), "''''''");
}

BRISKO_ON_EVERY_ENGINE(Conditions);
