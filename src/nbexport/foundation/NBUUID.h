#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Varnholt::Stratavox {

/// A 128-bit identifier. Every text form it gives is read back by `CreateFromLegacyString`.
class NBUUID
{
public:
    using Bytes = std::array<std::uint8_t, 16>;

    /// The identifier of nothing: all zeros.
    static const NBUUID nil_uuid;

    /// Makes a new random identifier. Start from `nil_uuid` where none is wanted. Throws `std::runtime_error` with the
    /// system's reason when the system gives no random bytes: "cannot make a random identifier: Input/output error".
    NBUUID();
    constexpr explicit NBUUID(const Bytes& bytes) : m_bytes(bytes) {}

    /// The form of project files and E57 files: upper case, in braces.
    static std::string CreateLegacyString(const NBUUID& id);
    static std::wstring CreateLegacyWString(const NBUUID& id);
    /// Reads 32 hexadecimal digits of either case, with or without dashes and braces. Any other text gives nil.
    static NBUUID CreateFromLegacyString(std::string_view text);
    static NBUUID CreateFromLegacyString(std::wstring_view text);

    /// The plain form: lower case, without braces.
    std::string getString() const;
    std::wstring getWString() const;
    /// The same text as `CreateLegacyString`.
    std::string print() const { return CreateLegacyString(*this); }

    bool isNil() const { return m_bytes == Bytes{}; }
    const Bytes& getBytes() const { return m_bytes; }

    friend bool operator==(const NBUUID&, const NBUUID&) = default;
    friend std::strong_ordering operator<=>(const NBUUID&, const NBUUID&) = default; // NOLINT(modernize-use-nullptr)

private:
    Bytes m_bytes{};
};

inline constexpr NBUUID NBUUID::nil_uuid{NBUUID::Bytes{}};

} // namespace Varnholt::Stratavox
