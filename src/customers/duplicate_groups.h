// Groups of customers that are probably the same: customers sharing a
// telephone key, an e-mail key or a company key (duplicate_keys.h) are put
// in one group, and so, in turn, are customers linked through a chain of
// such shares. Each group says why it was formed: every key shared within
// it, with the text as the first of them stored it.
#pragma once

#include <string>
#include <vector>

#include "objstore/objstore.h"

namespace duplicates {

// What the search reads of each customer.
struct Candidate {
  db_oid oid = 0;
  int4 id = 0;
  std::string name, person, telephone, mobile, email;
};

enum class ReasonKind { Telephone, Email, Company };

struct Reason {
  ReasonKind kind = ReasonKind::Telephone;
  std::string shown;  // the stored text of the first customer with the key
  std::vector<int4> numbers;  // the numbers of the customers sharing it
};

struct Group {
  std::vector<Candidate> members;  // in number order
  std::vector<Reason> reasons;     // telephone, e-mail, company; in member order
};

// Every customer, in number order. Empty when a database call failed.
std::vector<Candidate> readCandidates(dbDatabase& database);

// The groups of two or more customers, ordered by the lowest number in them.
std::vector<Group> findGroups(const std::vector<Candidate>& candidates);

// A reason as the window shows it, in GB18030: "电话相同: 2345 6789 (编号 3, 8)".
std::string describeReason(const Reason& reason);

}  // namespace duplicates
