#pragma once

#include <string>
#include <string_view>

namespace Varnholt::Stratavox {

/// A folder of one job's own inside a folder that jobs share, such as the "temp" beside an export. Its name is new, so
/// that no other job writes there, and it is locked for as long as this object lives, a lock that every job sees, in
/// this process or another. A job that starts removes what dead jobs of its kind left: folders of that kind that no
/// one holds, with the files in them that such a job makes. A folder that is held is never touched. Where the file
/// system has no locks, nothing of another job is removed, and a dead job's leftovers stay.
///
/// The shared folder is made when it is missing (its parent must be there), and removed by whichever job leaves it
/// empty, but only if a job made it: one that was there before is the user's. That it was made for jobs is marked in it
/// by an empty file, since the job that made it is not always the last to end.
///
/// The end needs no memory and throws nothing. One thread at a time for one object.
class HeldFolder
{
public:
    /// Tells by its name whether a file is one that a job of this kind makes.
    using OwnFile = bool (*)(std::wstring_view name);

    /// Makes the folder `kind` and six letters or digits in `shared`. Throws what a failed allocation throws, and
    /// then leaves nothing of its own. `kind` is ASCII.
    HeldFolder(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile);
    /// Removes the folder once it is empty: what stays in it has been named by those who could not remove it.
    ~HeldFolder();
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    /// Empty when the folder could not be made.
    const std::wstring& path() const { return m_path; }
    /// `path` in the system's form.
    const std::string& nativePath() const { return m_native; }
    /// The system's reason why the folder could not be made, an `errno` value; 0 when it was.
    int error() const { return m_error; }

    /// The name of the file that marks a shared folder as made for jobs.
    static constexpr std::string_view kMadeForJobs = ".made-for-exports";

private:
    /// One try; false when the shared folder went away meanwhile, as the last job in it ends.
    bool tryToMake(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile);
    void sweep(const std::wstring& shared, std::wstring_view kind, OwnFile ownFile) const;
    /// Removes the shared folder if a job made it and nothing is left in it.
    void leaveShared() const noexcept;
    /// The same, for the caller who holds the lock on the shared folder, open as `folder`.
    void removeIfLeftEmpty(int folder) const noexcept;

    std::string m_shared; ///< The system's form of the shared folder.
    std::wstring m_path;
    std::string m_native;
    int m_lock = -1;         ///< The open folder, which holds the lock.
    int m_sharedFolder = -1; ///< The shared folder, open while the job runs, and locked again at its end.
    int m_error = 0;
};

} // namespace Varnholt::Stratavox
