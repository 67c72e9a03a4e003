/*
 * Parses small XML texts from a temporary folder and checks the element tree that comes out, what
 * the parser refuses and where its limits lie, then the conversion of numbers by itself. The
 * fixture's `parse` writes the text to a file and parses it into the shared `document`, while the
 * parser collects the lines of fatal errors. Parser and document last for a whole test, so a
 * second parse in the same test meets what the first one left.
 */
#include <nbexport/foundation/text/NBString.h>
#include <nbexport/projectfile/parser/CnbpParser.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>
#include <support/CommaLocale.h>
#include <support/ProjectXml.h>
#include <support/TempFolder.h>

#include <gmock/gmock.h>

#include <cmath>
#include <future>
#include <limits>

namespace Varnholt::Stratavox::Testing {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct ListeningParser : CxmlParser
{
    void fatalError(int line, const std::wstring& /*message*/) override { fatalLines.push_back(line); }

    // Adds up over all parses of one parser; nothing clears it.
    std::vector<int> fatalLines;
};

std::string repeated(std::string_view text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

class XmlReader : public testing::Test
{
protected:
    // The percent sign, the space and the hash in the file name would change meaning in a URL, so
    // these tests also show that the path is taken literally.
    bool parse(std::string_view xml) { return parser.parse(folder.write(L"100% #1.xml", xml), &document); }

    TempFolder folder;
    ListeningParser parser;
    CxmlDocument document{L""};
};

TEST_F(XmlReader, KeepsAttributesChildrenAndTextInOrder)
{
    // The four bytes are one character beyond 16 bits, which Xerces holds as a surrogate pair.
    ASSERT_TRUE(parse("<a z='1 &lt; 2' y='\xF0\x9F\x98\x80'>  hello   world <b/>\n  <c x='3'/>\n</a>"));

    EXPECT_THAT(toXml(*document.getRoot()),
                HasSubstr("<a z=\"1 &lt; 2\" y=\"\xF0\x9F\x98\x80\">hello world <b/>\n  <c x=\"3\"/>\n</a>"));
    EXPECT_THROW(document.getRoot()->childAt(2), std::out_of_range);
    EXPECT_THROW(document.getRoot()->attributeAt(-1), std::out_of_range);
}

TEST_F(XmlReader, ReportsTheLineOfAnErrorAndKeepsWhatCameBefore)
{
    EXPECT_FALSE(parse("<a>\n<b/>\n<c></a>"));

    EXPECT_THAT(parser.fatalLines, ElementsAre(3));
    EXPECT_EQ(document.getRoot()->childCount(), 2);
}

TEST_F(XmlReader, DropsASecondRootWithAllInsideIt)
{
    ASSERT_TRUE(parse("<first/>"));
    // The document still has its root from the parse before, so this root is the second one. The
    // parse succeeds all the same.
    ASSERT_TRUE(CnbpParser().parse(folder.write(L"b.xml", "<Varnholt>text<Nodes/><b/></Varnholt>"), &document));

    EXPECT_THAT(toXml(*document.getRoot()), testing::EndsWith("\n<first/>\n"));
}

TEST_F(XmlReader, OpensNothingButALocalFile)
{
    const std::wstring file = folder.write(L"a.xml", "<a/>");
    // A URL, a missing file, a folder and an empty path must each fail without leaving a root.
    for (const std::wstring& path : {L"file://" + file, folder / L"missing.xml", folder.path(), std::wstring()}) {
        EXPECT_FALSE(parser.parse(path, &document));
        EXPECT_EQ(document.getRoot(), nullptr);
    }
}

TEST_F(XmlReader, FetchesNoExternalEntity)
{
    // The file exists, so the refusal cannot come from a missing file.
    const std::string secret = NBString(folder.write(L"secret.txt", "secret")).utf8();

    EXPECT_FALSE(parse("<!DOCTYPE a [<!ENTITY e SYSTEM '" + secret + "'>]><a>&e;</a>"));
    EXPECT_FALSE(document.getRoot()->hasText());
}

TEST_F(XmlReader, BoundsEntityExpansion)
{
    // Predefined entities such as `&amp;` do not use up the limit: a thousand in the value and a
    // thousand in the text pass beside one use of `e`.
    EXPECT_TRUE(parse("<!DOCTYPE a [<!ENTITY e 'x'>]><a v='&e;" + repeated("&amp;", 1000) + "'>" +
                      repeated("&lt;", 1000) + "</a>"));

    // Large output is not needed for a refusal: in the second and third texts one entity merely
    // uses another twice. There `&#37;` stands for the percent sign, because a parameter entity
    // may not be used directly inside a declaration of the internal subset.
    for (const std::string& xml : {
             "<!DOCTYPE a [<!ENTITY e 'x'>]><a>" + repeated("&e;", 1000) + "</a>",
             std::string("<!DOCTYPE a [<!ENTITY e 'x'><!ENTITY f '&e;&e;'><!ATTLIST a v CDATA '&f;'>]><a/>"),
             std::string("<!DOCTYPE a [<!ENTITY % e '<!-- -->'><!ENTITY % f '&#37;e;&#37;e;'>%f;]><a/>"),
             "<!DOCTYPE a [<!ENTITY e '" + repeated("x", 1000) + "'><!ATTLIST a v CDATA '" + repeated("&e;", 1000) +
                 "'>]><a/>",
             "<!DOCTYPE a [<!ENTITY % e '<!--" + repeated("x", 1000) + "-->'>" + repeated("%e;", 1000) + "]><a/>",
         })
        EXPECT_FALSE(parse(xml)) << xml;
}

TEST_F(XmlReader, BoundsNesting)
{
    const auto nested = [](int depth) { return repeated("<a>", depth) + repeated("</a>", depth); };

    EXPECT_TRUE(parse(nested(4096)));
    EXPECT_FALSE(parse(nested(4097)));
    // Only the second parse, one level too deep, reports an error.
    EXPECT_THAT(parser.fatalLines, ElementsAre(1));
}

TEST_F(XmlReader, CoordinatesSurviveReadingAndWritingInAnyLocale)
{
    const CommaLocale locale;
    // All three numbers are exact in binary, so rounding cannot alter the text that is compared.
    const std::string origin = R"(<Origin X="500000.25" Y="5400000.125" Z="-0.5"/>)";
    ASSERT_TRUE(CnbpParser().parse(folder.write(L"a.xml", origin), &document));

    EXPECT_EQ(document.getRoot()->attributeCount(), 0) << "they were converted, not kept as text";
    EXPECT_THAT(toXml(*document.getRoot()), HasSubstr(origin));
}

TEST_F(XmlReader, ParsesOnSeveralThreadsFromTheStart)
{
    const std::wstring path = folder.write(L"a.xml", "<Varnholt><Nodes/></Varnholt>");
    std::vector<std::future<bool>> parses(4);
    for (std::future<bool>& result : parses) {
        // Without `std::launch::async` the work could be put off until `get()` and run one after
        // another. Each thread has its own parser and document and shares only the path.
        result = std::async(std::launch::async, [&] {
            CxmlDocument own(L"");
            return CnbpParser().parse(path, &own);
        });
    }
    for (std::future<bool>& result : parses)
        EXPECT_TRUE(result.get());
}

TEST(XmlTranscoder, ReadsIntegersAsFarAsTheyGoAndSaturates)
{
    using Limits = std::numeric_limits<int>;
    // Digits are read up to the first other character, so "-12.7" gives -12 and "0x10" gives 0.
    // 2147483648 is one above the largest int and is clamped, not wrapped.
    const std::pair<const wchar_t*, int> cases[] = {{L"12abc", 12},
                                                    {L" \t+7", 7},
                                                    {L"-12.7", -12},
                                                    {L"0x10", 0},
                                                    {L"true", 0},
                                                    {L"", 0},
                                                    {L"--1", 0},
                                                    {L"2147483648", Limits::max()},
                                                    {L"-99999999999999999999999", Limits::min()}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CxmlTranscoder::toInt(text), value) << text;

    // A minus sign wraps around here: -1 becomes 2^32 - 1.
    EXPECT_EQ(CxmlTranscoder::toUnsigned(L"-1"), 4294967295U);
    EXPECT_EQ(CxmlTranscoder::toUnsigned(L"4294967295"), 4294967295U);
}

TEST(XmlTranscoder, ReadsDoublesWithADecimalPointInAnyLocale)
{
    const CommaLocale locale;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // "1,5" stops at the comma although the locale has it as decimal point, and "0x1.8p1" is 1.5
    // times 2. The low byte of U+0135 is the digit 5, so cutting characters down to bytes would
    // read 15 instead of 1.
    const std::pair<std::wstring, double> cases[] = {
        {L"2.5e3", 2500}, {L" +.5m", 0.5}, {L"1,5", 1},           {L"abc", 0},
        {L"--1", 0},      {L"0x1.8p1", 3}, {L"-INF", -kInfinity}, {L"1.5e999", kInfinity},
        {L"1e-999", 0},   {L"1\u0135", 1}, {L"5e-324", 5e-324},   {L"0.1" + std::wstring(100, L'0'), 0.1}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(CxmlTranscoder::toDouble(text), value) << text;

    // NaN equals nothing, itself included, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(CxmlTranscoder::toDouble(L"nan")));
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
