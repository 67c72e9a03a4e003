#include <nbexport/project/NBProjectIO.h>
#include <nbexport/project/NBProjectIOTesting.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/FileIdentity.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/SameBytes.h>
#include <nbexport/foundation/files/StagedFile.h>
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

std::function<void()>& beforeRestoring()
{
    static std::function<void()> hook;
    return hook;
}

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

/// `path`, or with the lowest number from 2 after it that names no file yet. None when a name cannot be examined, as
/// it may name a file that must stay; `errno` then says why.
std::optional<std::wstring> unusedPath(const std::wstring& path)
{
    const auto [candidate, found] = Filesystem::firstUnusedName(
        [&](int number) { return number == 0 ? path : path + std::to_wstring(number + 1); });
    if (found.missing())
        return candidate;
    errno = found.error;
    return std::nullopt;
}

/// Unpacks a copy of the archive, so that nothing else can change it while it is read. The copy is made at
/// `workingCopy` and left there.
Extraction extractCopyOf(const std::wstring& archive, const std::wstring& folder, const std::wstring& workingCopy)
{
    if (folder.empty() || workingCopy.empty())
        return Extraction::notPossible("the temporary folder cannot be made");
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
    /// The file at the project's path when it was read and found wanting; empty when there was none.
    std::optional<Filesystem::FileIdentity> judged;
    /// The copy of its bytes that was read, while a backup may replace it; empty otherwise.
    std::wstring judgedCopy;

private:
    /// How putting a backup in the project file's place ended.
    enum class Replacement
    {
        Replaced,
        Changed,     ///< What is at the project's path is not what was judged, and stays.
        NotReplaced, ///< The project file stays as it was, for another reason.
    };

    bool read();
    Extraction::Outcome extract(const std::wstring& archive, const std::wstring& workingCopy);
    /// `Damaged` when the document is missing or cannot be parsed, `NotPossible` when it cannot be prepared for
    /// reading, which says nothing against it.
    Extraction::Outcome parse(const std::wstring& archive);
    bool restoreFromBackup();
    bool replaceProjectBy(const std::wstring& backup) const;
    Replacement putInPlace(StagedFile& staged, const std::wstring& target, StagedFile* damagedCopy,
                           const std::wstring& backup) const;
    Replacement putInPlaceAfterCheck(const StagedFile& staged, const std::wstring& target,
                                     StagedFile* damagedCopy) const;
    bool isJudged(const std::wstring& takenOut) const;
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
    // One look gives both, so that the file judged is the one found there.
    Filesystem::FileIdentity identity;
    const Filesystem::Presence found = Filesystem::fileIdentity(projectPath, identity);
    judged.reset();
    judgedCopy.clear();
    if (found.unknown()) {
        // It may well be there and sound: nothing may take its place.
        logFileProblem(projectPath, "cannot be examined: " + found.cause());
        return false;
    }
    if (found.missing()) {
        logFileProblem(projectPath, "the project file is missing");
        return restoreFromBackup();
    }
    judged = identity;
    const JudgedCopy copy;
    judgedCopy = copy.path();
    // Only a file that is proved damaged may give way to a backup: any other failure says nothing against it.
    const Extraction::Outcome extraction = extract(projectPath, copy.path());
    const bool opened =
        extraction == Extraction::Outcome::Damaged
            ? restoreFromBackup()
            : extraction == Extraction::Outcome::Complete && parse(projectPath) == Extraction::Outcome::Complete;
    judgedCopy.clear();
    return opened;
}

/// Starts from an empty folder, so that nothing of an earlier attempt is taken for part of this one. The copy that is
/// read is made at `workingCopy` and stays; without one, it is made in that folder and removed after.
Extraction::Outcome NBProjectIO::Impl::extract(const std::wstring& archive, const std::wstring& workingCopy)
{
    close();
    const std::wstring folder = tempFolder.emplace(kTemporaryFolderName).path();
    const std::wstring copy = workingCopy.empty() ? workingCopyIn(folder) : workingCopy;
    const Extraction result = extractCopyOf(archive, folder, copy);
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

bool NBProjectIO::Impl::restoreFromBackup()
{
    for (const wchar_t* suffix : {L".bk3", L".bk2", L".bk1"}) {
        const std::wstring backup = inSupportFolder(suffix);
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
            return replaceProjectBy(backup);
    }
    return false;
}

/// Nothing changes on disk unless the file at the project's path is still the one found wanting: the copies are made
/// beside their targets first, as that takes time in which a host may save the project, and what it saved must stay.
bool NBProjectIO::Impl::replaceProjectBy(const std::wstring& backup) const
{
    std::optional<StagedFile> damagedCopy;
    if (judged) {
        errno = 0;
        const std::optional<std::wstring> damagedPath = unusedPath(inSupportFolder(L".damaged"));
        if (!damagedPath) {
            logFileProblem(projectPath, withSystemReason("is not restored from " + wideToUtf8(backup) +
                                                             ", as the name for its damaged copy cannot be examined",
                                                         errno));
            return false;
        }
        damagedCopy.emplace(*damagedPath);
    }
    // Behind a link, it is the file that is replaced. After an exchange, the staged file holds what was taken out.
    const std::wstring target = Filesystem::behindLinks(projectPath);
    StagedFile staged(target);
    const bool copied = (!damagedCopy || Filesystem::copyFile(judgedCopy, damagedCopy->path(), true)) &&
                        Filesystem::copyFile(backup, staged.path(), true);
    if (beforeRestoring())
        beforeRestoring()();
    const Replacement replacement = copied ? putInPlace(staged, target, damagedCopy ? &*damagedCopy : nullptr, backup)
                                    : Filesystem::fileIdentity(projectPath) != judged ? Replacement::Changed
                                                                                      : Replacement::NotReplaced;
    if (replacement == Replacement::Changed) {
        logFileProblem(projectPath, "has changed since it was found missing or damaged, and is not restored from " +
                                        wideToUtf8(backup) + "; open it again");
        return false;
    }
    logFileProblem(projectPath, (replacement == Replacement::Replaced ? "restored from "
                                                                      : "cannot be replaced; read instead from ") +
                                    wideToUtf8(backup));
    return true;
}

/// Takes out what is at `target` and puts the staged backup there in one step, then proves that what was taken out is
/// what was judged, and swaps back when it is not. The proof comes after the step, so no save can slip in between.
NBProjectIO::Impl::Replacement NBProjectIO::Impl::putInPlace(StagedFile& staged, const std::wstring& target,
                                                             StagedFile* damagedCopy, const std::wstring& backup) const
{
    if (!damagedCopy) {
        const Filesystem::AtomicMove moved = Filesystem::moveUnlessTaken(staged.path(), target);
        if (moved.unsupported())
            return putInPlaceAfterCheck(staged, target, damagedCopy);
        if (moved.done())
            return Replacement::Replaced;
        // A link that leads nowhere takes the name, and the project is still missing: the link gives way to the
        // backup, after the earlier check.
        if (moved.error == EEXIST && Filesystem::presence(projectPath).missing())
            return putInPlaceAfterCheck(staged, target, damagedCopy);
        return moved.error == EEXIST ? Replacement::Changed : Replacement::NotReplaced;
    }

    const Filesystem::AtomicMove swapped = Filesystem::exchange(staged.path(), target);
    if (swapped.unsupported())
        return putInPlaceAfterCheck(staged, target, damagedCopy);
    if (!swapped.done())
        return Replacement::NotReplaced;
    const bool unchanged = isJudged(staged.path());
    if (unchanged && damagedCopy->commit())
        return Replacement::Replaced;
    if (!Filesystem::exchange(staged.path(), target).done()) {
        // What was taken out may be a save of the project: it must not be lost.
        staged.keep();
        logFileProblem(projectPath, "is replaced by " + wideToUtf8(backup) + " and cannot be put back; what stood " +
                                        "in its place is kept as " + wideToUtf8(staged.path()));
    }
    return unchanged ? Replacement::NotReplaced : Replacement::Changed;
}

/// Where the file system cannot exchange two files, the check comes right before the step: a save in between goes
/// unseen.
NBProjectIO::Impl::Replacement NBProjectIO::Impl::putInPlaceAfterCheck(const StagedFile& staged,
                                                                       const std::wstring& target,
                                                                       StagedFile* damagedCopy) const
{
    Filesystem::FileIdentity now;
    const Filesystem::Presence found = Filesystem::fileIdentity(projectPath, now);
    if (judged ? !found.present() || now != *judged : !found.missing())
        return Replacement::Changed;
    const bool replaced = (!damagedCopy || damagedCopy->commit()) && Filesystem::rename(staged.path(), target);
    return replaced ? Replacement::Replaced : Replacement::NotReplaced;
}

/// Whether `takenOut` is the very file that was judged, as it was: its identity but for the rename, and its bytes.
bool NBProjectIO::Impl::isJudged(const std::wstring& takenOut) const
{
    Filesystem::FileIdentity identity;
    return Filesystem::fileIdentity(takenOut, identity).present() && identity.sameApartFromRenaming(*judged) &&
           Filesystem::sameBytes(takenOut, judgedCopy) == true;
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

void Testing::runBeforeReadingUnpacked(std::function<void(UnpackedStep, const std::wstring&)> hook)
{
    beforeReadingUnpacked() = std::move(hook);
}

} // namespace Varnholt::Stratavox::Project
