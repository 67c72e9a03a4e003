#include <nbexport/project/container/XmlNormalisation.h>

#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/DashReplacingWriter.h>
#include <nbexport/projectfile/xml/CxmlTranscoder.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <fstream>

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

/// Empty when the document fits into the memory that is available; then the library may take it whole.
std::string lackOfMemory(const std::wstring& path)
{
    NBMemoryStats memory;
    Memory::getMemoryStats(memory);
    const std::uint64_t size = Filesystem::fileSize(path).value_or(0);
    if (memory.available == 0 || size <= memory.available)
        return {};
    return fmt::format("it needs {} bytes of memory, and {} are available", size, memory.available);
}

/// Whether a load that failed says nothing about the document itself.
const char* loadProblem(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_file_not_found:
    case pugi::status_io_error:
        return "the temporary file cannot be read";
    case pugi::status_out_of_memory:
        return "there is not enough memory to hold it";
    case pugi::status_internal_error:
        return "the document cannot be read";
    default:
        return nullptr;
    }
}

/// Hands the document on as the library writes it out, so that its text is never held whole.
class PugiWriter final : public pugi::xml_writer
{
public:
    explicit PugiWriter(DashReplacingWriter& target) : m_target(target) {}

    void write(const void* data, std::size_t size) override { m_target.write(static_cast<const char*>(data), size); }

private:
    DashReplacingWriter& m_target;
};

} // namespace

Normalisation sanitizeXml(const std::wstring& path)
{
    if (std::string lack = lackOfMemory(path); !lack.empty())
        return {Normalisation::Outcome::NotPossible, std::move(lack)};
    const std::filesystem::path file = Filesystem::toNative(path);
    pugi::xml_document document;
    const pugi::xml_parse_status status =
        document.load_file(file.c_str(), pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol).status;
    if (const char* problem = loadProblem(status))
        return {Normalisation::Outcome::NotPossible, problem};
    if (status == pugi::status_ok)
        addUpperCaseAttributes(document.child("Varnholt"));

    std::ofstream output(file, std::ios::binary);
    DashReplacingWriter dashes(output);
    PugiWriter writer(dashes);
    document.save(writer, "", pugi::format_no_declaration);
    if (!dashes.finish())
        return {Normalisation::Outcome::NotPossible, "the temporary file cannot be written"};
    return {status == pugi::status_ok ? Normalisation::Outcome::Complete : Normalisation::Outcome::Truncated, {}};
}

} // namespace Varnholt::Stratavox::Project
