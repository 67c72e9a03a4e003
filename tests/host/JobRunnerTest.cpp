#include <host/JobRunner.h>

#include <nbexport/export/NBExportProcess.h>

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <thread>

namespace Varnholt::Stratavox {
namespace {

TEST(JobRunner, APollThatRunsOutOfMemoryEndsNoWork)
{
    // The work ends only after several polls, each of which runs out of memory; none may stop it.
    constexpr int kPolls = 3;
    std::atomic<int> polls = 0;
    bool finished = false;
    EXPECT_NO_THROW(Host::runWork(
        [&](const std::stop_token& stop) {
            while (polls < kPolls && !stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            finished = !stop.stop_requested();
            return finished;
        },
        [&]() -> int {
            ++polls;
            throw std::bad_alloc();
        },
        L"out"));
    EXPECT_TRUE(finished);
}

/// A job that runs `work` as its whole run, and succeeds unless it throws.
class JobOf : public Export::NBExportProcess
{
public:
    explicit JobOf(std::function<void()> work) : m_work(std::move(work)) {}

    void start() override { m_work(); }
    void stop() override {}
    bool isCancelled() const override { return false; }
    int getProgress() const override { return 0; }
    int getTotalProgress() const override { return 0; }
    std::uint64_t getRemainingTime() const override { return 0; }
    std::uint64_t getTotalRemainingTime() const override { return 0; }
    std::wstring getProgressString() const override { return {}; }
    std::wstring getDialogTitle() const override { return {}; }
    void cancel() override {}
    NBCode getReturnCode() const override { return NBCode::Success; }
    Export::NBExportProcessError getErrorDetails() const override { return {}; }

protected:
    void startLongRunningProcess() override {}

private:
    std::function<void()> m_work;
};

TEST(JobRunner, WhatAJobPutInPlaceIsLookedAtHoweverItEnds)
{
    // The job puts its file in place, then runs out of memory: the host must still look, and name it.
    std::atomic<bool> inPlace = false;
    bool seen = false;
    JobOf job([&] {
        inPlace = true;
        throw std::bad_alloc();
    });
    EXPECT_THROW(Host::runJob(job, L"out", [&] { seen = seen || inPlace; }), std::bad_alloc);
    EXPECT_TRUE(seen);
}

} // namespace
} // namespace Varnholt::Stratavox
