/*
 * Checks the exact text that attributes and element text are written as, then writes a whole
 * project with the library's plain writer and parses it back. `HostWriter` is writer and stream in
 * one: `stream()` returns the object itself, and the insertions all end in one wide buffer, which
 * the tests read through `text()`.
 */
#include <nbexport/projectfile/xml/CxmlWriter.h>
#include <nbexport/projectfile/xml/Utf8XmlWriter.h>
#include <support/ProjectXml.h>

#include <gmock/gmock.h>

#include <sstream>

namespace Varnholt::Stratavox::Testing {
namespace {

/// A writer as a host would make it, on a standard stream.
class HostWriter final : public CxmlWriter, private CxmlOutputStream
{
public:
    CxmlOutputStream& stream() override { return *this; }
    std::wstring text() const { return m_out.str(); }

private:
    CxmlOutputStream& put(const auto& value)
    {
        m_out << value;
        return *this;
    }
    CxmlOutputStream& operator<<(const wchar_t* text) override { return put(text); }
    CxmlOutputStream& operator<<(const double& value) override { return put(value); }
    CxmlOutputStream& operator<<(const bool& value) override { return put(value); }
    CxmlOutputStream& operator<<(const std::uint32_t& value) override { return put(value); }
    CxmlOutputStream& operator<<(const std::int32_t& value) override { return put(value); }
    CxmlOutputStream& operator<<(const std::wstring& text) override { return put(text); }
    // Returns the former precision, which a caller needs to put it back.
    int setPrecision(int digits) override { return static_cast<int>(m_out.precision(digits)); }

    std::wostringstream m_out;
};

TEST(XmlWriter, EscapesValuesButNoAmpersandTwice)
{
    HostWriter writer;
    // The ampersand of `&amp;` stays as it is, but that of `&lt;` is escaped again. The `>` and
    // the apostrophe pass unchanged.
    writeStringAttribute(writer, L"v", L"a\"b<c>d'&e &amp; &lt;");

    EXPECT_EQ(writer.text(), L" v=\"a&quot;b&lt;c>d'&amp;e &amp; &amp;lt;\"");
}

TEST(XmlWriter, RoundsDoublesAsAskedAndRestoresThePrecision)
{
    HostWriter writer;
    // 1.23456 times 1000 rounds to 1235, which gives 1.235. The last value comes out at the
    // stream's default of six digits, which shows that the 17 digits before it did not stick.
    writeDoubleAttribute(writer, L"a", 1.23456, 1000);
    writeDoubleAttribute(writer, L"b", 0.1, kAllDigits);
    writeDoubleAttribute(writer, L"c", 0.1, kUnroundedDigits);

    EXPECT_EQ(writer.text(), L" a=\"1.235\" b=\"0.10000000000000001\" c=\"0.1\"");
}

TEST(XmlWriter, TextHasItsWhiteSpaceFoldedChunkByChunk)
{
    const std::wstring line(80, L'a');
    // Each chunk loses its leading white space, even between words, so "ab" and " cd" join to
    // "abcd". After 80 characters the next space becomes a line break; after 79 it does not.
    const std::pair<std::vector<std::wstring>, std::wstring> cases[] = {
        {{L"  a \t\n b  "}, L"a b "},
        {{L"ab", L" cd"}, L"abcd"},
        {{L"a\rb"}, L"a\rb"},
        {{line + L" x y"}, line + L"\nx y"},
        {{line.substr(1) + L" x"}, line.substr(1) + L" x"}};
    for (const auto& [chunks, text] : cases) {
        CxmlElement element(L"e");
        for (const std::wstring& chunk : chunks)
            element.appendText(chunk);
        HostWriter writer;
        element.writeText(writer);
        EXPECT_EQ(writer.text(), text);
    }
}

TEST(XmlWriter, PlainWriterGivesValuesThatReadBackExactly)
{
    CnbpVarnholt root;
    // A parser turns raw line breaks and tabs in an attribute into spaces, so they survive only as
    // character references. XML 1.0 cannot hold U+0001 at all, and U+FFFD takes its place.
    root.setVersion(L"two\r\nlines\t<\"\u00E9\U0001F600\"> & \x01");
    root.appendToText(L"a<b & ]]>");
    CnbpOrigin* origin = root.addGeoReference()->addOrigin();
    origin->setX(5400000.123456789);
    // Differs from 0.3 only in the 17th digit, so shorter output would fail the exact comparison.
    origin->setY(0.1 + 0.2);
    origin->setZ(-1e-300);

    const auto document = parseProjectXml(toXml(root));

    const CnbpVarnholt& read = *document->getVarnholt();
    EXPECT_EQ(read.getVersion(), L"two\r\nlines\t<\"\u00E9\U0001F600\"> & \uFFFD");
    EXPECT_EQ(read.getGeoReference()->getOrigin()->getX(), origin->getX());
    EXPECT_EQ(read.getGeoReference()->getOrigin()->getY(), origin->getY());
    EXPECT_EQ(read.getGeoReference()->getOrigin()->getZ(), origin->getZ());
    HostWriter writer;
    read.writeText(writer);
    EXPECT_EQ(writer.text(), L"a<b & ]]>");
}

} // namespace
} // namespace Varnholt::Stratavox::Testing
