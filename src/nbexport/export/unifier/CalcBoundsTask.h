#pragma once

#include <nbexport/export/unifier/CloudExtent.h>
#include <nbexport/export/unifier/SourceReadingTask.h>

namespace Varnholt::Stratavox::Export {

/// The first stage: measures the cloud.
class CalcBoundsTask final : public SourceReadingTask
{
public:
    CalcBoundsTask(NBUnifiedDataSource& source, CloudExtent& extent);

    /// `NoPoints` for a source without a single finite position.
    NBCode run() override;

private:
    CloudExtent& m_extent;
};

} // namespace Varnholt::Stratavox::Export
