// Deflates the blocks of a file on several threads while handing them back
// in file order, so the archive's bytes are exactly those of a sequential
// run. Only a fixed number of blocks is ever in flight, whatever the size
// of the file.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backup/archive_format.h"
#include "backup/block_codec.h"

namespace backup {

struct PendingBlock {
  unsigned char input[blockSize];
  int inputSize = 0;
  bool readFailed = false;
  unsigned char output[blockSize];
  int32_t length = 0;  // the block's length field; 0 after a deflate error
  bool done = false;
};

// Worker threads that deflate blocks at one level. With one thread or
// fewer, blocks are deflated at once by the caller's thread.
class BlockPipeline {
 public:
  BlockPipeline(int zlibLevel, int threads);
  ~BlockPipeline();
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  // Blocks a reader keeps in flight: enough to keep every worker busy.
  int capacity() const;

  void submit(PendingBlock* block);
  void wait(PendingBlock* block);

 private:
  void work();

  int level_;
  std::unique_ptr<BlockDeflater> callerDeflater_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable queued_;
  std::condition_variable finished_;
  std::deque<PendingBlock*> queue_;
  bool closing_ = false;
};

// Reads one file ahead block by block through a pipeline.
class DeflatingReader {
 public:
  DeflatingReader(BlockPipeline& pipeline, std::FILE* file);
  ~DeflatingReader();  // waits for the blocks still being deflated
  DeflatingReader(const DeflatingReader&) = delete;
  DeflatingReader& operator=(const DeflatingReader&) = delete;

  // The next block of the file, deflated; nullptr at the end of the file.
  // A block whose read failed has readFailed set.
  const PendingBlock* front();
  // Done with the block front() returned.
  void pop();

 private:
  void fill();

  BlockPipeline& pipeline_;
  std::FILE* file_;
  bool endOfFile_ = false;
  std::deque<std::unique_ptr<PendingBlock>> inFlight_;
  std::vector<std::unique_ptr<PendingBlock>> spare_;
};

}  // namespace backup
