/*
 * DeflatingReader::fill reads blocks ahead up to capacity() and submits each; workers take them
 * from the shared queue under mutex_, set done and signal finished_, while front() waits only on
 * the oldest block, so blocks come back in file order. Finished blocks go to spare_ and are
 * reused, so memory stays at capacity() blocks. A reader must be destroyed before its pipeline,
 * since its destructor waits on the pipeline's blocks.
 */
#include "backup/block_pipeline.h"

namespace backup {

namespace {

void deflateInto(BlockDeflater& deflater, PendingBlock& block) {
  block.length = deflater.deflateBlock(block.input, block.inputSize, block.output);
}

}  // namespace

BlockPipeline::BlockPipeline(int zlibLevel, int threads) : level_(zlibLevel) {
  // With no worker threads, submit deflates on the caller's thread through callerDeflater_.
  if (threads <= 1) {
    callerDeflater_ = std::make_unique<BlockDeflater>(level_);
    return;
  }
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

BlockPipeline::~BlockPipeline() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so a worker's wait predicate cannot miss it between checking and
    // sleeping.
    closing_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

int BlockPipeline::capacity() const {
  // Four workers give 10 blocks in flight; the inline mode needs just the one being deflated.
  return workers_.empty() ? 1 : 2 * static_cast<int>(workers_.size()) + 2;
}

void BlockPipeline::submit(PendingBlock* block) {
  block->done = false;
  // A block whose read failed is never deflated; it is marked done so front() returns it and the
  // caller sees readFailed.
  if (block->readFailed || workers_.empty()) {
    if (!block->readFailed) deflateInto(*callerDeflater_, *block);
    block->done = true;
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(block);
  }
  queued_.notify_one();
}

void BlockPipeline::wait(PendingBlock* block) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [block] { return block->done; });
}

void BlockPipeline::work() {
  BlockDeflater deflater(level_);
  for (;;) {
    PendingBlock* block = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      // A worker leaves only when the queue is empty, so blocks queued before closing are still
      // deflated.
      if (queue_.empty()) return;
      block = queue_.front();
      queue_.pop_front();
    }
    deflateInto(deflater, *block);
    {
      // done is written under mutex_ because wait() reads it in its predicate under the same lock.
      std::lock_guard<std::mutex> lock(mutex_);
      block->done = true;
    }
    finished_.notify_all();
  }
}

DeflatingReader::DeflatingReader(BlockPipeline& pipeline, std::FILE* file)
    : pipeline_(pipeline), file_(file) {}

DeflatingReader::~DeflatingReader() {
  for (auto& block : inFlight_) pipeline_.wait(block.get());
}

void DeflatingReader::fill() {
  while (!endOfFile_ && static_cast<int>(inFlight_.size()) < pipeline_.capacity()) {
    std::unique_ptr<PendingBlock> block;
    if (spare_.empty()) {
      block = std::make_unique<PendingBlock>();
    } else {
      block = std::move(spare_.back());
      spare_.pop_back();
    }
    size_t got = std::fread(block->input, 1, blockSize, file_);
    block->inputSize = static_cast<int>(got);
    // Only a short read with the stream's error flag set counts as failed; a short read alone is
    // the end of the file.
    block->readFailed = got < static_cast<size_t>(blockSize) && std::ferror(file_);
    // A read of zero bytes with no error ends the file without a block; the buffer goes back to
    // spare_.
    if (got == 0 && !block->readFailed) {
      endOfFile_ = true;
      spare_.push_back(std::move(block));
      return;
    }
    // After a short or failed read, fill reads no further from the file.
    if (block->readFailed || got < static_cast<size_t>(blockSize)) endOfFile_ = true;
    pipeline_.submit(block.get());
    inFlight_.push_back(std::move(block));
  }
}

const PendingBlock* DeflatingReader::front() {
  fill();
  if (inFlight_.empty()) return nullptr;
  // Later blocks may still be deflating; only the oldest has to be done.
  pipeline_.wait(inFlight_.front().get());
  return inFlight_.front().get();
}

void DeflatingReader::pop() {
  if (inFlight_.empty()) return;
  spare_.push_back(std::move(inFlight_.front()));
  inFlight_.pop_front();
}

}  // namespace backup
