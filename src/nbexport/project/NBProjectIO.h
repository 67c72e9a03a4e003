#pragma once

#include <nbexport/foundation/NBCode.h>

#include <memory>
#include <string>

namespace Varnholt::Stratavox {
class CnbpDocument;
}

namespace Varnholt::Stratavox::Project {

/// Opens a project file (.nbp), a zip archive around one XML document, by way of a temporary folder.
///
/// A sound file is only read. When the archive is missing or damaged, the backups `<name>.nbp.bk3`, `.bk2` and `.bk1`
/// in the support folder are tried in that order. The first one that parses replaces the project file, which is kept
/// in the support folder as `<name>.nbp.damaged`. A failure that is not the archive's own, such as too little space in
/// the temporary folder for what the archive announces, or too little memory, brings in no backup and changes nothing.
/// Missing is only what the system calls missing: a file or a backup that cannot be examined, or a backup whose
/// unpacked copy cannot be read, ends the attempt there. No save of another program is lost to a restore: a backup is
/// put in place in one step, and what it took the place of is then compared with what was found wanting. The damaged
/// file itself becomes the `.damaged` file, anything else is put back, and nothing that leaves the project's path is
/// removed unless it is the backup's own copy; the log names where each file is kept (ProjectRestore.h). A link at the
/// path is never replaced, and a folder or a device there is no project file.
/// One thread uses a container at a time.
class NBProjectIO
{
public:
    /// Touches nothing on disk.
    explicit NBProjectIO(const std::wstring& projectPath);
    ~NBProjectIO();
    NBProjectIO(const NBProjectIO&) = delete;
    NBProjectIO& operator=(const NBProjectIO&) = delete;

    /// `Success`, also when open already; `WrongFileType` for another extension; else `Failure`, with a log line.
    NBCode open();
    /// Drops the document and removes the temporary folder.
    void close();

    /// Null while closed.
    const CnbpDocument* getDocument() const;
    /// Whether the open document was not well-formed, and holds only what came before the error.
    bool isDocumentTruncated() const;
    /// Where the archive's entries lie; empty while closed.
    std::wstring getTempFolder() const;

private:
    class Impl;

    std::unique_ptr<Impl> m_impl;
};

} // namespace Varnholt::Stratavox::Project
