/*
 * One process-wide filter, set by dbSetEngineFilter, wraps each non-null engine dbFilterEngine
 * receives; with none set the engine passes through unchanged.
 */
#include "objstore/engine.h"

namespace {
dbEngineFilter& engineFilter() {
  static dbEngineFilter filter;
  return filter;
}
}  // namespace

void dbSetEngineFilter(dbEngineFilter filter) { engineFilter() = std::move(filter); }

std::unique_ptr<dbEngine> dbFilterEngine(std::unique_ptr<dbEngine> engine) {
  if (!engine || !engineFilter()) return engine;
  return engineFilter()(std::move(engine));
}
