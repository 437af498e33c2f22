// Deflating one block into its own zlib stream, and inflating it back. Each
// object keeps one zlib stream and resets it per block, which gives the
// same bytes as a fresh stream at a fraction of the set-up cost.
#pragma once

#include <cstddef>
#include <cstdint>

#include <zlib.h>

namespace backup {

class BlockDeflater {
 public:
  explicit BlockDeflater(int zlibLevel);
  ~BlockDeflater();
  BlockDeflater(const BlockDeflater&) = delete;
  BlockDeflater& operator=(const BlockDeflater&) = delete;

  // Deflates size (1 to blockSize) bytes in one finishing call into out,
  // which holds blockSize bytes. Returns the block's length field: the
  // stream's length when it fits, else -size (the caller stores the input
  // as it is). Returns 0 on a zlib error.
  int32_t deflateBlock(const unsigned char* in, int size, unsigned char* out);

 private:
  z_stream stream_{};
  bool ready_ = false;
};

class BlockInflater {
 public:
  BlockInflater();
  ~BlockInflater();
  BlockInflater(const BlockInflater&) = delete;
  BlockInflater& operator=(const BlockInflater&) = delete;

  // Inflates one complete zlib stream of size bytes into out (blockSize
  // bytes). Returns the number of bytes, or -1 when the stream is damaged
  // or would inflate to more than one block.
  int inflateBlock(const unsigned char* in, int size, unsigned char* out);

 private:
  z_stream stream_{};
  bool ready_ = false;
};

}  // namespace backup
