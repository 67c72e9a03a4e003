#pragma once

#include <cstddef>
#include <functional>

namespace Varnholt::Stratavox {

/// Runs `here` on the calling thread and `elsewhere` on the shared worker pool, and returns when both have ended.
/// Calls may nest. Without a pool thread to give, both run on the calling thread. If either throws, the exception is
/// thrown again on the calling thread once both have ended.
void forkJoin(const std::function<void()>& here, const std::function<void()>& elsewhere);

/// Calls `body` once for each index below `count`, spread over the pool. Each call should be worth some microseconds.
/// A thread that is done with one call takes the next index that no thread has begun, so calls may differ in length.
/// Exceptions are handled as by `forkJoin`; after one, no further calls begin.
void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body);

} // namespace Varnholt::Stratavox
