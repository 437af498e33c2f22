// Registration of record classes: a record class is a plain struct that
// lists its fields, in order, in a static describe function. Each field is a
// column of the class's table, named after the field; a structure field is
// flattened to one column per component, named field_component.
//
//   struct Category {
//     std::string name;
//     DB_TABLE(Category);
//   };
//   void Category::describe(dbFields<Category>& fields) {
//     fields.field("name", &Category::name, INDEXED);
//   }
//
// A structure (a date, for example) lists its components and its read-only
// query methods the same way with DB_STRUCT; query text reaches them as
// field.component and field.method.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "objstore/array.h"
#include "objstore/reference.h"
#include "objstore/types.h"

class dbTableDescriptor;

enum class dbFieldKind {
  Bool,
  Int1,
  Int2,
  Int4,
  Int8,
  Real8,      // real4 and real8
  String,     // narrow bytes, compared byte for byte
  Reference,  // a row identifier of another table, or null
  Bytes,      // dbArray<signed char>, a side row read on first access
  Members,    // owner array: derived from the member table, not stored
};

using dbTableGetter = const dbTableDescriptor& (*)();

// One leaf field of a record: a column of the table (Members excepted).
struct dbColumn {
  std::string name;  // column name: "name", "transDate_stamp"
  std::string path;  // the name query text uses: "name", "transDate.stamp"
  dbFieldKind kind = dbFieldKind::Int4;
  int indexFlags = dbNoIndex;
  std::function<void*(void*)> address;  // record -> the field's value
  dbTableGetter target = nullptr;       // Reference, Members: the other table
  std::string inverse;                  // Members: the member table's reference field
  // Bytes, Members: marks the array at this address as unread, to be read
  // from `source` on first access.
  std::function<void(void*, const dbLazySource&)> setLazy;
  int position = 0;                     // index in dbTableDescriptor::columns

  bool isStored() const { return kind != dbFieldKind::Members; }
  bool isLazy() const { return kind == dbFieldKind::Bytes || kind == dbFieldKind::Members; }
};

// A structure type: its components (scalar leaves) and query methods.
struct dbStructDescriptor {
  struct Component {
    std::string name;
    dbFieldKind kind;
    int indexFlags;
    std::function<void*(void*)> address;  // structure -> component
  };
  struct Method {
    std::string name;
    std::string sqlFunction;                     // registered with each connection
    std::function<std::int64_t(const void*)> call;  // structure -> result
    // The same result as one PostgreSQL expression over the components
    // $1, $2, ... (empty: the method has no form on PostgreSQL).
    std::string postgres;
  };
  // The range of the first component (the stamp) that holds every value
  // whose methods year, month and day give this date; false when there is
  // none. A condition "x.year = y and x.month = m and x.day = d" then also
  // tests the stamp against the range, which the stamp's index answers.
  using DayRange = bool (*)(std::int64_t year, std::int64_t month, std::int64_t day, double& low,
                            double& high);

  std::string typeName;
  std::vector<Component> components;
  std::vector<Method> methods;
  DayRange dayRange = nullptr;
  std::function<std::shared_ptr<void>()> make;  // a default-constructed value
};

// A registered field as query text names it: a leaf column or a structure.
struct dbFieldInfo {
  std::string name;
  const dbStructDescriptor* structure = nullptr;  // set for structure fields
  std::vector<int> columns;                       // positions in columns
};

class dbTableDescriptor {
 public:
  explicit dbTableDescriptor(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  const std::vector<dbColumn>& columns() const { return columns_; }
  const std::vector<dbFieldInfo>& fields() const { return fields_; }
  const dbFieldInfo* findField(const std::string& name) const;
  const dbColumn* findColumn(const std::string& name) const;

  // Indexes over several columns, each a list of column positions.
  const std::vector<std::vector<int>>& compositeIndexes() const { return compositeIndexes_; }

  // For the registration builders.
  dbColumn& addColumn(dbColumn column);
  void addField(dbFieldInfo field) { fields_.push_back(std::move(field)); }
  void addCompositeIndex(std::vector<int> columns) { compositeIndexes_.push_back(std::move(columns)); }

 private:
  std::string name_;
  std::vector<dbColumn> columns_;
  std::vector<dbFieldInfo> fields_;
  std::vector<std::vector<int>> compositeIndexes_;
};

// Every table descriptor built so far; the database binds them at open.
const std::vector<const dbTableDescriptor*>& dbRegisteredTables();
void dbRegisterTable(const dbTableDescriptor* table);
// Gives a structure's methods their SQL function names (unique per process).
std::string dbNextSqlFunctionName(const std::string& typeName, const std::string& method);

template <class S>
class dbStructFields;

template <class S>
const dbStructDescriptor& dbStructDescriptorOf() {
  static const dbStructDescriptor* descriptor = [] {
    auto* d = new dbStructDescriptor;
    d->make = [] { return std::shared_ptr<void>(std::make_shared<S>()); };
    dbStructFields<S> fields(*d);
    S::describe(fields);
    return d;
  }();
  return *descriptor;
}

template <class T>
class dbFields;

template <class T>
const dbTableDescriptor& dbDescriptorOf() {
  static const dbTableDescriptor* descriptor = [] {
    auto* d = new dbTableDescriptor(T::dbTableName);
    dbFields<T> fields(*d);
    T::describe(fields);
    dbRegisterTable(d);
    return d;
  }();
  return *descriptor;
}

namespace objstore_detail {
template <class V>
struct KindOf;
template <> struct KindOf<bool> { static constexpr dbFieldKind kind = dbFieldKind::Bool; };
template <> struct KindOf<int1> { static constexpr dbFieldKind kind = dbFieldKind::Int1; };
template <> struct KindOf<int2> { static constexpr dbFieldKind kind = dbFieldKind::Int2; };
template <> struct KindOf<int4> { static constexpr dbFieldKind kind = dbFieldKind::Int4; };
template <> struct KindOf<int8> { static constexpr dbFieldKind kind = dbFieldKind::Int8; };
template <> struct KindOf<double> { static constexpr dbFieldKind kind = dbFieldKind::Real8; };
template <> struct KindOf<std::string> { static constexpr dbFieldKind kind = dbFieldKind::String; };
template <> struct KindOf<dbArray<signed char>> { static constexpr dbFieldKind kind = dbFieldKind::Bytes; };

template <class T, class V>
std::function<void*(void*)> memberAddress(V T::*member) {
  return [member](void* record) -> void* { return &(static_cast<T*>(record)->*member); };
}

template <class A>
std::function<void(void*, const dbLazySource&)> lazySetter() {
  return [](void* array, const dbLazySource& source) { static_cast<A*>(array)->setLazySource(source); };
}
}  // namespace objstore_detail

template <class T>
class dbFields {
 public:
  explicit dbFields(dbTableDescriptor& table) : table_(table) {}

  // Scalars, strings and bytes: bool, int1, int2, int4, int8, real4/real8,
  // std::string, dbArray<signed char>. `index` is HASHED, INDEXED or both.
  template <class V, dbFieldKind K = objstore_detail::KindOf<V>::kind>
  dbFields& field(const char* name, V T::*member, int index = dbNoIndex) {
    dbColumn column;
    column.name = column.path = name;
    column.kind = K;
    column.indexFlags = index;
    column.address = objstore_detail::memberAddress(member);
    if constexpr (K == dbFieldKind::Bytes) column.setLazy = objstore_detail::lazySetter<V>();
    table_.addField({name, nullptr, {table_.addColumn(std::move(column)).position}});
    return *this;
  }

  // A plain reference to a row of table R, or null.
  template <class R>
  dbFields& field(const char* name, dbReference<R> T::*member, int index = dbNoIndex) {
    dbColumn column;
    column.name = column.path = name;
    column.kind = dbFieldKind::Reference;
    column.indexFlags = index;
    column.address = objstore_detail::memberAddress(member);
    column.target = &dbDescriptorOf<R>;
    table_.addField({name, nullptr, {table_.addColumn(std::move(column)).position}});
    return *this;
  }

  // A structure of type S (S::describe lists its components and methods).
  template <class S>
  dbFields& structure(const char* name, S T::*member) {
    const dbStructDescriptor& s = dbStructDescriptorOf<S>();
    dbFieldInfo info{name, &s, {}};
    for (const auto& component : s.components) {
      dbColumn column;
      column.name = std::string(name) + "_" + component.name;
      column.path = std::string(name) + "." + component.name;
      column.kind = component.kind;
      column.indexFlags = component.indexFlags;
      auto outer = objstore_detail::memberAddress(member);
      auto inner = component.address;
      column.address = [outer, inner](void* record) { return inner(outer(record)); };
      info.columns.push_back(table_.addColumn(std::move(column)).position);
    }
    table_.addField(std::move(info));
    return *this;
  }

  // One index over several fields registered before, in this order, for a
  // condition that tests them together ("birthMonth = m and birthDay = d").
  dbFields& index(std::initializer_list<const char*> fieldNames) {
    std::vector<int> columns;
    for (const char* fieldName : fieldNames) {
      const dbFieldInfo* info = table_.findField(fieldName);
      if (info) columns.insert(columns.end(), info->columns.begin(), info->columns.end());
    }
    table_.addCompositeIndex(std::move(columns));
    return *this;
  }

  // The owner side of a relation: the rows of table M whose reference field
  // `inverse` points at this row, in insertion order. Removing this row
  // removes them. Not stored: it is derived from the member table.
  template <class M>
  dbFields& owner(const char* name, dbArray<dbReference<M>> T::*member, const char* inverse) {
    dbColumn column;
    column.name = column.path = name;
    column.kind = dbFieldKind::Members;
    column.address = objstore_detail::memberAddress(member);
    column.target = &dbDescriptorOf<M>;
    column.inverse = inverse;
    column.setLazy = objstore_detail::lazySetter<dbArray<dbReference<M>>>();
    table_.addField({name, nullptr, {table_.addColumn(std::move(column)).position}});
    return *this;
  }

 private:
  dbTableDescriptor& table_;
};

template <class S>
class dbStructFields {
 public:
  explicit dbStructFields(dbStructDescriptor& s) : s_(s) {}

  dbStructFields& typeName(const char* name) {
    s_.typeName = name;
    return *this;
  }

  template <class V, dbFieldKind K = objstore_detail::KindOf<V>::kind>
  dbStructFields& component(const char* name, V S::*member, int index = dbNoIndex) {
    s_.components.push_back({name, K, index, objstore_detail::memberAddress(member)});
    return *this;
  }

  // See dbStructDescriptor::dayRange.
  dbStructFields& dayRange(dbStructDescriptor::DayRange range) {
    s_.dayRange = range;
    return *this;
  }

  // A read-only query method returning a whole number. `postgres` is the
  // same method as a PostgreSQL expression over the components $1, $2, ...
  // in their order (the session's time zone is the workstation's), so that
  // conditions can call it on a server too.
  template <class R>
  dbStructFields& method(const char* name, R (S::*function)() const, const char* postgres = nullptr) {
    s_.methods.push_back({name, dbNextSqlFunctionName(s_.typeName, name),
                          [function](const void* value) -> std::int64_t {
                            return static_cast<std::int64_t>((static_cast<const S*>(value)->*function)());
                          },
                          postgres ? postgres : ""});
    return *this;
  }

 private:
  dbStructDescriptor& s_;
};

// Inside a record class: declares its table name and its describe function.
#define DB_TABLE(Class)                                 \
  static constexpr const char* dbTableName = #Class;   \
  static void describe(dbFields<Class>& fields)

// Inside a structure type: declares its describe function.
#define DB_STRUCT(Class) static void describe(dbStructFields<Class>& fields)
