#pragma once

#include <nbexport/foundation/text/NBString.h>

#include <string>

namespace Varnholt::Stratavox::Project {
class NBProjectData;
}

namespace Varnholt::Stratavox::Export::ExportMetrics {

/// Reports a finished export to `NBAnalytics`: the given values, the file's type, and what the project shows.
/// The host calls this; no job does.
void logExportEvent(const Project::NBProjectData& project, const std::wstring& file, double timeTaken,
                    double pointSpacing, const NBString& e57ExportOption);

} // namespace Varnholt::Stratavox::Export::ExportMetrics
