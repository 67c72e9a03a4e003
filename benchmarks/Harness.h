#pragma once

#include <nbexport/engine/scene/NBEngineState.h>
#include <nbexport/export/NBExportProcess.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

/// What the benchmarks share. Whatever goes wrong throws: a failed job has no speed.
namespace Varnholt::Stratavox::Bench {

inline constexpr std::int64_t kSamplePoints = 20'000'000;

/// Throws "could not `what`" unless the condition holds.
void require(bool condition, const char* what);

/// The scans of the sample survey of this size. They are written once, and kept in the build folder.
std::unique_ptr<NBEngineState> openSample(std::int64_t points);

/// A path for a benchmark's output, which it removes again.
std::wstring outputPath(const std::wstring& name);

/// Runs a job as one iteration, timed without its opening `pause`. Reports the points per second, the same as a
/// multiple of a plain `fprintf` loop's, and the process's peak memory during the job.
void measureJob(benchmark::State& state, Export::NBExportProcess& job, std::int64_t points,
                std::chrono::milliseconds pause = {});

/// For `Apply` on a benchmark that uses `measureJob`.
void asWholeJob(benchmark::internal::Benchmark* benchmark);

} // namespace Varnholt::Stratavox::Bench
