#pragma once

#include <functional>
#include <string>

/// For tests only; nothing in the library or a host calls this.
namespace Varnholt::Stratavox::Project::Testing {

/// While set, `hook` runs when a backup has been read and found sound, just before it takes the project file's place,
/// as if a host saved the project at that moment. An empty function removes it.
void runBeforeRestoring(std::function<void()> hook);

/// While set, `hook` runs right after what stood at the project file's path has been taken out of it, as if a host
/// saved the project or wrote beside it at that moment. An empty function removes it.
void runAfterTakingOut(std::function<void()> hook);

/// While not 0, moving what was found damaged to its `.damaged` name fails with this `errno` value, as on a failing
/// disk.
void failKeepingDamaged(int error);

/// The moments at which an unpacked archive is read in the temporary folder.
enum class UnpackedStep
{
    Listing, ///< Before its files are looked through for the document.
    Parsing, ///< Before the normalised document is parsed.
};

/// While set, `hook` runs with the temporary folder's path at each of these moments, for each archive that is read, as
/// if the folder were changed or failed then. An empty function removes it.
void runBeforeReadingUnpacked(std::function<void(UnpackedStep, const std::wstring&)> hook);

} // namespace Varnholt::Stratavox::Project::Testing
