#include <nbexport/project/NBProjectIOTesting.h>
#include <nbexport/project/ProjectRestore.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/SameBytes.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/ProjectPaths.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>

// What a restore does with each file that comes out of the project's place, by what a look at it proved:
//
// clang-format off
// | came out         | proved                           | done                            | said                      |
// |------------------|----------------------------------|---------------------------------|---------------------------|
// | by the exchange  | the judged file                  | it becomes the .damaged file    | restored; kept as         |
// |                  | the judged file, but not movable | swapped back                    | read instead; why         |
// |                  | another file: a save             | swapped back                    | changed; open it again    |
// |                  | nothing: it cannot be compared   | swapped back                    | not restored; open again  |
// | by the swap back | the backup's copy, byte for byte | removed                         |                           |
// |                  | another file: a later save       | swapped in again; what comes    | changed; kept as          |
// |                  |                                  | out of that is kept             |                           |
// |                  | nothing: it cannot be compared   | kept                            | kept as                   |
// | (no swap back)   |                                  | what was taken out is kept      | not put back; kept as     |
// clang-format on
//
// Where the file system cannot exchange, the project file is checked, moved aside, proved and kept as the damaged file
// before the backup's copy takes the empty place by a move that replaces nothing; a move back stands for the swap
// back. A project file that was missing takes nothing out: its place is taken unless a file has appeared there.

namespace Varnholt::Stratavox::Project {
namespace {

std::function<void()>& beforeRestoring()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& afterTakingOut()
{
    static std::function<void()> hook;
    return hook;
}

std::atomic<int> keepingDamagedFails{0};

void runHook(const std::function<void()>& hook)
{
    if (hook)
        hook();
}

/// What a look at a file proved of it.
enum class Proof
{
    Same,
    Other,
    Unknown, ///< Nothing: it cannot be examined or read.
};

Proof proofOf(std::optional<bool> same)
{
    return !same ? Proof::Unknown : *same ? Proof::Same : Proof::Other;
}

/// Moves `from` to `to` unless anything is there. Where the file system cannot refuse to replace in the same step, a
/// look comes right before the move, and a file that appears between the two is replaced.
Filesystem::AtomicMove moveUnlessTakenAfterLook(const std::wstring& from, const std::wstring& to)
{
    const Filesystem::AtomicMove moved = Filesystem::moveUnlessTaken(from, to);
    if (!moved.unsupported())
        return moved;
    if (const Filesystem::Presence found = Filesystem::presence(to); !found.missing())
        return {.outcome = Filesystem::AtomicMove::Outcome::Failed, .error = found.present() ? EEXIST : found.error};
    errno = 0;
    if (Filesystem::rename(from, to))
        return {};
    return {.outcome = Filesystem::AtomicMove::Outcome::Failed, .error = errno};
}

/// Where a damaged file went, or the name that it could not take and why.
struct DamagedName
{
    bool taken = false;
    std::wstring path;
    int error = 0;
};

/// Moves the damaged file at `from` to the first free one of `<name>.nbp.damaged`, `.damaged2` and so on in the
/// support folder. A name that is taken, even by a file that appears while this runs, is passed over, never replaced.
DamagedName keepAsDamaged(const std::wstring& projectPath, const std::wstring& from)
{
    const std::wstring first = supportFileOf(projectPath, L".damaged");
    for (int number = 1;; ++number) {
        DamagedName name{.path = number == 1 ? first : first + std::to_wstring(number)};
        if (keepingDamagedFails != 0) {
            name.error = keepingDamagedFails;
            return name;
        }
        const Filesystem::AtomicMove moved = moveUnlessTakenAfterLook(from, name.path);
        name.taken = moved.done();
        name.error = moved.error;
        if (moved.error != EEXIST)
            return name;
    }
}

/// One attempt to put a backup in a project file's place.
class Restoration
{
public:
    Restoration(const std::wstring& projectPath, const std::wstring& backup, const JudgedFile* judged)
        : m_projectPath(projectPath),
          m_backup(backup),
          m_judged(judged),
          m_target(Filesystem::behindLinks(projectPath)),
          m_staged(m_target)
    {}

    bool run();

private:
    /// How it ended, each with its own words in the log.
    enum class Ending
    {
        Restored,
        ReadInstead, ///< The project's place cannot be changed, and the project stays as it was.
        Changed,     ///< What is at the project's path is not what was judged, and stays.
        NotCompared, ///< What was taken out cannot be compared with what was judged, and is put back.
        NotPutBack,  ///< What was taken out is no proven judged file, and cannot be put back.
    };

    Ending putInPlace();
    Ending takePlaceOfMissing();
    Ending takePlaceOfMissingAfterCheck();
    Ending exchangeForJudged();
    Ending moveAsideForJudged();
    bool keepDamaged(StagedFile& takenOut);
    Ending swapBack(Ending ending);
    Ending moveBack(StagedFile& takenOut, Ending ending);
    Proof isJudged(const std::wstring& takenOut);
    Proof isOwnCopy(const std::wstring& cameOut) const;
    std::optional<Filesystem::FileIdentity> judgedIdentity() const;
    void keep(StagedFile& file, const std::string& what);
    void say(Ending ending) const;

    const std::wstring& m_projectPath;
    const std::wstring& m_backup;
    const JudgedFile* m_judged;
    /// Behind a link, it is the file that is replaced.
    std::wstring m_target;
    /// The backup's copy, beside the target. After an exchange, what was taken out of the project's place.
    StagedFile m_staged;
    /// The copy's own identity, which tells it from any save that takes its place.
    std::optional<Filesystem::FileIdentity> m_ownCopy;
    /// The system's reason why what was taken out cannot be compared or put back.
    int m_error = 0;
    /// Where the damaged file is kept, once it is.
    std::wstring m_damaged;
    /// What became of each file that left the project's place, for the log.
    std::vector<std::string> m_notes;
};

bool Restoration::run()
{
    // The copy is made beside the target first, as that takes time in which a host may save the project.
    const bool copied = Filesystem::copyFile(m_backup, m_staged.path(), true);
    if (copied)
        m_ownCopy = Filesystem::fileIdentity(m_staged.path());
    runHook(beforeRestoring());
    const Ending ending = copied                                                        ? putInPlace()
                          : Filesystem::fileIdentity(m_projectPath) != judgedIdentity() ? Ending::Changed
                                                                                        : Ending::ReadInstead;
    say(ending);
    return ending == Ending::Restored || ending == Ending::ReadInstead;
}

Restoration::Ending Restoration::putInPlace()
{
    return m_judged ? exchangeForJudged() : takePlaceOfMissing();
}

Restoration::Ending Restoration::takePlaceOfMissing()
{
    const Filesystem::AtomicMove moved = Filesystem::moveUnlessTaken(m_staged.path(), m_target);
    if (moved.unsupported())
        return takePlaceOfMissingAfterCheck();
    if (moved.done())
        return Ending::Restored;
    // A link that leads nowhere takes the name, and the project is still missing: the link gives way to the backup,
    // after the earlier check.
    if (moved.error == EEXIST && Filesystem::presence(m_projectPath).missing())
        return takePlaceOfMissingAfterCheck();
    return moved.error == EEXIST ? Ending::Changed : Ending::ReadInstead;
}

/// The check comes right before the move: a file that appears in between is replaced.
Restoration::Ending Restoration::takePlaceOfMissingAfterCheck()
{
    if (!Filesystem::presence(m_projectPath).missing())
        return Ending::Changed;
    return Filesystem::rename(m_staged.path(), m_target) ? Ending::Restored : Ending::ReadInstead;
}

/// The backup's copy and the project file change places in one step; what came out is judged after that step, so that
/// a save before it is found there, and a save after it takes the place of the copy.
Restoration::Ending Restoration::exchangeForJudged()
{
    const Filesystem::AtomicMove swapped = Filesystem::exchange(m_staged.path(), m_target);
    if (swapped.unsupported())
        return moveAsideForJudged();
    if (!swapped.done())
        return Ending::ReadInstead;
    runHook(afterTakingOut());
    switch (isJudged(m_staged.path())) {
    case Proof::Same:
        // A damaged file that cannot be kept under its name goes back, and the project stays as it was.
        return keepDamaged(m_staged) ? Ending::Restored : swapBack(Ending::ReadInstead);
    case Proof::Other:
        return swapBack(Ending::Changed);
    case Proof::Unknown:
        break;
    }
    return swapBack(Ending::NotCompared);
}

/// Where the file system cannot exchange: the earlier check, then the project file is moved aside, proved and kept as
/// the damaged file, and only then does the backup's copy take the empty place.
Restoration::Ending Restoration::moveAsideForJudged()
{
    if (Filesystem::fileIdentity(m_projectPath) != judgedIdentity())
        return Ending::Changed;
    StagedFile takenOut(m_target);
    if (!Filesystem::rename(m_target, takenOut.path()))
        return Ending::ReadInstead;
    runHook(afterTakingOut());
    if (const Proof proof = isJudged(takenOut.path()); proof != Proof::Same)
        return moveBack(takenOut, proof == Proof::Other ? Ending::Changed : Ending::NotCompared);
    if (!keepDamaged(takenOut))
        return moveBack(takenOut, Ending::ReadInstead);
    const Filesystem::AtomicMove placed = moveUnlessTakenAfterLook(m_staged.path(), m_target);
    if (placed.done())
        return Ending::Restored;
    // A save took the empty place: it stays, and so does the damaged file.
    if (placed.error == EEXIST)
        return Ending::Changed;
    // The damaged file goes back, and its note with it.
    if (moveUnlessTakenAfterLook(m_damaged, m_target).done())
        m_notes.pop_back();
    return Ending::ReadInstead;
}

/// The judged file itself becomes the damaged file, so that what is still written into it through a descriptor stays.
/// False when it cannot be moved there, with a note of why.
bool Restoration::keepDamaged(StagedFile& takenOut)
{
    const DamagedName name = keepAsDamaged(m_projectPath, takenOut.path());
    if (!name.taken) {
        m_notes.push_back(withSystemReason("the damaged file cannot be moved to " + wideToUtf8(name.path), name.error));
        return false;
    }
    takenOut.keep();
    m_damaged = name.path;
    m_notes.push_back("the damaged file is kept as " + wideToUtf8(name.path));
    return true;
}

/// What the swap back brings out of the project's place is the backup's copy, or a save that took its place since.
Restoration::Ending Restoration::swapBack(Ending ending)
{
    if (const Filesystem::AtomicMove back = Filesystem::exchange(m_staged.path(), m_target); !back.done()) {
        m_error = back.error;
        keep(m_staged, "what stood in its place");
        return Ending::NotPutBack;
    }
    switch (isOwnCopy(m_staged.path())) {
    case Proof::Same:
        return ending;
    case Proof::Other:
        // A later save: it takes the place again, so that the place holds the latest one.
        keep(m_staged, Filesystem::exchange(m_staged.path(), m_target).done()
                           ? "what stood in its place before that save"
                           : "a later save");
        return Ending::Changed;
    case Proof::Unknown:
        break;
    }
    keep(m_staged, "what came out of its place when it was put back");
    return ending;
}

/// What was taken out goes back to the empty place, unless a save has taken it since.
Restoration::Ending Restoration::moveBack(StagedFile& takenOut, Ending ending)
{
    const Filesystem::AtomicMove back = moveUnlessTakenAfterLook(takenOut.path(), m_target);
    if (back.done()) {
        takenOut.keep();
        return ending;
    }
    keep(takenOut, "what was taken out of its place");
    return back.error == EEXIST ? Ending::Changed : ending;
}

/// Whether `takenOut` is the very file that was judged, as it was: its identity but for the rename, and its bytes.
Proof Restoration::isJudged(const std::wstring& takenOut)
{
    Filesystem::FileIdentity identity;
    if (const Filesystem::Presence found = Filesystem::fileIdentity(takenOut, identity); !found.present()) {
        m_error = found.error;
        return Proof::Unknown;
    }
    if (!identity.sameApartFromRenaming(m_judged->identity))
        return Proof::Other;
    errno = 0;
    const Proof proof = proofOf(Filesystem::sameBytes(takenOut, m_judged->copy));
    m_error = errno;
    return proof;
}

/// Whether `cameOut` is the backup's copy that was put in the project's place: the same file, with the backup's bytes.
Proof Restoration::isOwnCopy(const std::wstring& cameOut) const
{
    Filesystem::FileIdentity identity;
    if (!m_ownCopy || !Filesystem::fileIdentity(cameOut, identity).present())
        return Proof::Unknown;
    if (identity.device != m_ownCopy->device || identity.inode != m_ownCopy->inode)
        return Proof::Other;
    return proofOf(Filesystem::sameBytes(cameOut, m_backup));
}

std::optional<Filesystem::FileIdentity> Restoration::judgedIdentity() const
{
    return m_judged ? std::optional(m_judged->identity) : std::nullopt;
}

/// Leaves `file` where it is, for a save or a damaged file must not be lost, and says where.
void Restoration::keep(StagedFile& file, const std::string& what)
{
    file.keep();
    m_notes.push_back(what + " is kept as " + wideToUtf8(file.path()));
}

void Restoration::say(Ending ending) const
{
    const std::string backup = wideToUtf8(m_backup);
    std::string said;
    switch (ending) {
    case Ending::Restored:
        said = "restored from " + backup;
        break;
    case Ending::ReadInstead:
        said = "cannot be replaced; read instead from " + backup;
        break;
    case Ending::Changed:
        said = "has changed since it was found missing or damaged, and is not restored from " + backup;
        break;
    case Ending::NotCompared:
        said = withSystemReason("is not restored from " + backup +
                                    ", as what was taken out of its place cannot be compared with what was judged",
                                m_error);
        break;
    case Ending::NotPutBack:
        said = withSystemReason("is replaced by " + backup + " and cannot be put back", m_error);
        break;
    }
    for (const std::string& note : m_notes)
        said += "; " + note;
    if (ending == Ending::Changed || ending == Ending::NotCompared)
        said += "; open it again";
    logFileProblem(m_projectPath, said);
}

} // namespace

bool restoreProject(const std::wstring& projectPath, const std::wstring& backup, const JudgedFile* judged)
{
    return Restoration(projectPath, backup, judged).run();
}

void Testing::runBeforeRestoring(std::function<void()> hook)
{
    beforeRestoring() = std::move(hook);
}

void Testing::runAfterTakingOut(std::function<void()> hook)
{
    afterTakingOut() = std::move(hook);
}

void Testing::failKeepingDamaged(int error)
{
    keepingDamagedFails = error;
}

} // namespace Varnholt::Stratavox::Project
