// dbArray<T>: a variable-length array field. Two kinds are stored:
//   dbArray<signed char>          bytes (a picture, a font), kept in the
//                                 table's side table, not in the row;
//   dbArray<dbReference<Member>>  the owner side of a relation, derived from
//                                 the member table's reference column.
// A row read by a cursor leaves both unread; the first access reads them, so
// listing many rows never reads their pictures. An update writes a byte
// array back only when it was read or assigned.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "objstore/reference.h"

class dbDatabase;
struct dbColumn;

// Where an unread array lives: one column of one row of an open database.
struct dbLazySource {
  dbDatabase* database = nullptr;
  const dbColumn* column = nullptr;
  db_oid oid = 0;
};

namespace objstore_detail {
// Read by the database; on failure the array is left empty and the error is
// reported like any other failing call.
void loadBytes(const dbLazySource& source, std::vector<signed char>& bytes);
void loadMembers(const dbLazySource& source, std::vector<db_oid>& members);

template <class T>
struct ArrayLoader;

template <>
struct ArrayLoader<signed char> {
  static void load(const dbLazySource& s, std::vector<signed char>& v) { loadBytes(s, v); }
};

template <class M>
struct ArrayLoader<dbReference<M>> {
  static void load(const dbLazySource& s, std::vector<dbReference<M>>& v) {
    std::vector<db_oid> oids;
    loadMembers(s, oids);
    v.clear();
    v.reserve(oids.size());
    for (db_oid oid : oids) v.emplace_back(oid);
  }
};
}  // namespace objstore_detail

template <class T>
class dbArray {
 public:
  dbArray() = default;
  dbArray(const T* items, std::size_t count) : items_(items, items + count) {}
  dbArray(std::initializer_list<T> items) : items_(items) {}

  std::size_t length() const { return loaded().size(); }
  std::size_t size() const { return loaded().size(); }
  bool empty() const { return loaded().empty(); }

  // Pointer to the first element (nullptr when empty).
  const T* get() const { return loaded().empty() ? nullptr : loaded().data(); }
  const T* data() const { return get(); }
  const T& operator[](std::size_t i) const { return loaded()[i]; }
  typename std::vector<T>::const_iterator begin() const { return loaded().begin(); }
  typename std::vector<T>::const_iterator end() const { return loaded().end(); }

  void assign(const T* items, std::size_t count) {
    pending_ = {};
    items_.assign(items, items + count);
  }
  void assign(std::vector<T> items) {
    pending_ = {};
    items_ = std::move(items);
  }
  void append(const T& item) { mutableItems().push_back(item); }
  void resize(std::size_t count) { mutableItems().resize(count); }
  void put(std::size_t i, const T& item) { mutableItems()[i] = item; }
  void clear() { assign(std::vector<T>()); }

  const std::vector<T>& items() const { return loaded(); }

  bool operator==(const dbArray& other) const { return items() == other.items(); }
  bool operator!=(const dbArray& other) const { return !(*this == other); }

  // For the object store: the array is read from `source` on first access.
  void setLazySource(const dbLazySource& source) {
    items_.clear();
    pending_ = source;
  }
  bool isLoaded() const { return pending_.database == nullptr; }
  // Where the unread array lives (all null once read or assigned).
  const dbLazySource& pendingSource() const { return pending_; }

 private:
  const std::vector<T>& loaded() const {
    if (pending_.database) {
      dbLazySource source = pending_;
      pending_ = {};
      objstore_detail::ArrayLoader<T>::load(source, items_);
    }
    return items_;
  }
  std::vector<T>& mutableItems() {
    loaded();
    return items_;
  }

  mutable std::vector<T> items_;
  mutable dbLazySource pending_;
};

// A byte array field: pictures, fonts.
using dbBytes = dbArray<signed char>;

// Bytes to and from std::string, for callers that hold bytes as strings.
inline std::string dbBytesToString(const dbArray<signed char>& bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.get()), bytes.length());
}
inline void dbAssignBytes(dbArray<signed char>& bytes, const std::string& text) {
  bytes.assign(reinterpret_cast<const signed char*>(text.data()), text.size());
}
