#include <nbexport/foundation/files/HeldFolder.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/Filesystem.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/NativeRemoval.h>
#include <nbexport/foundation/text/SystemReason.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

/// A shared folder may be a link that the user made to another disk; a held folder is never one.
constexpr int kSharedFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr int kHeldFlags = kSharedFlags | O_NOFOLLOW;
constexpr mode_t kMarkMode = 0644;
constexpr mode_t kFolderMode = 0777;
/// The shared folder goes away between its making and its lock only when the last job in it ends at that moment.
constexpr int kAttempts = 16;
constexpr std::string_view kUnique = "XXXXXX";

/// Gives the lock up before the descriptor: a close that fails may leave the descriptor open, and with it a lock that
/// this very job would then wait for when it takes the folder's lock again.
void unlockAndClose(int descriptor) noexcept
{
    if (descriptor < 0)
        return;
    ::flock(descriptor, LOCK_UN);
    ::close(descriptor);
}

/// An open folder, and the lock on it once taken; both end with it.
class OpenFolder
{
public:
    OpenFolder(const char* path, int flags) : m_descriptor(::open(path, flags)) {}
    /// Takes over a descriptor that `release` gave.
    explicit OpenFolder(int descriptor) : m_descriptor(descriptor) {}
    ~OpenFolder() { unlockAndClose(m_descriptor); }
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    int descriptor() const { return m_descriptor; }
    /// Waits for the lock. False where the file system has none.
    bool lock() const { return ::flock(m_descriptor, LOCK_EX) == 0; }
    /// False when another holds it, or where the file system has no locks.
    bool lockUnlessHeld() const { return ::flock(m_descriptor, LOCK_EX | LOCK_NB) == 0; }
    void unlock() const { ::flock(m_descriptor, LOCK_UN); }
    /// Whether the folder was removed since it was opened.
    bool removed() const
    {
        struct stat status = {};
        return ::fstat(m_descriptor, &status) == 0 && status.st_nlink == 0;
    }
    int release() { return std::exchange(m_descriptor, -1); }

private:
    int m_descriptor;
};

bool mark(int folder) noexcept
{
    const int file =
        ::openat(folder, HeldFolder::kMadeForJobs.data(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kMarkMode);
    if (file < 0)
        return false;
    ::close(file);
    return true;
}

bool isOfKind(const std::wstring& name, std::wstring_view kind)
{
    return name.size() == kind.size() + kUnique.size() && name.starts_with(kind);
}

} // namespace

HeldFolder::HeldFolder(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile)
    : m_shared(Filesystem::toNative(shared).string())
{
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (tryToMake(shared, kind, ownFile))
            return;
    }
    m_error = ENOENT;
}

HeldFolder::~HeldFolder()
{
    if (m_lock < 0)
        return;
    Filesystem::removeOwnFolderNative(m_native.c_str());
    unlockAndClose(m_lock);
    leaveShared();
}

bool HeldFolder::tryToMake(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile)
{
    // Spelt before anything changes: from here on, until the sweep, nothing needs memory.
    std::string pattern = m_shared + "/" + std::string(kind.begin(), kind.end()) + std::string(kUnique);
    const bool missing = ::mkdir(m_shared.c_str(), kFolderMode) == 0;
    if (!missing && errno != EEXIST) {
        m_error = errno;
        return true;
    }
    OpenFolder folder(m_shared.c_str(), kSharedFlags);
    if (!folder.isOpen()) {
        m_error = errno;
        return errno != ENOENT;
    }
    // While it is held, no job makes or removes a folder in it, nor the folder itself.
    const bool locked = folder.lock();
    if (folder.removed())
        return false;
    if (missing)
        mark(folder.descriptor());

    bool made = false;
    try {
        // Without locks, every folder would look unheld.
        if (locked)
            sweep(shared, kind, ownFile);
        made = ::mkdtemp(pattern.data()) != nullptr;
        if (!made) {
            m_error = errno;
            removeIfLeftEmpty(folder.descriptor());
            return m_error != ENOENT;
        }
        OpenFolder held(pattern.c_str(), kHeldFlags);
        if (!held.isOpen()) {
            m_error = errno;
            Filesystem::removeOwnFolderNative(pattern.c_str());
            removeIfLeftEmpty(folder.descriptor());
            return true;
        }
        held.lock();
        m_path = Filesystem::fromNative(pattern);
        m_native = std::move(pattern);
        m_lock = held.release();
        // Kept open for the end, which then needs no descriptor that the system could refuse.
        folder.unlock();
        m_sharedFolder = folder.release();
        m_error = 0;
        return true;
    } catch (...) {
        // Nothing of this job's is in it yet.
        if (made)
            Filesystem::removeOwnFolderNative(pattern.c_str());
        removeIfLeftEmpty(folder.descriptor());
        throw;
    }
}

void HeldFolder::sweep(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile) const
{
    const std::optional<std::vector<std::wstring>> entries = Filesystem::listed(shared);
    if (!entries) {
        logFileProblem(shared, withSystemReason("cannot be listed, so what an ended export left there stays", errno));
        return;
    }
    for (const std::wstring& entry : *entries) {
        if (!isOfKind(Filesystem::filename(entry), kind))
            continue;
        const std::string native = Filesystem::toNative(entry).string();
        const OpenFolder left(native.c_str(), kHeldFlags);
        // Held by a job that runs, or no folder of a job at all.
        if (!left.isOpen() || !left.lockUnlessHeld())
            continue;
        const std::optional<std::vector<std::wstring>> files = Filesystem::listed(entry);
        if (!files) {
            logFileProblem(entry,
                           withSystemReason("cannot be listed, so what an ended export left there stays", errno));
            continue;
        }
        for (const std::wstring& file : *files) {
            if (ownFile(Filesystem::filename(file)))
                Filesystem::removeOwn(file);
        }
        Filesystem::removeOwnFolderNative(native.c_str());
    }
}

void HeldFolder::leaveShared() const noexcept
{
    const OpenFolder folder(m_sharedFolder);
    folder.lock();
    if (!folder.removed())
        removeIfLeftEmpty(folder.descriptor());
}

void HeldFolder::removeIfLeftEmpty(int folder) const noexcept
{
    if (::unlinkat(folder, kMadeForJobs.data(), 0) != 0)
        return;
    // A folder that holds anything but the mark is still used, or holds what the user put there since.
    if (::rmdir(m_shared.c_str()) != 0)
        mark(folder);
}

} // namespace Varnholt::Stratavox
