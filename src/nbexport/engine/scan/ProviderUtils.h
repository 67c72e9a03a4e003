#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// What produced a scan. Scan files store the value.
enum class PointCloudProvider : std::uint32_t
{
    Unknown = 0,
    StructuredScan = 1,
    Unifier = 5,
};

namespace ProviderUtils {

/// The name that exported files give as the sensor's vendor.
std::wstring getProviderName(PointCloudProvider provider);
/// The same for the scans that come in files with this extension (".nbc"), in any letter case.
std::wstring getProviderName(const std::wstring& extension);

} // namespace ProviderUtils

} // namespace Varnholt::Stratavox
