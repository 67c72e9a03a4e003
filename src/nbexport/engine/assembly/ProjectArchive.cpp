#include <nbexport/engine/assembly/ProjectArchive.h>

#include <nbexport/foundation/NBLog.h>
#include <nbexport/foundation/files/NativePath.h>
#include <nbexport/foundation/files/StagedFile.h>
#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/projectfile/elements/RootElements.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>

#include <minizip/zip.h>

#include <cerrno>
#include <utility>

namespace Varnholt::Stratavox::Import {
namespace {

constexpr const char* kDocumentName = "project.xml";
/// 1 January 1980, the earliest date a zip entry can bear: the same tree always gives the same bytes.
constexpr uLong kEntryDate = 0x00210000;

bool writeEntry(zipFile archive, const std::string& document)
{
    zip_fileinfo info{};
    info.dosDate = kEntryDate;
    return std::in_range<unsigned>(document.size()) &&
           zipOpenNewFileInZip(archive, kDocumentName, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                               Z_DEFAULT_COMPRESSION) == ZIP_OK &&
           zipWriteInFileInZip(archive, document.data(), static_cast<unsigned>(document.size())) == ZIP_OK &&
           zipCloseFileInZip(archive) == ZIP_OK;
}

/// The standard file functions, which keep the system's reason for the first of them that fails: the archive goes on
/// after a failure, such as one to tell where it stands, and a later call would leave a reason of its own in `errno`.
/// The archive does not always notice such a failure itself: a position that cannot be told becomes an offset in its
/// directory, which is then wrong.
class FirstFailure
{
public:
    FirstFailure()
    {
        fill_fopen64_filefunc(&m_standard);
        m_functions = {&FirstFailure::open, &FirstFailure::read,  &FirstFailure::write,     &FirstFailure::tell,
                       &FirstFailure::seek, &FirstFailure::close, &FirstFailure::testError, this};
    }
    FirstFailure(const FirstFailure&) = delete;
    FirstFailure& operator=(const FirstFailure&) = delete;

    zlib_filefunc64_def* functions() { return &m_functions; }
    /// Whether any call failed, so that what was written cannot be trusted.
    bool failed() const { return m_failed; }
    /// The `errno` of the first call that failed; 0 when none did, or the system gave no reason.
    int error() const { return m_error; }

private:
    static FirstFailure& of(voidpf opaque) { return *static_cast<FirstFailure*>(opaque); }

    template <class Result>
    Result noted(Result result, bool failed)
    {
        if (failed && m_error == 0)
            m_error = errno;
        m_failed = m_failed || failed;
        return result;
    }

    static voidpf open(voidpf opaque, const void* name, int mode)
    {
        FirstFailure& self = of(opaque);
        voidpf file = self.m_standard.zopen64_file(self.m_standard.opaque, name, mode);
        return self.noted(file, file == nullptr);
    }
    static uLong read(voidpf opaque, voidpf file, void* target, uLong size)
    {
        FirstFailure& self = of(opaque);
        const uLong count = self.m_standard.zread_file(self.m_standard.opaque, file, target, size);
        return self.noted(count, count != size);
    }
    static uLong write(voidpf opaque, voidpf file, const void* bytes, uLong size)
    {
        FirstFailure& self = of(opaque);
        const uLong count = self.m_standard.zwrite_file(self.m_standard.opaque, file, bytes, size);
        return self.noted(count, count != size);
    }
    static ZPOS64_T tell(voidpf opaque, voidpf file)
    {
        FirstFailure& self = of(opaque);
        const ZPOS64_T position = self.m_standard.ztell64_file(self.m_standard.opaque, file);
        return self.noted(position, position == static_cast<ZPOS64_T>(-1));
    }
    static long seek(voidpf opaque, voidpf file, ZPOS64_T offset, int origin)
    {
        FirstFailure& self = of(opaque);
        const long result = self.m_standard.zseek64_file(self.m_standard.opaque, file, offset, origin);
        return self.noted(result, result != 0);
    }
    static int close(voidpf opaque, voidpf file)
    {
        FirstFailure& self = of(opaque);
        const int result = self.m_standard.zclose_file(self.m_standard.opaque, file);
        return self.noted(result, result != 0);
    }
    static int testError(voidpf opaque, voidpf file)
    {
        FirstFailure& self = of(opaque);
        return self.m_standard.zerror_file(self.m_standard.opaque, file);
    }

    zlib_filefunc64_def m_standard{};
    zlib_filefunc64_def m_functions{};
    bool m_failed = false;
    int m_error = 0;
};

/// Sets `error` to the errno of the first call that failed, or to 0 when the system did not fail.
bool writeZip(const std::wstring& path, const std::string& document, int& error)
{
    FirstFailure calls;
    errno = 0;
    zipFile archive = zipOpen2_64(Filesystem::toNative(path).c_str(), APPEND_STATUS_CREATE, nullptr, calls.functions());
    if (archive == nullptr) {
        error = calls.error() != 0 ? calls.error() : errno;
        return false;
    }
    const bool written = writeEntry(archive, document);
    error = written ? 0 : errno;
    errno = 0;
    const bool closed = zipClose(archive, nullptr) == ZIP_OK;
    if (!closed && error == 0)
        error = errno;
    if (calls.failed())
        error = calls.error();
    return closed && written && !calls.failed();
}

} // namespace

bool writeProjectArchive(const CnbpVarnholt& root, const std::wstring& projectPath, const std::wstring& reportedPath)
{
    StagedFile staged(projectPath);
    int error = 0;
    const bool written = writeZip(staged.path(), toXml(root), error);
    if (written && staged.commit())
        return true;
    if (written)
        error = errno;
    logFileProblem(
        reportedPath.empty() ? projectPath : reportedPath,
        withSystemReason(written ? "the project file cannot be put in its place" : "the project file cannot be written",
                         error));
    return false;
}

} // namespace Varnholt::Stratavox::Import
