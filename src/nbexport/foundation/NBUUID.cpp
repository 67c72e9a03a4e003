/*
 * Makes random 128-bit identifiers through Boost and converts them to and from text. Both text
 * forms come from one digit routine and differ in letter case and braces. The wide variants only
 * convert the narrow result or input, so writing and parsing each have a single path.
 */
#include <nbexport/foundation/NBUUID.h>

#include <nbexport/foundation/text/SystemReason.h>
#include <nbexport/foundation/text/Utf8.h>

#include <boost/uuid/entropy_error.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/string_generator.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace Varnholt::Stratavox {
namespace {

NBUUID::Bytes bytesOf(const boost::uuids::uuid& id)
{
    NBUUID::Bytes bytes{};
    std::copy(id.begin(), id.end(), bytes.begin());
    return bytes;
}

std::string dashedDigits(const NBUUID::Bytes& bytes, std::string_view digits)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A dash before bytes 4, 6, 8 and 10 splits the 32 digits into groups of 8, 4, 4, 4 and
        // 12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        // High half first: byte 0x3A gives '3', then 'A' or 'a' as `digits` has it.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

NBUUID::Bytes randomBytes()
{
    try {
        return bytesOf(boost::uuids::random_generator()());
    } catch (const boost::uuids::entropy_error& error) {
        // Its own message names only the call that failed.
        throw std::runtime_error(
            withSystemReason("cannot make a random identifier", static_cast<int>(error.errcode())));
    }
}

} // namespace

NBUUID::NBUUID() : m_bytes(randomBytes()) {}

std::string NBUUID::CreateLegacyString(const NBUUID& id)
{
    // Doubled braces are fmt's escape for a literal one, so the digits end up in single braces.
    return fmt::format("{{{}}}", dashedDigits(id.m_bytes, "0123456789ABCDEF"));
}

std::wstring NBUUID::CreateLegacyWString(const NBUUID& id)
{
    return utf8ToWide(CreateLegacyString(id));
}

NBUUID NBUUID::CreateFromLegacyString(std::string_view text)
{
    // Absent identifiers are common, and not worth an exception each.
    if (text.empty())
        return nil_uuid;
    try {
        return NBUUID(bytesOf(boost::uuids::string_generator()(text.begin(), text.end())));
    } catch (const std::runtime_error&) {
        // Malformed text ends here, and the caller cannot tell it from absent text.
        return nil_uuid;
    }
}

NBUUID NBUUID::CreateFromLegacyString(std::wstring_view text)
{
    return CreateFromLegacyString(wideToUtf8(text));
}

std::string NBUUID::getString() const
{
    return dashedDigits(m_bytes, "0123456789abcdef");
}

std::wstring NBUUID::getWString() const
{
    return utf8ToWide(getString());
}

} // namespace Varnholt::Stratavox
