/*
 * Parses XML text into a document by way of a temporary file, and generates large documents for
 * such parsing.
 */
#include <support/ProjectXml.h>

#include <nbexport/projectfile/parser/CnbpParser.h>

#include <support/TempFolder.h>

#include <stdexcept>

namespace Varnholt::Stratavox::Testing {

std::unique_ptr<CnbpDocument> parseProjectXml(std::string_view xml)
{
    const TempFolder folder;
    auto document = std::make_unique<CnbpDocument>();
    if (!CnbpParser().parse(folder.write(L"project.xml", xml), document.get()))
        throw std::runtime_error("the project document does not parse");
    return document;
}

std::string manyNamedElementsXml(int count)
{
    constexpr int kGroupSize = 1000;
    std::string xml = "<Varnholt><g>";
    for (int i = 0; i < count; ++i) {
        // For 2500 elements the group changes before e1000 and e2000, giving groups of 1000, 1000
        // and 500. Without the test for 0, an empty group would come first.
        if (i > 0 && i % kGroupSize == 0)
            xml += "</g><g>";
        xml += "<e" + std::to_string(i) + "/>";
    }
    return xml + "</g></Varnholt>";
}

} // namespace Varnholt::Stratavox::Testing
