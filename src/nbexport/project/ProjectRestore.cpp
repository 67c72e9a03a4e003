#include <nbexport/project/NBProjectIOTesting.h>
#include <nbexport/project/ProjectRestore.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/AtomicMove.h>
#include <nbexport/foundation/files/CopyUnlessTaken.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/Presence.h>
#include <nbexport/foundation/files/SameBytes.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>
#include <nbexport/project/container/ProjectPaths.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <vector>

// What a restore does with each file that comes out of the project's place, by what a look at it proved:
//
// clang-format off
// | came out         | proved                           | done                            | said                      |
// |------------------|----------------------------------|---------------------------------|---------------------------|
// | by the exchange  | the judged file                  | it becomes the .damaged file;   | restored; kept as         |
// |                  |                                  | on another file system a copy   |                           |
// |                  |                                  | of it does, and then it goes    |                           |
// |                  | the judged file, but not movable | swapped back                    | read instead; why         |
// |                  | another file: a save             | swapped back                    | changed; open it again    |
// |                  | nothing: it cannot be compared   | swapped back                    | not restored; open again  |
// | by the swap back | the backup's copy, byte for byte | removed                         |                           |
// |                  | another file: a later save       | swapped in again; what comes    | changed; kept as          |
// |                  |                                  | out of that is kept             |                           |
// |                  | nothing: it cannot be compared   | kept                            | kept as                   |
// | (no swap back)   |                                  | what was taken out is kept      | not put back; kept as     |
// | (memory ran out) | what the exchange took out       | proved and kept once more       | restored; kept as         |
// |                  | anything not yet proved          | kept where it is                | where each file is; open  |
// |                  |                                  |                                 | it again unless restored  |
// | (nothing yet)    | a look at the path fails         | nothing is moved                | not restored; why; open   |
// |                  |                                  |                                 | it again                  |
// |                  | no move there can refuse a name  | nothing is moved                | read instead; why         |
// |                  | a link that leads nowhere        | nothing is moved                | read instead; why         |
// clang-format on
//
// Where the file system cannot exchange, the project file is checked, moved aside, proved and kept as the damaged file
// before the backup's copy takes the empty place by a move that replaces nothing; a move back stands for the swap
// back. Such a move is a rename that refuses a taken name, or where the file system has none, a second name and the
// loss of the first; where it has neither, nothing is moved, and the backup is only read. A project file that was
// missing takes nothing out: its place is taken unless a file, or a link that leads nowhere, is there, and a link is
// never replaced.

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

/// Where a damaged file went, or the name that it could not take and why.
struct DamagedName
{
    bool taken = false;
    /// Kept by a copy, since it could not be moved there.
    bool copied = false;
    /// Moved by a second name, but the first one could not be removed, for `error`.
    bool fromStays = false;
    std::wstring path;
    /// The path for the log and in the system's form, made before the file goes there.
    std::string text;
    std::string native;
    int error = 0;
};

/// The system's form of a path, for the steps that must not allocate once the project's place has changed.
std::string nativeOf(const std::wstring& path)
{
    return Filesystem::toNative(path).native();
}

/// Whether a move to a name failed for the place rather than the name: another file system, or one that cannot move
/// without the risk of replacing. A copy can still keep the file there.
bool needsCopy(const Filesystem::AtomicMove& moved)
{
    return moved.unsupported() || (!moved.done() && moved.error == EXDEV);
}

/// Moves, or else copies, the damaged file at `from` to the first free one of `<name>.nbp.damaged`, `.damaged2` and so
/// on in the support folder. A name that is taken, even by a file that appears while this runs, is passed over, never
/// replaced.
DamagedName keepAsDamaged(const std::wstring& projectPath, const std::wstring& from)
{
    const std::wstring first = supportFileOf(projectPath, L".damaged");
    for (int number = 1;; ++number) {
        DamagedName name;
        name.path = number == 1 ? first : first + std::to_wstring(number);
        name.text = wideToUtf8(name.path);
        name.native = nativeOf(name.path);
        const int refusal = keepingDamagedFails;
        const Filesystem::AtomicMove moved =
            refusal != 0 ? Filesystem::AtomicMove{.outcome = Filesystem::AtomicMove::Outcome::Failed, .error = refusal}
                         : Filesystem::moveUnlessTaken(from, name.path);
        name.taken = moved.done();
        name.fromStays = moved.fromStays;
        name.error = moved.error;
        if (needsCopy(moved)) {
            name.error = Filesystem::copyUnlessTaken(from, name.path);
            name.taken = name.copied = name.error == 0;
        }
        if (name.error != EEXIST || name.taken)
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
          m_staged(m_target),
          m_takenOut(m_target),
          m_projectText(wideToUtf8(projectPath)),
          m_backupText(wideToUtf8(backup)),
          m_stagedText(wideToUtf8(m_staged.path())),
          m_takenOutText(wideToUtf8(m_takenOut.path())),
          m_targetNative(nativeOf(m_target)),
          m_stagedNative(nativeOf(m_staged.path())),
          m_takenOutNative(nativeOf(m_takenOut.path()))
    {
        m_damagedText.reserve(PATH_MAX);
        m_damagedNative.reserve(PATH_MAX);
    }

    bool run();

private:
    /// How it ended, each with its own words in the log.
    enum class Ending
    {
        Restored,
        ReadInstead, ///< The project's place cannot be changed, and the project stays as it was.
        Changed,     ///< What is at the project's path is not what was judged, and stays.
        NotCompared, ///< What was taken out cannot be compared with what was judged, and is put back.
        NotExamined, ///< What stands at the project's path cannot be examined, and stays.
        NotPutBack,  ///< What was taken out is no proven judged file, and cannot be put back.
    };

    /// What the project's place holds, for an end when memory runs out.
    enum class Place
    {
        AsItWas,  ///< What was judged, or a save that took its place.
        Replaced, ///< The backup's copy, or a save since.
        Empty,    ///< Nothing, or a save since.
    };

    /// Where a file that came out of the project's place is now, in both forms.
    struct Whereabouts
    {
        const std::string* text = nullptr;
        const std::string* native = nullptr;
    };

    Ending putInPlace();
    Ending takePlaceOfMissing();
    Ending exchangeForJudged();
    Ending moveAsideForJudged();
    bool canMoveUnlessTaken();
    bool keepDamaged(StagedFile& takenOut);
    void dropCopiedDamaged(StagedFile& takenOut);
    void putBackCopiedDamaged(StagedFile& takenOut);
    Ending swapBack(Ending ending);
    Ending moveBack(StagedFile& takenOut, Ending ending);
    Ending unchangedOr(Ending ending);
    Proof isJudged(const std::wstring& takenOut);
    Proof isOwnCopy(const std::wstring& cameOut) const;
    std::optional<Filesystem::FileIdentity> judgedIdentity() const;
    void keep(StagedFile& file, const std::string& what);
    void say(Ending ending) const;
    bool finishWithLessMemory() noexcept;
    bool endWithoutMemory() noexcept;

    const std::wstring& m_projectPath;
    const std::wstring& m_backup;
    const JudgedFile* m_judged;
    /// Behind a link, it is the file that is replaced.
    std::wstring m_target;
    /// The backup's copy, beside the target. After an exchange, what was taken out of the project's place.
    StagedFile m_staged;
    /// Where the file system cannot exchange, where the project file goes aside.
    StagedFile m_takenOut;
    /// The copy's own identity, which tells it from any save that takes its place.
    std::optional<Filesystem::FileIdentity> m_ownCopy;
    /// The system's reason why the project's place cannot be changed, or what was taken out cannot be compared or
    /// put back.
    int m_error = 0;
    /// Where the damaged file is kept, once it is.
    std::wstring m_damaged;
    /// What became of each file that left the project's place, for the log.
    std::vector<std::string> m_notes;

    /// The damaged file is kept by a copy, and the file itself has not gone yet.
    bool m_copiedDamaged = false;
    /// Whether anything has left or entered the project's place.
    bool m_changed = false;

    // Made before anything changes, so that an end for want of memory can still say where each file is.
    Place m_place = Place::AsItWas;
    /// What came out of the place, or none; and whether nothing unproved came out: the judged file is kept as the
    /// damaged file, or nothing was there.
    Whereabouts m_cameOut;
    bool m_judgedKept = false;
    std::string m_projectText;
    std::string m_backupText;
    std::string m_stagedText;
    std::string m_takenOutText;
    std::string m_targetNative;
    std::string m_stagedNative;
    std::string m_takenOutNative;
    /// The damaged file's name once it is kept there; their room is set aside beforehand.
    std::string m_damagedText;
    std::string m_damagedNative;
};

bool Restoration::run()
{
    // The copy is made beside the target first, as that takes time in which a host may save the project.
    m_error = Filesystem::copyUnlessTaken(m_backup, m_staged.path());
    const bool copied = m_error == 0;
    if (copied)
        m_ownCopy = Filesystem::fileIdentity(m_staged.path());
    runHook(beforeRestoring());
    try {
        const Ending ending = copied ? putInPlace() : unchangedOr(Ending::ReadInstead);
        say(ending);
        return ending == Ending::Restored || ending == Ending::ReadInstead;
    } catch (const std::bad_alloc&) {
        // Nothing changed yet: running out says nothing of the project, and the load says so.
        if (!m_changed)
            throw;
    }
    return finishWithLessMemory();
}

/// Memory ran out after the backup took the place, before what came out was proved and kept. That is tried once more,
/// since memory may be back; else nothing more is done.
bool Restoration::finishWithLessMemory() noexcept
{
    try {
        if (m_place == Place::Replaced && !m_judgedKept && m_cameOut.text == &m_stagedText &&
            isJudged(m_staged.path()) == Proof::Same && keepDamaged(m_staged)) {
            dropCopiedDamaged(m_staged);
            say(Ending::Restored);
            return true;
        }
    } catch (const std::bad_alloc&) {
        // What is known so far is told below.
    }
    return endWithoutMemory();
}

Restoration::Ending Restoration::putInPlace()
{
    return m_judged ? exchangeForJudged() : takePlaceOfMissing();
}

Restoration::Ending Restoration::takePlaceOfMissing()
{
    // A second name of the copy that stays is removed, or named, with the staged file.
    const Filesystem::AtomicMove moved = Filesystem::moveUnlessTaken(m_staged.path(), m_target);
    if (moved.done()) {
        m_changed = true;
        m_place = Place::Replaced;
        m_judgedKept = true;
        return Ending::Restored;
    }
    m_error = moved.error;
    if (moved.unsupported()) {
        m_notes.push_back("the file system can move no file there without the risk of replacing a save");
        return Ending::ReadInstead;
    }
    if (moved.error != EEXIST)
        return Ending::ReadInstead;
    // A link that leads nowhere, as to a share that is not mounted, is never replaced: the share may come back.
    if (Filesystem::presence(m_projectPath).missing()) {
        m_error = 0;
        m_notes.push_back("a link that leads nowhere stands at its path, and is not replaced");
        return Ending::ReadInstead;
    }
    return Ending::Changed;
}

/// The backup's copy and the project file change places in one step; what came out is judged after that step, so that
/// a save before it is found there, and a save after it takes the place of the copy.
Restoration::Ending Restoration::exchangeForJudged()
{
    const Filesystem::AtomicMove swapped = Filesystem::exchange(m_staged.path(), m_target);
    if (swapped.unsupported())
        return moveAsideForJudged();
    if (!swapped.done()) {
        m_error = swapped.error;
        return Ending::ReadInstead;
    }
    // What came out is no copy of ours until proved: it must not go with the staged file, whatever happens next.
    m_staged.keep();
    m_changed = true;
    m_place = Place::Replaced;
    m_cameOut = {&m_stagedText, &m_stagedNative};
    runHook(afterTakingOut());
    switch (isJudged(m_staged.path())) {
    case Proof::Same:
        // A damaged file that cannot be kept under its name goes back, and the project stays as it was.
        if (!keepDamaged(m_staged))
            return swapBack(Ending::ReadInstead);
        dropCopiedDamaged(m_staged);
        return Ending::Restored;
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
    if (const Ending unchanged = unchangedOr(Ending::Restored); unchanged != Ending::Restored)
        return unchanged;
    // Once the place is empty, only a move that never replaces may fill it again.
    if (!canMoveUnlessTaken())
        return Ending::ReadInstead;
    // The taken-out name is new, and only this knows it.
    if (!Filesystem::rename(m_target, m_takenOut.path())) {
        m_error = errno;
        return Ending::ReadInstead;
    }
    m_takenOut.keep();
    m_changed = true;
    m_place = Place::Empty;
    m_cameOut = {&m_takenOutText, &m_takenOutNative};
    runHook(afterTakingOut());
    if (const Proof proof = isJudged(m_takenOut.path()); proof != Proof::Same)
        return moveBack(m_takenOut, proof == Proof::Other ? Ending::Changed : Ending::NotCompared);
    if (!keepDamaged(m_takenOut))
        return moveBack(m_takenOut, Ending::ReadInstead);
    const Filesystem::AtomicMove placed = Filesystem::moveUnlessTaken(m_staged.path(), m_target);
    if (placed.done()) {
        m_place = Place::Replaced;
        dropCopiedDamaged(m_takenOut);
        return Ending::Restored;
    }
    // A save took the empty place: it stays, and so does the damaged file.
    if (placed.error == EEXIST) {
        m_place = Place::AsItWas;
        dropCopiedDamaged(m_takenOut);
        return Ending::Changed;
    }
    m_error = placed.error;
    if (m_copiedDamaged) {
        putBackCopiedDamaged(m_takenOut);
        return Ending::ReadInstead;
    }
    // The damaged file goes back, and its note with it.
    if (Filesystem::moveUnlessTaken(m_damaged, m_target).done()) {
        m_place = Place::AsItWas;
        m_cameOut = {};
        m_notes.pop_back();
    }
    return Ending::ReadInstead;
}

/// Whether a move that never replaces can be made beside the target, tried on the backup's copy, which is ours.
bool Restoration::canMoveUnlessTaken()
{
    const StagedFile probe(m_target);
    const Filesystem::AtomicMove there = Filesystem::moveUnlessTaken(m_staged.path(), probe.path());
    if (!there.done()) {
        m_error = there.error;
        if (there.unsupported())
            m_notes.push_back("the file system can move no file there without the risk of replacing a save");
        return false;
    }
    const Filesystem::AtomicMove back = Filesystem::moveUnlessTaken(probe.path(), m_staged.path());
    m_error = back.error;
    return back.done();
}

/// The judged file itself becomes the damaged file, so that what is still written into it through a descriptor stays.
/// Where it cannot be moved there, a copy proved to hold its bytes does, and the file itself stays where it is until
/// `dropCopiedDamaged`. False when it cannot be kept, with a note of why.
bool Restoration::keepDamaged(StagedFile& takenOut)
{
    DamagedName name = keepAsDamaged(m_projectPath, takenOut.path());
    if (!name.taken) {
        m_notes.push_back(withSystemReason("the damaged file cannot be moved to " + name.text, name.error));
        return false;
    }
    if (name.copied) {
        errno = 0;
        if (Filesystem::sameBytes(name.path, m_judged->copy) != true) {
            const int error = errno;
            Filesystem::removeOwn(name.path);
            m_notes.push_back(withSystemReason("the damaged file cannot be copied to " + name.text, error));
            return false;
        }
    }
    m_damagedText.assign(name.text);
    m_damagedNative.assign(name.native);
    if (name.copied) {
        m_copiedDamaged = true;
    } else {
        takenOut.keep();
        m_cameOut = {&m_damagedText, &m_damagedNative};
        if (name.fromStays)
            Filesystem::removeOwn(takenOut.path());
    }
    m_judgedKept = true;
    m_damaged = std::move(name.path);
    m_notes.push_back("the damaged file is kept as " + name.text);
    return true;
}

/// Once its copy is kept, the damaged file itself goes, unless it has changed since it was judged: then it stays too.
void Restoration::dropCopiedDamaged(StagedFile& takenOut)
{
    if (!m_copiedDamaged)
        return;
    m_copiedDamaged = false;
    if (isJudged(takenOut.path()) == Proof::Same) {
        Filesystem::removeOwn(takenOut.path());
        m_cameOut = {&m_damagedText, &m_damagedNative};
    } else {
        m_notes.push_back("what came out of its place is kept as " + wideToUtf8(takenOut.path()));
    }
}

/// The damaged file goes back to the empty place, and its copy, which is ours, goes.
void Restoration::putBackCopiedDamaged(StagedFile& takenOut)
{
    m_copiedDamaged = false;
    if (!Filesystem::moveUnlessTaken(takenOut.path(), m_target).done()) {
        m_notes.push_back("what was taken out of its place is kept as " + wideToUtf8(takenOut.path()));
        return;
    }
    m_place = Place::AsItWas;
    m_cameOut = {};
    if (Filesystem::sameBytes(m_damaged, m_judged->copy) == true && Filesystem::removeOwn(m_damaged))
        m_notes.pop_back();
}

/// What the swap back brings out of the project's place is the backup's copy, or a save that took its place since.
Restoration::Ending Restoration::swapBack(Ending ending)
{
    if (const Filesystem::AtomicMove back = Filesystem::exchange(m_staged.path(), m_target); !back.done()) {
        m_error = back.error;
        keep(m_staged, "what stood in its place");
        return Ending::NotPutBack;
    }
    m_place = Place::AsItWas;
    switch (isOwnCopy(m_staged.path())) {
    case Proof::Same:
        Filesystem::removeOwn(m_staged.path());
        m_cameOut = {};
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
    const Filesystem::AtomicMove back = Filesystem::moveUnlessTaken(takenOut.path(), m_target);
    if (back.done()) {
        m_place = Place::AsItWas;
        m_cameOut = {};
        if (back.fromStays)
            Filesystem::removeOwn(takenOut.path());
        return ending;
    }
    keep(takenOut, "what was taken out of its place");
    return back.error == EEXIST ? Ending::Changed : ending;
}

/// `ending` when the project's path still holds what was judged, or nothing if nothing was judged; a look that fails
/// proves nothing either way.
Restoration::Ending Restoration::unchangedOr(Ending ending)
{
    Filesystem::FileIdentity identity;
    const Filesystem::Presence found = Filesystem::fileIdentity(m_projectPath, identity);
    if (found.unknown()) {
        m_error = found.error;
        return Ending::NotExamined;
    }
    const std::optional<Filesystem::FileIdentity> judged = judgedIdentity();
    const bool unchanged = found.present() ? judged && *judged == identity : !judged;
    return unchanged ? ending : Ending::Changed;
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
    std::string said;
    switch (ending) {
    case Ending::Restored:
        said = "restored from " + m_backupText;
        break;
    case Ending::ReadInstead:
        said = withSystemReason("cannot be replaced; read instead from " + m_backupText, m_error);
        break;
    case Ending::Changed:
        said = "has changed since it was found missing or damaged, and is not restored from " + m_backupText;
        break;
    case Ending::NotCompared:
        said = withSystemReason("is not restored from " + m_backupText +
                                    ", as what was taken out of its place cannot be compared with what was judged",
                                m_error);
        break;
    case Ending::NotExamined:
        said = withSystemReason(
            "is not restored from " + m_backupText + ", as what stands at its path cannot be examined", m_error);
        break;
    case Ending::NotPutBack:
        said = withSystemReason("is replaced by " + m_backupText + " and cannot be put back", m_error);
        break;
    }
    for (const std::string& note : m_notes)
        said += "; " + note;
    if (ending == Ending::Changed || ending == Ending::NotCompared || ending == Ending::NotExamined)
        said += "; open it again";
    logFileProblem(m_projectPath, said);
}

/// Memory ran out after the project's place had changed. Nothing more is proved or removed; only a file that came out
/// of an empty place is put back. The line, made on the stack from texts made beforehand, says where each file is.
/// True when the backup took the place and the damaged file is kept.
bool Restoration::endWithoutMemory() noexcept
{
    if (m_place == Place::Empty && m_cameOut.native != nullptr &&
        Filesystem::moveUnlessTakenNative(m_cameOut.native->c_str(), m_targetNative.c_str()).done()) {
        m_place = Place::AsItWas;
        m_cameOut = {};
    }
    const char* project = m_projectText.c_str();
    const char* backup = m_backupText.c_str();
    const char* cameOut = m_cameOut.text != nullptr ? m_cameOut.text->c_str() : "";
    const bool restored = m_place == Place::Replaced && m_judgedKept;
    std::array<char, 4 * PATH_MAX> line{};
    int length = 0;
    if (restored && m_cameOut.text == nullptr) {
        length = std::snprintf(line.data(), line.size(), "%s: restored from %s", project, backup);
    } else if (restored) {
        length = std::snprintf(line.data(), line.size(), "%s: restored from %s; the damaged file is kept as %s",
                               project, backup, cameOut);
    } else if (m_place == Place::Replaced) {
        length = std::snprintf(line.data(), line.size(),
                               "%s: is replaced by %s, but memory ran out before what came out of its place could be "
                               "compared with what was judged; it is kept as %s; open it again",
                               project, backup, cameOut);
    } else if (m_cameOut.text != nullptr) {
        length = std::snprintf(line.data(), line.size(),
                               "%s: is not restored from %s, as memory ran out; what came out of its place is kept "
                               "as %s; open it again",
                               project, backup, cameOut);
    } else {
        length = std::snprintf(line.data(), line.size(),
                               "%s: is not restored from %s, as memory ran out; open it again", project, backup);
    }
    if (length > 0) {
        try {
            NBLog::getLogFile()->addMessage(
                std::string_view(line.data(), std::min<std::size_t>(length, line.size() - 1)), false);
        } catch (...) {
            // The host's sink ran out as well; what could be kept is kept all the same.
        }
    }
    return restored;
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
