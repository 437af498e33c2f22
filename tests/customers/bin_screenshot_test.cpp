// Pictures of the duplicate-customer and deleted-customer windows holding
// realistic data, for a person to look at. Runs only when
// BRISKO_SCREENSHOT_DIR names the folder to write duplicate.png and
// deleted.png into:
//   BRISKO_SCREENSHOT_DIR=/tmp/shots test_customers --gtest_filter=BinScreenshot.*
#include <QCoreApplication>
#include <cstdlib>

#include "customer_fixture.h"
#include "customers/deleted_customer_form.h"
#include "customers/duplicate_form.h"
#include "customers/recycle_bin.h"
#include "platform/fonts.h"
#include "platform/string_grid.h"

namespace {

using BinScreenshot = CustomerDatabase;

// Skips instead of failing when BRISKO_SCREENSHOT_DIR is unset, so ordinary test runs write
// nothing; font substitutions are installed before any window is built.
TEST_F(BinScreenshot, BothWindows) {
  const char* folderName = std::getenv("BRISKO_SCREENSHOT_DIR");
  if (!folderName) GTEST_SKIP() << "set BRISKO_SCREENSHOT_DIR to the folder to write into";
  platform::installFontSubstitutions();
  // getenv returns bytes in the local encoding, hence fromLocal8Bit.
  const QString out = QString::fromLocal8Bit(folderName);

  // Near-identical names, phone numbers written differently and an e-mail differing only in case
  // give the duplicate window groups to show.
  struct Row {
    int4 id;
    const char* name;
    const char* person;
    const char* telephone;
    const char* mobile;
    const char* email;
  } rows[] = {
      {101, "东方贸易有限公司", "陈大文", "2345 6789", "9123 4567", "chan@eastern.example.com"},
      {102, "东方贸易", "陈先生", "+852 2345-6789", "", ""},
      {103, "上海华联集团股份有限公司", "李明", "021-5555 6666", "139 1234 5678", "liming@hualian.cn"},
      {104, "上海 华联", "李小姐", "", "+86 139-1234-5678", ""},
      {105, "上海华联有限公司", "王经理", "(021) 5555 6667", "", "LiMing@HuaLian.cn"},
      {106, "Acme Co., Ltd.", "John Lee", "2888 1234", "", "john@acme.example.com"},
      {107, "ACME Limited", "Mary Wong", "2888 4321", "", ""},
      {108, "北方电子科技有限公司", "张先生", "010-6512 3456", "", "zhang@north.example.cn"},
      {109, "南方食品公司", "刘太", "2777 0001", "", "liu@south.example.hk"},
  };
  // Each customer gets one event, so the event counts in both windows are not empty.
  std::vector<dbReference<Customer>> refs;
  for (const Row& r : rows) {
    Customer c;
    c.id = r.id;
    c.name = narrow(r.name);
    c.person = narrow(r.person);
    c.telephone = narrow(r.telephone);
    c.mobile = narrow(r.mobile);
    c.email = narrow(r.email);
    refs.push_back(db().insert(c));
    Event e;
    e.customer = refs.back();
    e.title = "visit";
    db().insert(e);
  }
  ASSERT_TRUE(db().commit());

  DialogScript script;
  {
    TDuplicateForm form(db());
    form.show();
    QCoreApplication::processEvents();
    // The second group row is chosen before the grab, and pending events are processed first so
    // the picture shows the repainted member list.
    form.groupGrid->selectRows({1});
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.grab().save(out + "/duplicate.png"));
  }
  // Two deleted, one merged: the bin as a user finds it.
  ASSERT_TRUE(moveCustomersToBin(db(), {refs[7].getOid()}, dbDateTime(dbDateTime::current().stamp - 86400 * 3)));
  // One customer binned three days back (3 × 86400 s) and one now, so the bin shows different
  // dates next to the merge entry added below.
  ASSERT_TRUE(moveCustomersToBin(db(), {refs[8].getOid()}, dbDateTime::current()));
  ASSERT_TRUE(db().commit());
  {
    TDuplicateForm form(db());
    // The answer is set before the trigger because the merge asks for confirmation while it runs.
    script.answers = {true};
    form.mergeAction->trigger();  // the first group: 东方贸易 into customer 101
  }
  // Opened after the merge, so the bin holds the merged customer as well as the two deleted ones;
  // row 1 is chosen before the grab.
  TDeletedCustomerForm bin(db());
  bin.show();
  bin.grid->selectRows({1});
  QCoreApplication::processEvents();
  EXPECT_TRUE(bin.grab().save(out + "/deleted.png"));
}

}  // namespace
