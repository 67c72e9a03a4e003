/*
 * Checks the conversions between text, bytes and identifiers, mostly with tables of inputs and
 * expected results. UTF-8 has two routes to wide strings: the text route replaces malformed input
 * by U+FFFD and so loses it, while the route for file names maps each undecodable byte to a code
 * of its own and can restore it. The string helpers, Base64 and UUID tests centre on odd input,
 * which must give a defined result instead of an error.
 */
#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/text/Base64.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

#include <array>
#include <vector>

namespace Varnholt::Stratavox {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(Utf8, ConvertsEveryPlaneUpToTheFirstNulAndReplacesWhatIsMalformed)
{
    // Characters of one, two, three and four bytes, so that each length of sequence is converted
    // both ways.
    const std::string narrow = "a\xC3\xBC\xE6\xB8\xAC\xF0\x9F\x98\x80";
    const std::wstring wide = L"a\u00FC\u6E2C\U0001F600";
    EXPECT_EQ(utf8ToWide(narrow + "\0b"s), wide);
    EXPECT_EQ(wideToUtf8(wide + L"\0b"s), narrow);
    // 0xC3 lacks its continuation byte, 0xFF never occurs in UTF-8 and 0xE2 is cut off by the end.
    // Each becomes one U+FFFD, and the `x` after 0xC3 is not swallowed.
    EXPECT_EQ(utf8ToWide("\xC3x\xFF\xE2"), L"\uFFFDx\uFFFD\uFFFD");
    EXPECT_EQ(wideToUtf8(std::wstring(1, wchar_t{0xD800})), "\xEF\xBF\xBD");
}

/// A file's name is the system's bytes: each comes back as it was, also where it is no UTF-8, and none passes for
/// another. Text keeps U+FFFD for what does not decode.
TEST(Utf8, NamesOfFilesKeepEveryByte)
{
    struct Case
    {
        std::string bytes;
        std::wstring wide; ///< What `bytesToWide` gives.
    };
    // An undecodable byte b becomes 0xDC00 + b, so 0xE4 gives 0xDCE4. Such bytes are 0x80 or
    // higher, which keeps the codes within 0xDC80 to 0xDCFF. Encoded surrogates must count as
    // undecodable too, or they would be mistaken for these codes.
    const std::vector<Case> cases{
        {"site.nbp", L"site.nbp"},
        {"a\xC3\xBC\xE6\xB8\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", L"a\u00FC\u6E2C\U0001F600\U0010FFFF"},
        {"Geb\xE4ude.pts", L"Geb\xDCE4ude.pts"},                       // Latin-1
        {"\x80\xBF", L"\xDC80\xDCBF"},                                 // lone continuation bytes
        {"\xE2\x82x\xF0\x9F\x98", L"\xDCE2\xDC82x\xDCF0\xDC9F\xDC98"}, // cut short
        {"\xC3\xC3\xA4", L"\xDCC3\u00E4"},                             // a good character after a cut one
        {"\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF", L"\xDCC0\xDCAF\xDCE0\xDC80\xDCAF\xDCF0\xDC80\xDC80\xDCAF"}, // overlong
        {"\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},                                         // U+DC80 itself, encoded
        {"\xED\xA0\xBD\xED\xB8\x80", L"\xDCED\xDCA0\xDCBD\xDCED\xDCB8\xDC80"},           // a surrogate pair, encoded
        {"\xF4\x90\x80\x80\xF5\xFE\xFF", L"\xDCF4\xDC90\xDC80\xDC80\xDCF5\xDCFE\xDCFF"}, // beyond U+10FFFF
        {"\xEF\xBF\xBD", L"\uFFFD"}, // U+FFFD is a character of its own
        {"a\0b"s, L"a"},             // up to the first NUL, as text
    };
    for (const Case& example : cases) {
        const std::wstring wide = bytesToWide(example.bytes);
        EXPECT_EQ(wide, example.wide) << example.bytes;
        // `c_str()` ends the expected bytes at the first NUL, as the conversion does for the last
        // case.
        EXPECT_EQ(wideToBytes(wide), example.bytes.c_str()) << example.bytes;
        std::array<char, 64> target{};
        ASSERT_TRUE(wideToBytes(wide, target)) << example.bytes;
        EXPECT_STREQ(target.data(), example.bytes.c_str());
        // The two routes differ exactly where a byte was not decoded. A genuine U+FFFD is the same
        // in both and must not be reported.
        EXPECT_EQ(holdsUndecodedBytes(wide), utf8ToWide(example.bytes) != wide) << example.bytes;
    }

    // Printed as text, an undecoded byte is U+FFFD; a value that no name decodes to is that too, as a name.
    EXPECT_EQ(wideToUtf8(bytesToWide("Geb\xE4ude")), "Geb\xEF\xBF\xBDude");
    // 0xDC41 lies below 0xDC80 and so stands for no byte. With the other two lone surrogates that
    // makes three replacements.
    EXPECT_EQ(wideToBytes(L"\xD800\xDC41\xDBFF"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
    std::array<char, 4> small{};
    EXPECT_FALSE(wideToBytes(L"\xDCE4\xDCE4\xDCE4\xDCE4", small));
    // Three bytes and the closing NUL just fill the four places; a fourth byte would leave no room
    // for the NUL.
    EXPECT_TRUE(wideToBytes(L"\xDCE4\xDCE4\xDCE4", small));
}

TEST(Strings, TrimAndCompare)
{
    EXPECT_EQ(trimCopy(L" \tab c\r\n"), L"ab c");
    EXPECT_EQ(trimCopy(L" \r\n"), L"");
    EXPECT_TRUE(equalsIgnoreCase(L"abc", L"ABC", true));
    EXPECT_FALSE(equalsIgnoreCase(L"abc", L"ABC", false));
    EXPECT_FALSE(equalsIgnoreCase(L"abc", L"ABCD", true));
}

TEST(Strings, SplittingAppendsAndTrimsOnlyTheEnds)
{
    // Shared by all the calls below, so a call that cleared it would lose the earlier pieces.
    std::vector<std::wstring> pieces;
    // The first text is trimmed before it is cut: its last newline makes no piece, while the two
    // inner ones enclose an empty piece. The blank second text adds nothing.
    for (const wchar_t* text : {L" a\n\nb \n", L" \n ", L"c ; d"})
        splitAtAnyOf(text, L"\n;", pieces);
    splitAtAnyOf(L"e;f", L"", pieces);
    EXPECT_THAT(pieces, ElementsAre(L"a", L"", L"b", L"c ", L"d", L"e;f"));
}

TEST(Strings, ReplacingNeverSearchesWhatItInserted)
{
    // In the second case the first match takes the space that the next ` -- ` would need, so only
    // one is replaced. In the third, searching the inserted text again would never end.
    const struct
    {
        std::string subject, search, replacement, result;
        int count;
    } cases[] = {{"a -- b -- c", " -- ", " ; ", "a ; b ; c", 2},
                 {"x -- -- y", " -- ", " ; ", "x ; -- y", 1},
                 {"aa", "a", "aa", "aaaa", 2},
                 {"ab", "c", "d", "ab", 0},
                 {"ab", "", "d", "ab", 0}};
    // Copies each case, because `replaceAll` changes its subject in place and the table is const.
    for (auto [subject, search, replacement, result, count] : cases) {
        EXPECT_EQ(replaceAll(subject, search, replacement), count);
        EXPECT_EQ(subject, result);
    }
}

TEST(Base64, NeverFails)
{
    // An unfinished last group is dropped, and characters outside the alphabet, here also `-` and
    // `_`, count as zero digits. Padding shortens the result only at the end of the text: inside
    // it, `TQ==` gives `M` and two zero bytes.
    const std::pair<std::string, std::string> cases[] = {{"TWFu+/+/", "Man\xFB\xFF\xBF"},
                                                         {"TWE=", "Ma"},
                                                         {"TQ==", "M"},
                                                         {"TWF", ""},
                                                         {"TWFuTW", "Man"},
                                                         {"TWFuT=", "Ma"},
                                                         {"-_\n\xFF", "\0\0\0"s},
                                                         {"TQ==TWFu", "M\0\0Man"s}};
    for (const auto& [text, expected] : cases) {
        const std::vector<std::uint8_t> bytes = decodeBase64(text);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << text;
    }
}

TEST(Uuid, IsNewAndEveryTextFormReadsBack)
{
    const NBUUID id;
    // Default construction makes a fresh identifier, not the nil one, so two of them differ.
    EXPECT_NE(id, NBUUID());
    EXPECT_THAT(id.print(), testing::MatchesRegex("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}"));
    EXPECT_EQ(NBUUID::CreateFromLegacyString(NBUUID::CreateLegacyString(id)), id);
    EXPECT_EQ(NBUUID::CreateFromLegacyString(id.getString()), id);
    EXPECT_EQ(NBUUID::CreateFromLegacyString(id.getWString()), id);
    // Empty, too short, too long or with a wrong first character: each must read as nil, not as a
    // partial identifier.
    for (const std::string& text :
         {""s, "{}"s, id.getString().substr(1), id.getString() + "0", "g" + id.getString().substr(1)})
        EXPECT_TRUE(NBUUID::CreateFromLegacyString(text).isNil()) << text;
}

} // namespace
} // namespace Varnholt::Stratavox
