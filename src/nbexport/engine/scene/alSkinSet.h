#pragma once

#include <string>
#include <utility>

namespace Varnholt::Stratavox {

/// The look of the host's user interface, as far as overlays follow it. Use it on the thread that draws.
class alSkinSet
{
public:
    static alSkinSet& instance();

    const std::wstring& fontFamily() const { return m_fontFamily; }
    void setFontFamily(std::wstring family) { m_fontFamily = std::move(family); }

private:
    std::wstring m_fontFamily = L"sans-serif";
};

} // namespace Varnholt::Stratavox
