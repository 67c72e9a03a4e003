#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/NBProjectIOTesting.h>
#include <nbexport/project/ProjectRestore.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/FileIdentity.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/TemporaryFolder.h>
#include <nbexport/foundation/text/SystemReason.h>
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

constexpr const wchar_t* kTemporaryFolderName = L"Varnholt\\PELRA";

std::function<void(Testing::UnpackedStep, const std::wstring&)>& beforeReadingUnpacked()
{
    static std::function<void(Testing::UnpackedStep, const std::wstring&)> hook;
    return hook;
}

void runBeforeReadingUnpacked(Testing::UnpackedStep step, const std::wstring& folder)
{
    if (beforeReadingUnpacked())
        beforeReadingUnpacked()(step, folder);
}

/// Unpacks a copy of the archive, so that nothing else can change it while it is read. The copy is made at
/// `workingCopy` and left there. `folder` is empty when it could not be made, for the system's reason `folderError`.
Extraction extractCopyOf(const std::wstring& archive, const std::wstring& folder, const std::wstring& workingCopy,
                         int folderError)
{
    if (folder.empty())
        return Extraction::notPossible(withSystemReason("the temporary folder cannot be made", folderError));
    if (std::string lack = lackOfSpace(folder, Filesystem::fileSize(archive).value_or(0)); !lack.empty())
        return Extraction::notPossible(std::move(lack));
    errno = 0;
    if (!Filesystem::copyFile(archive, workingCopy))
        return Extraction::notPossibleForSystemReason("it cannot be copied into the temporary folder");

    Filesystem::setWritePermissions(workingCopy, false);
    return extractZip(workingCopy, folder);
}

/// A new name in `folder` for a copy made there.
std::wstring workingCopyIn(const std::wstring& folder)
{
    return folder.empty() ? std::wstring() : Filesystem::combine(folder, utf8ToWide(NBUUID().print()) + L".nbp");
}

/// The copy of the project's file that is read, in a temporary folder of its own. Should it be found damaged, it proves
/// what a backup may take the place of. Removed with its folder.
class JudgedCopy
{
public:
    JudgedCopy() : m_folder(kTemporaryFolderName), m_path(workingCopyIn(m_folder.path())) {}
    ~JudgedCopy()
    {
        // The file first: a folder that is empty can be removed without a descriptor to list it.
        if (!m_path.empty())
            Filesystem::remove(m_path);
    }
    JudgedCopy(const JudgedCopy&) = delete;
    JudgedCopy& operator=(const JudgedCopy&) = delete;

    /// Empty when the folder cannot be made.
    const std::wstring& path() const { return m_path; }
    /// The system's reason why the folder cannot be made.
    int error() const { return m_folder.error(); }

private:
    TemporaryFolder m_folder;
    std::wstring m_path;
};

/// Tells a document that cannot be read from one that is wrong.
class ProjectParser final : public CnbpParser
{
public:
    void unreadable(int error) override
    {
        m_unreadable = true;
        m_error = error;
    }

    bool isUnreadable() const { return m_unreadable; }
    int systemError() const { return m_error; }

private:
    bool m_unreadable = false;
    int m_error = 0;
};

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

private:
    bool read();
    Extraction::Outcome extract(const std::wstring& archive, const std::wstring& workingCopy);
    /// `Damaged` when the document is missing or cannot be parsed, `NotPossible` when it cannot be prepared for
    /// reading, which says nothing against it.
    Extraction::Outcome parse(const std::wstring& archive);
    /// `judged` is what was found damaged at the project's path, null when nothing was there.
    bool restoreFromBackup(const JudgedFile* judged);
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
    // One look gives both, so that the file judged is the one found there.
    Filesystem::FileIdentity identity;
    const Filesystem::Presence found = Filesystem::fileIdentity(projectPath, identity);
    if (found.unknown()) {
        // It may well be there and sound: nothing may take its place.
        logFileProblem(projectPath, "cannot be examined: " + found.cause());
        return false;
    }
    if (found.missing()) {
        logFileProblem(projectPath, "the project file is missing");
        return restoreFromBackup(nullptr);
    }
    // Something else that is there is the user's, and no project file to be read or replaced.
    if (!found.isFile) {
        logFileProblem(projectPath, Filesystem::isDirectory(projectPath)
                                        ? "a folder stands at its path, not a project file"
                                        : "something that is no regular file, such as a device, stands at its path, "
                                          "not a project file");
        return false;
    }
    const JudgedCopy copy;
    if (copy.path().empty()) {
        // Without the copy that is read, nothing could prove what a backup may take the place of.
        logFileProblem(projectPath, "cannot be read or unpacked into the temporary folder: " +
                                        withSystemReason("the temporary folder cannot be made", copy.error()));
        return false;
    }
    const JudgedFile judged{.identity = identity, .copy = copy.path()};
    // Only a file that is proved damaged may give way to a backup: any other failure says nothing against it.
    const Extraction::Outcome extraction = extract(projectPath, copy.path());
    const bool opened =
        extraction == Extraction::Outcome::Damaged
            ? restoreFromBackup(&judged)
            : extraction == Extraction::Outcome::Complete && parse(projectPath) == Extraction::Outcome::Complete;
    return opened;
}

/// Starts from an empty folder, so that nothing of an earlier attempt is taken for part of this one. The copy that is
/// read is made at `workingCopy` and stays; without one, it is made in that folder and removed after.
Extraction::Outcome NBProjectIO::Impl::extract(const std::wstring& archive, const std::wstring& workingCopy)
{
    close();
    const std::wstring folder = tempFolder.emplace(kTemporaryFolderName).path();
    const std::wstring copy = workingCopy.empty() ? workingCopyIn(folder) : workingCopy;
    const Extraction result = extractCopyOf(archive, folder, copy, tempFolder->error());
    if (workingCopy.empty() && !copy.empty())
        Filesystem::remove(copy);
    if (result.outcome == Extraction::Outcome::Damaged)
        logFileProblem(archive, "the archive is damaged: " + result.problem);
    else if (result.outcome == Extraction::Outcome::NotPossible)
        logFileProblem(archive, "cannot be read or unpacked into the temporary folder: " + result.problem);
    return result.outcome;
}

Extraction::Outcome NBProjectIO::Impl::parse(const std::wstring& archive)
{
    // The folder and all in it are ours: a failure to read them says nothing against the archive.
    runBeforeReadingUnpacked(Testing::UnpackedStep::Listing, tempFolder->path());
    errno = 0;
    const std::optional<std::wstring> xmlPath = firstFileWithExtension(tempFolder->path(), L".xml");
    if (!xmlPath) {
        logFileProblem(archive, withSystemReason("the unpacked archive cannot be read in the temporary folder", errno));
        return Extraction::Outcome::NotPossible;
    }
    if (xmlPath->empty()) {
        logFileProblem(archive, "the archive holds no XML document");
        return Extraction::Outcome::Damaged;
    }
    const Normalisation normalisation = sanitizeXml(*xmlPath);
    if (normalisation.outcome == Normalisation::Outcome::NotPossible) {
        logFileProblem(archive, "the XML document cannot be prepared for reading: " + normalisation.problem);
        return Extraction::Outcome::NotPossible;
    }
    truncated = normalisation.outcome == Normalisation::Outcome::Truncated;
    if (truncated)
        logFileProblem(archive, "the XML document is not well-formed; whatever follows the error is lost");

    runBeforeReadingUnpacked(Testing::UnpackedStep::Parsing, tempFolder->path());
    auto parsed = std::make_unique<CnbpDocument>();
    ProjectParser parser;
    if (!parser.parse(*xmlPath, parsed.get())) {
        if (parser.isUnreadable()) {
            logFileProblem(archive, withSystemReason("the XML document cannot be read in the temporary folder",
                                                     parser.systemError()));
            return Extraction::Outcome::NotPossible;
        }
        logFileProblem(archive, "the XML document cannot be parsed");
        return Extraction::Outcome::Damaged;
    }
    document = std::move(parsed);
    return Extraction::Outcome::Complete;
}

bool NBProjectIO::Impl::restoreFromBackup(const JudgedFile* judged)
{
    for (const wchar_t* suffix : {L".bk3", L".bk2", L".bk1"}) {
        const std::wstring backup = supportFileOf(projectPath, suffix);
        const Filesystem::Presence found = Filesystem::presence(backup);
        if (found.missing())
            continue;
        // A backup that cannot be examined may be sound, so an older one must not take its turn.
        if (found.unknown()) {
            logFileProblem(backup, "cannot be examined: " + found.cause());
            return false;
        }
        Extraction::Outcome outcome = extract(backup, {});
        if (outcome == Extraction::Outcome::Complete)
            outcome = parse(backup);
        // This backup may be sound, so an older one must not take its turn.
        if (outcome == Extraction::Outcome::NotPossible)
            return false;
        if (outcome == Extraction::Outcome::Complete && !truncated && document->getVarnholt() != nullptr)
            return restoreProject(projectPath, backup, judged);
    }
    return false;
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

void Testing::runBeforeReadingUnpacked(std::function<void(UnpackedStep, const std::wstring&)> hook)
{
    beforeReadingUnpacked() = std::move(hook);
}

} // namespace Varnholt::Stratavox::Project
