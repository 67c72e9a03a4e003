#include <nbexport/project/container/XmlNormalisation.h>

#include <nbexport/foundation/Memory.h>
#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/DashReplacingWriter.h>
#include <nbexport/projectfile/xml/CxmlTranscoder.h>

#include <fmt/format.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>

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

/// Empty when a document of `size` bytes fits into the memory that is available; then it may be taken whole.
std::string lackOfMemory(std::uint64_t size)
{
    NBMemoryStats memory;
    Memory::getMemoryStats(memory);
    if (memory.available == 0 || size <= memory.available)
        return {};
    return fmt::format("it needs {} bytes of memory, and {} are available", size, memory.available);
}

std::string cannotRead(int error)
{
    return error != 0 ? withSystemReason("the temporary file cannot be read", error)
                      : "the temporary file cannot be read, as it has become shorter";
}

/// Gives memory back to pugixml's allocator, which the document's text comes from as when pugixml reads a file itself.
struct PugiMemory
{
    void operator()(char* memory) const { pugi::get_memory_deallocation_function()(memory); }
};

/// The document's bytes, read whole by us rather than by pugixml, which answers a failed read or seek with an empty
/// or cut document, as if the file were damaged, and loses the system's reason.
struct DocumentText
{
    std::unique_ptr<char, PugiMemory> bytes;
    std::size_t size = 0;
    /// Why it cannot be read or held, for `Normalisation::problem`; otherwise empty.
    std::string problem;
};

DocumentText unavailable(std::string problem)
{
    DocumentText text;
    text.problem = std::move(problem);
    return text;
}

DocumentText readDocument(const std::wstring& path)
{
    NBMemoryMapFile file(path);
    if (!file.createFileHandleOnlyRead())
        return unavailable(withSystemReason("the temporary file cannot be read", errno));
    if (std::string lack = lackOfMemory(file.getFileSize()); !lack.empty())
        return unavailable(std::move(lack));
    DocumentText text;
    text.size = file.getFileSize();
    text.bytes.reset(static_cast<char*>(pugi::get_memory_allocation_function()(std::max<std::size_t>(text.size, 1))));
    if (!text.bytes)
        return unavailable("there is not enough memory to hold it");
    errno = 0;
    if (!file.readFile(text.bytes.get(), text.size))
        return unavailable(cannotRead(errno));
    return text;
}

/// Whether a parse that failed says nothing about the document itself.
const char* parseProblem(pugi::xml_parse_status status)
{
    switch (status) {
    case pugi::status_out_of_memory:
        return "there is not enough memory to hold it";
    case pugi::status_internal_error:
        return "the document cannot be read";
    default:
        return nullptr;
    }
}

/// The file that the normalised document is written into, which keeps the system's reason for the first failure:
/// the stream itself keeps none, and a later call may change `errno`.
class DocumentFile
{
public:
    explicit DocumentFile(const std::wstring& path) : m_stream(Filesystem::toNative(path), std::ios::binary)
    {
        check();
    }

    std::ostream& stream() { return m_stream; }
    /// Notes the reason if the stream has just failed.
    void check()
    {
        if (!m_stream && !m_failed) {
            m_failed = true;
            m_error = errno;
        }
    }
    /// Empty when every byte has reached the file; otherwise the problem.
    std::string close()
    {
        m_stream.close();
        check();
        return m_failed ? withSystemReason("the temporary file cannot be written", m_error) : std::string();
    }

private:
    std::ofstream m_stream;
    bool m_failed = false;
    int m_error = 0;
};

/// Hands the document on as the library writes it out, so that its text is never held whole.
class PugiWriter final : public pugi::xml_writer
{
public:
    PugiWriter(DashReplacingWriter& target, DocumentFile& file) : m_target(target), m_file(file) {}

    void write(const void* data, std::size_t size) override
    {
        m_target.write(static_cast<const char*>(data), size);
        m_file.check();
    }

private:
    DashReplacingWriter& m_target;
    DocumentFile& m_file;
};

} // namespace

Normalisation sanitizeXml(const std::wstring& path)
{
    DocumentText text = readDocument(path);
    if (!text.problem.empty())
        return {Normalisation::Outcome::NotPossible, std::move(text.problem)};
    pugi::xml_document document;
    const pugi::xml_parse_status status =
        document
            .load_buffer_inplace_own(text.bytes.release(), text.size,
                                     pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol)
            .status;
    if (const char* problem = parseProblem(status))
        return {Normalisation::Outcome::NotPossible, problem};
    if (status == pugi::status_ok)
        addUpperCaseAttributes(document.child("Varnholt"));

    DocumentFile file(path);
    DashReplacingWriter dashes(file.stream());
    PugiWriter writer(dashes, file);
    document.save(writer, "", pugi::format_no_declaration);
    dashes.finish();
    file.check();
    if (std::string problem = file.close(); !problem.empty())
        return {Normalisation::Outcome::NotPossible, std::move(problem)};
    return {status == pugi::status_ok ? Normalisation::Outcome::Complete : Normalisation::Outcome::Truncated, {}};
}

} // namespace Varnholt::Stratavox::Project
