/*
 * Cleans a foreign name in steps whose order matters: cut, replace characters, then treat dots,
 * and last look for device names, since the earlier steps can change the stem.
 */
#include <nbexport/foundation/files/SafeFileName.h>

#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <algorithm>
#include <array>

namespace Varnholt::Stratavox {
namespace {

constexpr std::size_t kLongestNameInBytes = 200;

bool isForbidden(wchar_t character)
{
    constexpr std::wstring_view kReserved = L"/\\:*?\"<>|";
    const bool isControl = character < 0x20 || (character >= 0x7F && character < 0xA0);
    return isControl || kReserved.find(character) != std::wstring_view::npos;
}

bool isDeviceName(std::wstring_view name)
{
    constexpr std::array<std::wstring_view, 4> kDevices{L"CON", L"PRN", L"AUX", L"NUL"};
    // Only the part before the first dot counts, in any case: "com1.tar.gz" gives "COM1" and is a
    // device name.
    const std::wstring stem = toUpperCopy(name.substr(0, name.find(L'.')));
    if (stem.size() == 4 && stem[3] >= L'1' && stem[3] <= L'9')
        return stem.starts_with(L"COM") || stem.starts_with(L"LPT");
    return std::find(kDevices.begin(), kDevices.end(), stem) != kDevices.end();
}

} // namespace

std::wstring safeFileName(std::wstring_view name, std::wstring_view fallback)
{
    // A first cut by characters keeps the loop below short for huge names.
    std::wstring safe(name.substr(0, kLongestNameInBytes));
    std::replace_if(safe.begin(), safe.end(), isForbidden, L'_');
    // The limit is in bytes, but whole characters go: 200 letters of two bytes each end as 100.
    while (wideToBytes(safe).size() > kLongestNameInBytes)
        safe.pop_back();
    // The fallback is returned as it is, so the caller must pass one that is already a proper file
    // name.
    if (safe.empty())
        return std::wstring(fallback);

    // "a...b" becomes "a__.b"; the single dot left over leads to no other folder.
    for (auto dots = safe.find(L".."); dots != std::wstring::npos; dots = safe.find(L"..", dots))
        safe.replace(dots, 2, L"__");
    // A leading dot hides the file, and some file systems drop a trailing one.
    for (wchar_t* const end : {&safe.front(), &safe.back()}) {
        if (*end == L'.')
            *end = L'_';
    }
    return isDeviceName(safe) ? L'_' + safe : safe;
}

} // namespace Varnholt::Stratavox
