#include <nbexport/engine/assembly/ProjectArchive.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <minizip/zip.h>

#include <cerrno>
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

/// Sets `error` to the errno of the first call that failed, or to 0 when the system did not fail.
bool writeZip(const std::wstring& path, const std::string& document, int& error)
{
    errno = 0;
    zipFile archive = zipOpen64(Filesystem::toNative(path).c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr) {
        error = errno;
        return false;
    }
    const bool written = writeEntry(archive, document);
    error = written ? 0 : errno;
    errno = 0;
    const bool closed = zipClose(archive, nullptr) == ZIP_OK;
    if (!closed && error == 0)
        error = errno;
    return closed && written;
}

} // namespace

bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath, const std::wstring& reportedPath)
{
    StagedFile staged(projectPath);
    int error = 0;
    const bool written = writeZip(staged.path(), toXml(root), error);
    if (written && staged.commit())
        return true;
    if (written)
        error = errno;
    logFileProblem(
        reportedPath.empty() ? projectPath : reportedPath,
        withSystemReason(written ? "the project file cannot be put in its place" : "the project file cannot be written",
                         error));
    return false;
}

} // namespace Varnholt::Stratavox::Import
