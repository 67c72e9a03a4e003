#include <nbexport/engine/assembly/ProjectArchive.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <minizip/zip.h>

#include <utility>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr const char* kDocumentName = "project.xml";
/// 1 January 1980, the earliest date a zip entry can bear: the same tree always gives the same bytes.
constexpr uLong kEntryDate = 0x00210000;

bool writeEntry(zipFile archive, const std::string& document)
{
    zip_fileinfo info{};
    info.dosDate = kEntryDate;
    return std::in_range<unsigned>(document.size()) &&
           zipOpenNewFileInZip(archive, kDocumentName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK &&
           zipWriteInFileInZip(archive, document.data(), static_cast<unsigned>(document.size())) == ZIP_OK &&
           zipCloseFileInZip(archive) == ZIP_OK;
}

bool writeZip(const std::wstring& path, const std::string& document)
{
    zipFile archive = zipOpen64(Filesystem::toNative(path).c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr)
        return false;
    const bool written = writeEntry(archive, document);
    return zipClose(archive, nullptr) == ZIP_OK && written;
}

} // namespace

bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath)
{
    StagedFile staged(projectPath);
    if (writeZip(staged.path(), toXml(root)) && staged.commit())
        return true;
    logFileProblem(projectPath, "the project file cannot be written");
    return false;
}

} // namespace Varnholt::Stratavox::Import
