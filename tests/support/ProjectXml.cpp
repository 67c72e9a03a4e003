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

} // namespace Varnholt::Stratavox::Testing
