/*
 * Both calls write at most blockSize bytes, so a block never grows past one buffer; when
 * initialisation failed, ready_ stays false and every later call returns its error value at once.
 */
#include "backup/block_codec.h"

#include "backup/archive_format.h"

namespace backup {

BlockDeflater::BlockDeflater(int zlibLevel) {
  // zlib's default window and memory settings: deflateInit, not deflateInit2.
  ready_ = deflateInit(&stream_, zlibLevel) == Z_OK;
}

BlockDeflater::~BlockDeflater() {
  // deflateEnd only pairs with a successful deflateInit.
  if (ready_) deflateEnd(&stream_);
}

int32_t BlockDeflater::deflateBlock(const unsigned char* in, int size, unsigned char* out) {
  if (!ready_ || deflateReset(&stream_) != Z_OK) return 0;
  stream_.next_in = const_cast<unsigned char*>(in);
  stream_.avail_in = static_cast<uInt>(size);
  stream_.next_out = out;
  // Capping output at blockSize is what makes an incompressible block stop short, not overrun out.
  stream_.avail_out = blockSize;
  int result = deflate(&stream_, Z_FINISH);
  if (result == Z_STREAM_END) return static_cast<int32_t>(stream_.total_out);
  // The stream did not fit into one block: the block is stored.
  if (result == Z_OK || result == Z_BUF_ERROR) return -size;
  return 0;
}

BlockInflater::BlockInflater() { ready_ = inflateInit(&stream_) == Z_OK; }

BlockInflater::~BlockInflater() {
  if (ready_) inflateEnd(&stream_);
}

int BlockInflater::inflateBlock(const unsigned char* in, int size, unsigned char* out) {
  if (!ready_ || inflateReset(&stream_) != Z_OK) return -1;
  stream_.next_in = const_cast<unsigned char*>(in);
  stream_.avail_in = static_cast<uInt>(size);
  stream_.next_out = out;
  stream_.avail_out = blockSize;
  // A full output buffer before the stream's end also lands here as -1.
  if (inflate(&stream_, Z_FINISH) != Z_STREAM_END) return -1;
  return static_cast<int>(stream_.total_out);
}

}  // namespace backup
