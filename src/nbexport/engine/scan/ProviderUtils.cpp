/*
 * Names a scan's producer for exported files. The extension overload only picks a provider and
 * passes it on, so the single switch holds all the names.
 */
#include <nbexport/engine/scan/ProviderUtils.h>

#include <nbexport/foundation/text/Strings.h>

namespace Varnholt::Stratavox::ProviderUtils {

std::wstring getProviderName(PointCloudProvider provider)
{
    switch (provider) {
    case PointCloudProvider::StructuredScan:
        return L"Varnholt structured scan";
    case PointCloudProvider::Unifier:
        return L"Varnholt unified scan";
    case PointCloudProvider::Unknown:
        break;
    }
    // A stored number that matches no enumerator, such as 3, ends here as well as Unknown does.
    return L"Unknown";
}

std::wstring getProviderName(const std::wstring& extension)
{
    return getProviderName(equalsIgnoreCase(extension, L".nbc") ? PointCloudProvider::StructuredScan
                                                                : PointCloudProvider::Unknown);
}

} // namespace Varnholt::Stratavox::ProviderUtils
