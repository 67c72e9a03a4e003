#pragma once

#include <nbexport/export/NBExportProcessError.h>
#include <nbexport/foundation/NBCode.h>
#include <nbexport/foundation/threads/NBIThreadWorker.h>
#include <nbexport/foundation/threads/NBLongRunningProcess.h>

namespace Varnholt::Stratavox::Export {

/// What every export job offers its host.
///
/// The host constructs a job with its inputs and calls `start`, which does the whole work on the calling thread. Until
/// it returns, any other thread may poll the job's progress and texts, or `cancel` it. Afterwards `getReturnCode` and
/// `getErrorDetails` tell how it went. A job runs once, and must not be destroyed while it runs.
class NBExportProcess : public Utility::Threading::NBIThreadWorker, public Utility::Threading::NBLongRunningProcess
{
public:
    /// `NBCode::Success` until the job fails or ends cancelled.
    virtual NBCode getReturnCode() const = 0;

    /// The file or folder that a failure concerns, where the job knows one.
    virtual NBExportProcessError getErrorDetails() const = 0;
};

} // namespace Varnholt::Stratavox::Export
