#pragma once

#include <nbexport/foundation/files/NBBufferedStream.h>

#include <cstddef>
#include <fstream>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace Varnholt::Stratavox::Export {

/// A temporary file could not be written, or read back in full. `what` names the file; `problem` says what went wrong
/// without it, for a message that names the file the user asked for instead.
class RecordFileError : public std::runtime_error
{
public:
    RecordFileError(const std::wstring& path, const std::string& problem);

    const std::string& problem() const { return m_problem; }

private:
    std::string m_problem;
};

/// Writes the parts to `stream` one after the other and closes it. None when all of it was written; otherwise why not,
/// with the system's reason for the first call that failed.
std::optional<std::string> writeAndClose(std::ofstream& stream, std::span<const std::span<const std::byte>> parts);

/// A temporary file of raw records without a header. It exists from the first `append` until this object goes, and is
/// open only during a call, so that there can be more of them than the system has file handles. When it cannot be
/// removed then, the log names it with the system's reason.
class RecordFile
{
public:
    explicit RecordFile(std::wstring path) : m_path(std::move(path)) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    const std::wstring& path() const { return m_path; }

    /// The first call replaces a stale file of this name. Throws `RecordFileError`.
    void append(std::span<const std::byte> records) { append(std::span(&records, 1)); }
    /// Appends the parts one after the other.
    void append(std::span<const std::span<const std::byte>> parts);

private:
    std::wstring m_path;
    bool m_firstWrite = true;
};

/// Reads a `RecordFile` from its start.
class RecordReader
{
public:
    explicit RecordReader(const std::wstring& path) : m_path(path), m_stream(path) {}

    /// Fills all of `records` or throws `RecordFileError`.
    template <class Record>
    void read(std::span<Record> records)
    {
        readBytes(std::as_writable_bytes(records));
    }

private:
    void readBytes(std::span<std::byte> bytes);

    std::wstring m_path;
    IO::NBBufferedStream<std::ifstream> m_stream;
};

/// An object's address in hexadecimal: a part of a file name that no other living object would choose.
std::wstring identityOf(const void* object);

} // namespace Varnholt::Stratavox::Export
