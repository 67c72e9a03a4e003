#pragma once

#include <nbexport/foundation/threads/ForkJoin.h>

#include <algorithm>
#include <vector>

namespace Varnholt::Stratavox {

/// Works through `count` items in two steps. `prepare(index, item)` runs on the worker pool, for `batchSize` items at
/// once. Meanwhile `consume(item)` takes the batch before, on the calling thread and in order; when it answers false,
/// so does this, and the remaining items are dropped.
///
/// Two batches of items exist and are reused, so an item can keep its buffers. Exceptions are handled as by `forkJoin`.
template <class Item, class Prepare, class Consume>
bool prepareAhead(std::size_t count, std::size_t batchSize, const Prepare& prepare, const Consume& consume)
{
    std::vector<Item> ready(batchSize);
    std::vector<Item> next(batchSize);
    std::size_t readyCount = 0;
    bool goOn = true;
    for (std::size_t first = 0; goOn && (first < count || readyCount > 0); first += readyCount) {
        const std::size_t nextCount = std::min(batchSize, count - first);
        forkJoin(
            [&] {
                for (std::size_t i = 0; goOn && i < readyCount; ++i)
                    goOn = consume(ready[i]);
            },
            [&] { parallelFor(nextCount, [&](std::size_t i) { prepare(first + i, next[i]); }); });
        ready.swap(next);
        readyCount = nextCount;
    }
    return goOn;
}

} // namespace Varnholt::Stratavox
