#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox::Utility::Threading {

/// What a progress dialog needs of a piece of work. Any thread may ask and cancel while the work runs.
class NBLongRunningProcess
{
public:
    /// Also takes the process off the register, if it is still the current one.
    virtual ~NBLongRunningProcess();

    virtual bool isCancelled() const = 0;
    virtual int getProgress() const = 0;
    virtual int getTotalProgress() const = 0;
    /// In seconds; 0 where there is no estimate.
    virtual std::uint64_t getRemainingTime() const = 0;
    virtual std::uint64_t getTotalRemainingTime() const = 0;
    virtual std::wstring getProgressString() const = 0;
    virtual std::wstring getDialogTitle() const = 0;
    virtual void cancel() = 0;

    /// Calls `startLongRunningProcess` on this thread and returns after it.
    void run() { startLongRunningProcess(); }

    /// Registers the process that the application is busy with; null stands for none.
    static void setCurrentRunningProcess(NBLongRunningProcess* process);
    static NBLongRunningProcess* getCurrentRunningProcess();

protected:
    virtual void startLongRunningProcess() = 0;
};

} // namespace Varnholt::Stratavox::Utility::Threading
