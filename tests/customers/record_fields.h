// Compares two records of one class column by column, through the class's
// registration, so a field added later is compared without a change here.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "objstore/objstore.h"

// The registered columns of T whose values differ between a and b (byte
// arrays by their bytes); empty when the records are equal field for field.
template <class T>
std::vector<std::string> differingFields(const T& a, const T& b) {
  std::vector<std::string> names;
  for (const dbColumn& column : dbDescriptorOf<T>().columns()) {
    if (!column.isStored()) continue;
    void* x = column.address(const_cast<T*>(&a));
    void* y = column.address(const_cast<T*>(&b));
    bool same = true;
    switch (column.kind) {
      case dbFieldKind::Bool: same = *static_cast<bool*>(x) == *static_cast<bool*>(y); break;
      case dbFieldKind::Int1: same = *static_cast<int1*>(x) == *static_cast<int1*>(y); break;
      case dbFieldKind::Int2: same = *static_cast<int2*>(x) == *static_cast<int2*>(y); break;
      case dbFieldKind::Int4: same = *static_cast<int4*>(x) == *static_cast<int4*>(y); break;
      case dbFieldKind::Int8: same = *static_cast<int8*>(x) == *static_cast<int8*>(y); break;
      case dbFieldKind::Real8: same = *static_cast<double*>(x) == *static_cast<double*>(y); break;
      case dbFieldKind::String:
        same = *static_cast<std::string*>(x) == *static_cast<std::string*>(y);
        break;
      case dbFieldKind::Reference: same = *static_cast<db_oid*>(x) == *static_cast<db_oid*>(y); break;
      case dbFieldKind::Bytes: same = *static_cast<dbBytes*>(x) == *static_cast<dbBytes*>(y); break;
      case dbFieldKind::Members: break;
    }
    if (!same) names.push_back(column.name);
  }
  return names;
}

// The registered columns of T as "name:kind" lines, for comparing two
// classes' layouts.
template <class T>
std::vector<std::string> columnLayout() {
  std::vector<std::string> lines;
  for (const dbColumn& column : dbDescriptorOf<T>().columns()) {
    if (!column.isStored()) continue;
    std::ostringstream line;
    line << column.name << ":" << static_cast<int>(column.kind);
    lines.push_back(line.str());
  }
  return lines;
}
