#include <nbexport/foundation/NBUUID.h>
#include <nbexport/foundation/text/Base64.h>
#include <nbexport/foundation/text/Strings.h>
#include <nbexport/foundation/text/Utf8.h>

#include <gmock/gmock.h>

namespace Varnholt::Stratavox {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

TEST(Utf8, ConvertsEveryPlaneUpToTheFirstNulAndReplacesWhatIsMalformed)
{
    const std::string narrow = "a\xC3\xBC\xE6\xB8\xAC\xF0\x9F\x98\x80";
    const std::wstring wide = L"a\u00FC\u6E2C\U0001F600";
    EXPECT_EQ(utf8ToWide(narrow + "\0b"s), wide);
    EXPECT_EQ(wideToUtf8(wide + L"\0b"s), narrow);
    EXPECT_EQ(utf8ToWide("\xC3x\xFF\xE2"), L"\uFFFDx\uFFFD\uFFFD");
    EXPECT_EQ(wideToUtf8(std::wstring(1, wchar_t{0xD800})), "\xEF\xBF\xBD");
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
    std::vector<std::wstring> pieces;
    for (const wchar_t* text : {L" a\n\nb \n", L" \n ", L"c ; d"})
        splitAtAnyOf(text, L"\n;", pieces);
    splitAtAnyOf(L"e;f", L"", pieces);
    EXPECT_THAT(pieces, ElementsAre(L"a", L"", L"b", L"c ", L"d", L"e;f"));
}

TEST(Strings, ReplacingNeverSearchesWhatItInserted)
{
    const struct
    {
        std::string subject, search, replacement, result;
        int count;
    } cases[] = {{"a -- b -- c", " -- ", " ; ", "a ; b ; c", 2},
                 {"x -- -- y", " -- ", " ; ", "x ; -- y", 1},
                 {"aa", "a", "aa", "aaaa", 2},
                 {"ab", "c", "d", "ab", 0},
                 {"ab", "", "d", "ab", 0}};
    for (auto [subject, search, replacement, result, count] : cases) {
        EXPECT_EQ(replaceAll(subject, search, replacement), count);
        EXPECT_EQ(subject, result);
    }
}

TEST(Base64, NeverFails)
{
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
    EXPECT_NE(id, NBUUID());
    EXPECT_THAT(id.print(), testing::MatchesRegex("\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}"));
    EXPECT_EQ(NBUUID::CreateFromLegacyString(NBUUID::CreateLegacyString(id)), id);
    EXPECT_EQ(NBUUID::CreateFromLegacyString(id.getString()), id);
    EXPECT_EQ(NBUUID::CreateFromLegacyString(id.getWString()), id);
    for (const std::string& text :
         {""s, "{}"s, id.getString().substr(1), id.getString() + "0", "g" + id.getString().substr(1)})
        EXPECT_TRUE(NBUUID::CreateFromLegacyString(text).isNil()) << text;
}

} // namespace
} // namespace Varnholt::Stratavox
