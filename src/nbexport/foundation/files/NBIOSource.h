#pragma once

#include <ios>

namespace Varnholt::Stratavox::IO {

/// Bytes that can be read from any position. As with a stream, nothing throws, and a failure lasts: ask `fail` before
/// trusting what was read. For one thread at a time.
class NBIOSource
{
public:
    NBIOSource() = default;
    NBIOSource(const NBIOSource&) = delete;
    NBIOSource& operator=(const NBIOSource&) = delete;
    virtual ~NBIOSource() = default;

    virtual std::streampos tell() const = 0;
    /// Fails for a position beyond the end.
    virtual void seek(const std::streampos& position) = 0;
    /// Fails unless there are `count` more bytes.
    virtual void read(char* target, std::streamsize count) = 0;
    virtual bool fail() const = 0;
    /// After a failed read, the system's reason, an `errno` value, when the system could not read the bytes; 0 when
    /// there were too few of them, which is the file's fault.
    virtual int readError() const { return 0; }
    virtual std::streampos size() const = 0;
};

} // namespace Varnholt::Stratavox::IO
