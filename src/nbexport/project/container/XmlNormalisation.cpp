#include <nbexport/project/container/XmlNormalisation.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/projectfile/xml/CxmlTranscoder.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>

namespace Varnholt::Stratavox::Project {
namespace {

void setOrAppendAttribute(pugi::xml_node node, const char* name, double value)
{
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        attribute = node.append_attribute(name);
    attribute.set_value(fmt::format("{:.20f}", value).c_str());
}

void copyAttribute(pugi::xml_node node, const char* from, const char* to)
{
    // pugixml's own conversion follows the host's locale.
    if (const pugi::xml_attribute source = node.attribute(from))
        setOrAppendAttribute(node, to, CxmlTranscoder::toDouble(utf8ToWide(source.value())));
}

void copyRgbToUpperCase(pugi::xml_node node)
{
    copyAttribute(node, "r", "R");
    copyAttribute(node, "g", "G");
    copyAttribute(node, "b", "B");
}

void copyXyzToUpperCase(pugi::xml_node node)
{
    copyAttribute(node, "x", "X");
    copyAttribute(node, "y", "Y");
    copyAttribute(node, "z", "Z");
}

void addUpperCaseAttributes(pugi::xml_node root)
{
    for (const pugi::xml_node scan : root.child("Nodes"))
        copyRgbToUpperCase(scan.child("Color"));
    for (const pugi::xml_node view : root.child("ViewStates")) {
        for (const char* point : {"Eye", "Center", "Up"})
            copyXyzToUpperCase(view.child("Camera").child(point));
    }
}

} // namespace

bool sanitizeXml(const std::wstring& path)
{
    const std::filesystem::path file = Filesystem::toNative(path);
    pugi::xml_document document;
    const bool wellFormed = document.load_file(file.c_str(), pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol);
    if (wellFormed)
        addUpperCaseAttributes(document.child("Varnholt"));

    std::ostringstream stream;
    document.save(stream, "", pugi::format_no_declaration);
    std::string text = std::move(stream).str();
    replaceAll(text, " -- ", " ; ");
    // A write that fails leaves the root element unclosed. That fails the parser, but it cannot say why.
    if (!(std::ofstream(file, std::ios::binary) << text << std::flush))
        logFileProblem(path, "the temporary file cannot be written");
    return wellFormed;
}

} // namespace Varnholt::Stratavox::Project
