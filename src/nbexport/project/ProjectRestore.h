#pragma once

#include <nbexport/foundation/files/FileIdentity.h>

#include <string>

namespace Varnholt::Stratavox::Project {

/// The file that stood at a project's path when it was read and found damaged, and the copy of its bytes that was
/// read: together they prove what a backup may take the place of.
struct JudgedFile
{
    Filesystem::FileIdentity identity;
    std::wstring copy;
};

/// Puts the sound backup at `backup` in the place of the project file at `projectPath`, which was found missing
/// (`judged` is null) or damaged, and logs one line about the project that says how it ended and where each file that
/// left the project's place is kept. True when the backup's document may be used: the backup took the place, or the
/// place cannot be changed and the project stays as it was. False when the project changed in the meantime, or cannot
/// be proved unchanged: the line then asks to open it again.
///
/// Another program may save the project at any moment of this, and no save is lost. The backup takes the place in one
/// step, and only then is what came out compared with what was judged. The judged file itself, not a copy of it,
/// becomes `<name>.nbp.damaged` in the support folder (or `.damaged2`, and so on, by a move that never replaces), so
/// that what a program still writes into it through an open descriptor is kept there; when it cannot be moved there,
/// it goes back, and the project stays as it was; on a support folder of another file system, a copy proved to hold its
/// bytes takes that name, and then the file goes. Anything else that came out is put back, and what a save put in the
/// meantime stays at the path. Nothing that leaves the path is removed unless it is, byte for byte, the backup's copy
/// that this put there, or the damaged file once its copy is kept. Where the file system cannot exchange two files in
/// one step, the project file is checked first and then moved aside before the backup takes the place, so that the
/// path is empty for that moment; where it cannot move without the risk of replacing a save either, nothing is moved.
/// A link at the path is never replaced. Memory that runs out once the place has changed removes nothing, and the line
/// still says where each file is.
bool restoreProject(const std::wstring& projectPath, const std::wstring& backup, const JudgedFile* judged);

} // namespace Varnholt::Stratavox::Project
