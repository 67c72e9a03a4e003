#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/NBProjectIOTesting.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/FileIdentity.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/files/TemporaryFolder.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/FreeSpace.h>
#include <nbexport/project/container/ProjectPaths.h>
#include <nbexport/project/container/XmlNormalisation.h>
#include <nbexport/project/container/ZipExtraction.h>
#include <nbexport/projectfile/elements/CnbpDocument.h>
#include <nbexport/projectfile/parser/CnbpParser.h>

#include <cerrno>
#include <functional>
#include <new>
#include <optional>

namespace Varnholt::Stratavox::Project {
namespace {

std::function<void()>& beforeRestoring()
{
    static std::function<void()> hook;
    return hook;
}

/// `path`, or with the lowest number from 2 after it that names no file yet.
std::wstring unusedPath(const std::wstring& path)
{
    std::wstring candidate = path;
    for (int number = 2; Filesystem::exists(candidate); ++number)
        candidate = path + std::to_wstring(number);
    return candidate;
}

/// Unpacks a copy of the archive, so that nothing else can change it while it is read.
Extraction extractCopyOf(const std::wstring& archive, const std::wstring& folder)
{
    if (folder.empty())
        return Extraction::notPossible("the temporary folder cannot be made");
    if (std::string lack = lackOfSpace(folder, Filesystem::fileSize(archive).value_or(0)); !lack.empty())
        return Extraction::notPossible(std::move(lack));
    const std::wstring workingCopy = Filesystem::combine(folder, utf8ToWide(NBUUID().print()) + L".nbp");
    errno = 0;
    if (!Filesystem::copyFile(archive, workingCopy))
        return Extraction::notPossibleForSystemReason("it cannot be copied into the temporary folder");

    Filesystem::setWritePermissions(workingCopy, false);
    Extraction result = extractZip(workingCopy, folder);
    Filesystem::remove(workingCopy);
    return result;
}

} // namespace

class NBProjectIO::Impl
{
public:
    explicit Impl(std::wstring path) : projectPath(std::move(path)) {}

    NBCode open();
    void close();

    std::wstring projectPath;
    std::optional<TemporaryFolder> tempFolder;
    std::unique_ptr<CnbpDocument> document;
    bool truncated = false;
    /// The file at the project's path when it was read and found wanting; empty when there was none.
    std::optional<Filesystem::FileIdentity> judged;

private:
    bool read();
    Extraction::Outcome extract(const std::wstring& archive);
    /// `Damaged` when the document is missing or cannot be parsed, `NotPossible` when it cannot be prepared for
    /// reading, which says nothing against it.
    Extraction::Outcome parse(const std::wstring& archive);
    bool restoreFromBackup();
    bool replaceProjectBy(const std::wstring& backup) const;
    std::wstring inSupportFolder(const std::wstring& suffix) const;
};

NBCode NBProjectIO::Impl::open()
{
    if (document)
        return NBCode::Success;
    if (!isProjectPath(projectPath))
        return NBCode::WrongFileType;
    try {
        if (read())
            return NBCode::Success;
    } catch (const std::bad_alloc&) {
        // What was built of the document has gone with the stack, so there is memory again to say so. Running out
        // says nothing against the file, so no backup takes its place.
        logFileProblem(projectPath, "there is not enough memory to read it");
    }
    close();
    return NBCode::Failure;
}

void NBProjectIO::Impl::close()
{
    if (tempFolder && !tempFolder->remove())
        NBLog::getLogFile()->addMessage("remove folder error in NBProjectIO", true);
    tempFolder.reset();
    document.reset();
    truncated = false;
}

bool NBProjectIO::Impl::read()
{
    judged = Filesystem::fileIdentity(projectPath);
    if (!Filesystem::exists(projectPath)) {
        logFileProblem(projectPath, "the project file is missing");
        return restoreFromBackup();
    }
    // Only a file that is proved damaged may give way to a backup: any other failure says nothing against it.
    const Extraction::Outcome extraction = extract(projectPath);
    if (extraction == Extraction::Outcome::Damaged)
        return restoreFromBackup();
    return extraction == Extraction::Outcome::Complete && parse(projectPath) == Extraction::Outcome::Complete;
}

/// Starts from an empty folder, so that nothing of an earlier attempt is taken for part of this one.
Extraction::Outcome NBProjectIO::Impl::extract(const std::wstring& archive)
{
    close();
    const Extraction result = extractCopyOf(archive, tempFolder.emplace(L"Varnholt\\PELRA").path());
    if (result.outcome == Extraction::Outcome::Damaged)
        logFileProblem(archive, "the archive is damaged: " + result.problem);
    else if (result.outcome == Extraction::Outcome::NotPossible)
        logFileProblem(archive, "cannot be read or unpacked into the temporary folder: " + result.problem);
    return result.outcome;
}

Extraction::Outcome NBProjectIO::Impl::parse(const std::wstring& archive)
{
    const std::wstring xmlPath = firstFileWithExtension(tempFolder->path(), L".xml");
    if (xmlPath.empty()) {
        logFileProblem(archive, "the archive holds no XML document");
        return Extraction::Outcome::Damaged;
    }
    const Normalisation normalisation = sanitizeXml(xmlPath);
    if (normalisation.outcome == Normalisation::Outcome::NotPossible) {
        logFileProblem(archive, "the XML document cannot be prepared for reading: " + normalisation.problem);
        return Extraction::Outcome::NotPossible;
    }
    truncated = normalisation.outcome == Normalisation::Outcome::Truncated;
    if (truncated)
        logFileProblem(archive, "the XML document is not well-formed; whatever follows the error is lost");

    auto parsed = std::make_unique<CnbpDocument>();
    if (!CnbpParser().parse(xmlPath, parsed.get())) {
        logFileProblem(archive, "the XML document cannot be parsed");
        return Extraction::Outcome::Damaged;
    }
    document = std::move(parsed);
    return Extraction::Outcome::Complete;
}

bool NBProjectIO::Impl::restoreFromBackup()
{
    for (const wchar_t* suffix : {L".bk3", L".bk2", L".bk1"}) {
        const std::wstring backup = inSupportFolder(suffix);
        if (!Filesystem::exists(backup))
            continue;
        Extraction::Outcome outcome = extract(backup);
        if (outcome == Extraction::Outcome::Complete)
            outcome = parse(backup);
        // This backup may be sound, so an older one must not take its turn.
        if (outcome == Extraction::Outcome::NotPossible)
            return false;
        if (outcome == Extraction::Outcome::Complete && !truncated && document->getVarnholt() != nullptr)
            return replaceProjectBy(backup);
    }
    return false;
}

/// Nothing changes on disk unless the file at the project's path is still the one found wanting: the copies are made
/// beside their targets first, as that takes time in which a host may save the project, and what it saved must stay.
bool NBProjectIO::Impl::replaceProjectBy(const std::wstring& backup) const
{
    StagedFile damagedCopy(unusedPath(inSupportFolder(L".damaged")));
    StagedFile restored(projectPath);
    const bool copied = (!judged || Filesystem::copyFile(projectPath, damagedCopy.path(), true)) &&
                        Filesystem::copyFile(backup, restored.path(), true);
    if (beforeRestoring())
        beforeRestoring()();
    if (Filesystem::fileIdentity(projectPath) != judged) {
        logFileProblem(projectPath, "has changed since it was found missing or damaged, and is not restored from " +
                                        wideToUtf8(backup) + "; open it again");
        return false;
    }
    const bool replaced = copied && (!judged || damagedCopy.commit()) && restored.commit();
    logFileProblem(projectPath,
                   (replaced ? "restored from " : "cannot be replaced; read instead from ") + wideToUtf8(backup));
    return true;
}

std::wstring NBProjectIO::Impl::inSupportFolder(const std::wstring& suffix) const
{
    return Filesystem::combine(supportFolderOf(projectPath), Filesystem::filename(projectPath) + suffix);
}

NBProjectIO::NBProjectIO(const std::wstring& projectPath) : m_impl(std::make_unique<Impl>(projectPath)) {}

NBProjectIO::~NBProjectIO()
{
    close();
}

NBCode NBProjectIO::open()
{
    return m_impl->open();
}

void NBProjectIO::close()
{
    m_impl->close();
}

const CnbpDocument* NBProjectIO::getDocument() const
{
    return m_impl->document.get();
}

bool NBProjectIO::isDocumentTruncated() const
{
    return m_impl->truncated;
}

std::wstring NBProjectIO::getTempFolder() const
{
    return m_impl->tempFolder ? m_impl->tempFolder->path() : std::wstring();
}

void Testing::runBeforeRestoring(std::function<void()> hook)
{
    beforeRestoring() = std::move(hook);
}

} // namespace Varnholt::Stratavox::Project
