#pragma once

#include <nbexport/foundation/geometry/NBVector.h>

#include <pugixml.hpp>

#include <map>
#include <string>
#include <vector>

namespace Varnholt::Stratavox::Testing {

/// An E57 file read back. Whatever cannot be read throws, and so does a missing reader.
///
/// The XML and the posed points come from the independent reader. That one shows no other fields, so `records` and
/// `blob` decode the binary sections here, bit by bit, checking their layout on the way.
class E57File
{
public:
    struct Point
    {
        NBVector3d position;
        NBVector3T<int> color; ///< Zero without colour.
    };

    /// The values of a record section, by field name.
    using Records = std::map<std::string, std::vector<double>>;

    explicit E57File(std::wstring path);

    /// The points of all sets under their poses, in file order; spherical ones converted.
    std::vector<Point> posedPoints() const;

    /// In these, `xpath` starts below the root, as in "data3D/*[1]/name". An element that is missing throws.
    std::size_t count(const std::string& xpath) const;
    std::string text(const std::string& xpath) const;
    double number(const std::string& xpath) const;
    Records records(const std::string& xpath) const;
    std::string blob(const std::string& xpath) const;

private:
    pugi::xml_node element(const std::string& xpath) const;

    std::wstring m_path;
    pugi::xml_document m_xml;
    std::string m_content; ///< The file without its checksums.
};

} // namespace Varnholt::Stratavox::Testing
