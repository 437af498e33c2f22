// Fills a folder with a database of a few hundred varied customers (or
// BRISKO_SAMPLE_COUNT of them), for a person to start brisko on and look
// at. Runs only when BRISKO_SAMPLE_FOLDER names the folder (created
// beforehand), e.g.
//   mkdir /tmp/sample && BRISKO_SAMPLE_FOLDER=/tmp/sample \
//     test_app --gtest_filter='SampleCustomers.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/text.h"
#include "store/schema_upgrade.h"
#include "store/vortl_database.h"
#include "support/temp_folder.h"

namespace {
std::string narrow(const char* utf8) { return platform::fromUi(QString::fromUtf8(utf8)); }
}  // namespace

TEST(SampleCustomers, WritesAFolderToLookAt) {
  const char* folder = std::getenv("BRISKO_SAMPLE_FOLDER");
  if (!folder || !*folder) GTEST_SKIP() << "BRISKO_SAMPLE_FOLDER is not set";
  WorkingDirectory here(folder);
  ASSERT_EQ(openBriskoDatabase(), BriskoOpenStatus::Ok);
  vortlDatabase& database = briskoDatabase();
  // Brought to the current version first, so that start-up finds nothing
  // to upgrade and shows the types given here.
  ASSERT_TRUE(ensureSchemaVersionRecord(database));
  ASSERT_TRUE(upgradeSchema(database));

  const char* categoryNames[] = {"批发商", "零售", "供应商", "政府机关"};
  const char* typeNames[] = {"普通", "重要", "长期"};
  std::vector<dbReference<Category>> categories;
  for (const char* name : categoryNames) {
    Category row;
    row.name = narrow(name);
    categories.push_back(database.insert(row));
  }
  std::vector<dbReference<CustomerType>> types;
  for (const char* name : typeNames) {
    CustomerType row;
    row.name = narrow(name);
    types.push_back(database.insert(row));
  }
  const char* companies[] = {"华南贸易有限公司", "东方电子", "新城五金行", "大同印刷厂",
                             "百利食品", "金星文具批发", "长江运输", "明德会计师事务所"};
  const char* people[] = {"陈大文", "李小明", "王美玲", "张国强", "黄志伟", "林淑芬"};
  const char* streets[] = {"中山路", "人民大道", "解放街", "和平里"};
  const char* count = std::getenv("BRISKO_SAMPLE_COUNT");
  const int customers = count && std::atoi(count) > 0 ? std::atoi(count) : 300;
  for (int i = 1; i <= customers; ++i) {
    Customer customer;
    customer.id = i;
    customer.name = narrow(companies[i % 8]) + std::to_string(i);
    customer.person = narrow(people[i % 6]);
    customer.telephone = "020-" + std::to_string(38000000 + i * 37 % 1000000);
    customer.mobile = "13" + std::to_string(800000000 + i * 7919);
    customer.fax = i % 3 ? "020-" + std::to_string(38800000 + i % 100000) : std::string();
    customer.email = "info" + std::to_string(i) + "@example.com";
    customer.website = i % 4 ? "www.shop" + std::to_string(i) + ".com" : std::string();
    customer.address1 = std::to_string(i) + narrow("号") + narrow(streets[i % 4]);
    customer.address2 = narrow("广州市");
    customer.address3 = i % 5 ? narrow("天河区") : std::string();
    customer.remark = i % 7 ? std::string() : narrow("每月结算");
    customer.mark = static_cast<real4>(i % 50);
    customer.emailSent = i % 3 == 0;
    if (i % 6) customer.category = categories[i % categories.size()];
    if (i % 4) customer.type = types[i % types.size()];
    database.insert(customer);
  }
  database.commit();
  database.close();
}
