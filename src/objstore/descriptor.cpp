/*
 * Looks up fields and columns by name with a linear scan, appends columns numbered by their index,
 * keeps one process-wide list of registered table descriptors, and names SQL functions with a
 * counter that never repeats within the process.
 */
#include "objstore/descriptor.h"

#include <atomic>

const dbFieldInfo* dbTableDescriptor::findField(const std::string& name) const {
  for (const dbFieldInfo& field : fields_) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

const dbColumn* dbTableDescriptor::findColumn(const std::string& name) const {
  for (const dbColumn& column : columns_) {
    if (column.name == name) return &column;
  }
  return nullptr;
}

dbColumn& dbTableDescriptor::addColumn(dbColumn column) {
  // The position equals the column's index, so columns()[position] finds it again; the returned
  // reference lasts only until the next addColumn.
  column.position = static_cast<int>(columns_.size());
  columns_.push_back(std::move(column));
  return columns_.back();
}

namespace {
std::vector<const dbTableDescriptor*>& registry() {
  static std::vector<const dbTableDescriptor*> tables;
  return tables;
}
}  // namespace

const std::vector<const dbTableDescriptor*>& dbRegisteredTables() { return registry(); }

void dbRegisterTable(const dbTableDescriptor* table) { registry().push_back(table); }

std::string dbNextSqlFunctionName(const std::string& typeName, const std::string& method) {
  static std::atomic<int> counter{0};
  // An empty type name becomes "struct": "" and "year" with the counter at 3 give
  // "objstore_struct_year_3".
  return "objstore_" + (typeName.empty() ? std::string("struct") : typeName) + "_" + method + "_" +
         std::to_string(counter++);
}
