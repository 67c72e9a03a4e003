#pragma once

#include <cstdint>
#include <string>

namespace Varnholt::Stratavox {

/// Where a writer's output goes. For a file to read back, bools must come out as 1 and 0 and doubles with a decimal
/// point.
class CxmlOutputStream
{
public:
    virtual ~CxmlOutputStream() = default;

    virtual CxmlOutputStream& operator<<(const wchar_t* text) = 0;
    virtual CxmlOutputStream& operator<<(const double& value) = 0;
    virtual CxmlOutputStream& operator<<(const bool& value) = 0;
    virtual CxmlOutputStream& operator<<(const std::uint32_t& value) = 0;
    virtual CxmlOutputStream& operator<<(const std::int32_t& value) = 0;
    virtual CxmlOutputStream& operator<<(const std::wstring& text) = 0;
    /// Sets the significant digits of doubles and returns the previous setting.
    virtual int setPrecision(int digits) = 0;
};

/// What a host hands to `writeAttributes` and `writeText` while it walks a tree; tags and layout are its own business.
/// Utf8XmlWriter.h has a plain one.
class CxmlWriter
{
public:
    virtual ~CxmlWriter() = default;

    virtual CxmlOutputStream& stream() = 0;
};

// Each of these writes ` name="value"`.

/// Escapes `"`, `<` and `&`, but leaves an `&amp;` that the value already holds as it is.
void writeStringAttribute(CxmlWriter& writer, const std::wstring& name, const std::wstring& value);
void writeIntAttribute(CxmlWriter& writer, const std::wstring& name, std::int32_t value);
void writeUnsignedAttribute(CxmlWriter& writer, const std::wstring& name, std::uint32_t value);
void writeBoolAttribute(CxmlWriter& writer, const std::wstring& name, bool value);

constexpr int kUnroundedDigits = 0;
constexpr int kAllDigits = -1;
/// A positive `digits` rounds half up to a multiple of 1 / `digits`: 1000 keeps three decimals. `kAllDigits` writes 17
/// significant digits; anything else leaves the value and the stream's precision alone.
void writeDoubleAttribute(CxmlWriter& writer, const std::wstring& name, double value, int digits);

} // namespace Varnholt::Stratavox
