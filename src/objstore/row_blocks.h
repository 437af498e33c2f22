// The rows of a typed cursor: blocks of 64 records, so a selection of
// 100,000 rows makes some 1,600 allocations instead of one per row (a
// std::deque holds a single record per node once a record is larger than
// its 512-byte nodes, as most records are). A row never moves while rows
// are appended, so a pointer to it stays valid until the selection changes.
// Internal to the object store.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

template <class T>
class dbRowBlocks {
 public:
  dbRowBlocks() = default;
  dbRowBlocks(const dbRowBlocks&) = delete;
  dbRowBlocks& operator=(const dbRowBlocks&) = delete;
  ~dbRowBlocks() { clear(); }

  std::size_t size() const { return size_; }
  T& operator[](std::size_t index) { return *slot(index); }

  // A new default record at the end.
  T& emplace_back() {
    if (size_ == blocks_.size() * kPerBlock) blocks_.push_back(std::make_unique<Block>());
    T* row = new (slot(size_)) T();
    ++size_;
    return *row;
  }

  // Removes the row at `index`; the rows after it move down by one.
  void erase(std::size_t index) {
    for (std::size_t i = index; i + 1 < size_; ++i) *slot(i) = std::move(*slot(i + 1));
    slot(size_ - 1)->~T();
    --size_;
  }

  // Removes every row; the blocks are kept for the next selection.
  void clear() {
    for (std::size_t i = 0; i < size_; ++i) slot(i)->~T();
    size_ = 0;
  }

 private:
  static constexpr std::size_t kPerBlock = 64;
  struct Block {
    alignas(T) unsigned char bytes[sizeof(T) * kPerBlock];
  };

  T* slot(std::size_t index) {
    return std::launder(reinterpret_cast<T*>(blocks_[index / kPerBlock]->bytes) + index % kPerBlock);
  }

  std::vector<std::unique_ptr<Block>> blocks_;
  std::size_t size_ = 0;
};
