#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varnholt::Stratavox::E57 {

/// Composes the typed elements of an E57 file's XML, in UTF-8 and without the locale.
class XmlBuilder
{
public:
    XmlBuilder();

    /// Starts an element that lasts until the matching `end`. `name` must outlive that.
    void begin(std::string_view name, std::string_view type, std::string_view attributes = {});
    void beginStructure(std::string_view name);
    void beginVector(std::string_view name);
    void end();

    void addEmpty(std::string_view name, std::string_view type, std::string_view attributes);
    void addString(std::string_view name, std::string_view value);
    void addInteger(std::string_view name, std::int64_t value);
    void addFloat(std::string_view name, double value);

    const std::string& text() const { return m_text; }

private:
    void addValue(std::string_view name, std::string_view type, std::string_view content);
    void startTag(std::string_view name, std::string_view type, std::string_view attributes);

    std::string m_text;
    std::vector<std::string_view> m_openElements;
};

} // namespace Varnholt::Stratavox::E57
