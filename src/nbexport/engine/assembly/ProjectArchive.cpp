/*
 * Turns the element tree into XML in memory, zips it into a staged file, and has `commit` put that
 * in the project's place once the archive is complete. A step that reports failure ends in one log
 * line with the system's reason.
 */
#include <nbexport/engine/assembly/ProjectArchive.h>

#include <nbexport/engine/assembly/ZipWriter.h>
#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <cerrno>
#include <new>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr const char* kDocumentName = "project.xml";

/// Sets `error` to the errno of the first call that failed, or to 0 when the system did not fail.
bool writeZip(const std::wstring& path, const CnbpVarnholt& root, int& error)
{
    std::string document;
    try {
        document = toXml(root);
    } catch (const std::bad_alloc&) {
        // Lack of memory is reported as an errno like a failure of the system, so the caller logs
        // it the same way.
        error = ENOMEM;
        return false;
    }
    ZipWriter archive(path);
    const bool written =
        archive.addEntry(kDocumentName, {reinterpret_cast<const std::uint8_t*>(document.data()), document.size()}) &&
        archive.finish();
    error = archive.error();
    return written;
}

} // namespace

bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath, const std::wstring& reportedPath)
{
    StagedFile staged(projectPath);
    int error = 0;
    const bool written = writeZip(staged.path(), root, error);
    if (written && staged.commit())
        return true;
    // Here the archive was complete and `commit` failed; `errno` is read before logging can change
    // it.
    if (written)
        error = errno;
    logFileProblem(
        reportedPath.empty() ? projectPath : reportedPath,
        withSystemReason(written ? "the project file cannot be put in its place" : "the project file cannot be written",
                         error));
    return false;
}

} // namespace Varnholt::Stratavox::Import
