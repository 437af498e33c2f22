// dbReference<T>: the row identifier of a row of table T, or null.
#pragma once

#include "objstore/types.h"

template <class T>
class dbReference {
 public:
  dbReference() = default;
  explicit dbReference(db_oid oid) : oid_(oid) {}

  db_oid getOid() const { return oid_; }
  bool isNull() const { return oid_ == 0; }
  explicit operator bool() const { return oid_ != 0; }
  void setNull() { oid_ = 0; }

  bool operator==(const dbReference& other) const { return oid_ == other.oid_; }
  bool operator!=(const dbReference& other) const { return oid_ != other.oid_; }
  bool operator<(const dbReference& other) const { return oid_ < other.oid_; }

 private:
  db_oid oid_ = 0;
};
