// The rows of the customer list: selects the customers of a condition and
// writes each as one row of the list's 13 columns.
#pragma once

#include <string>

#include "customers/customer_condition.h"
#include "objstore/query.h"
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

// The three address lines as the list shows them.
std::string listedAddress(const Customer& customer);

// "是" or "否" in narrow text.
const std::string& sentMark(bool sent);
