/*
 * Reads an E57 file back in two ways: an outside reader run by Node must accept it and supplies
 * the XML and the posed points, while the code here decodes the binary sections itself. The
 * constructor loads the XML and joins the pages without their checksums into `m_content`. Offsets
 * in the file count the checksums too, so they pass through `toLogical` before they index that
 * content. Expectations that do not hold throw through `require`.
 */
#include <support/E57File.h>

#include <support/Shell.h>

#include <nbexport/foundation/text/Utf8.h>

#include <bit>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {
namespace {

void require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error("E57 file: expected " + what);
}

std::string runReader(const std::string& format, const std::wstring& path)
{
    const ProgramResult result = runProgram(
        {"node", "--experimental-wasm-modules", "--no-warnings", NBEXPORT_E57_READER, format, wideToUtf8(path)});
    require(result.exitCode == 0, "the reader, which scripts/test installs, to accept it:\n" + result.output);
    return result.output;
}

// A page of 1024 bytes has 1020 of content and a checksum of four. Physical offset 2058 is byte 10
// of the third page, so it becomes 2 * 1020 + 10 = 2050.
std::size_t toLogical(std::uint64_t physical)
{
    return physical / 1024 * 1020 + physical % 1024;
}

// Bits count from the lowest of each byte, and the first one read becomes the lowest of the
// result. Three bits from bit 6 are the top two of byte 0 and the lowest of byte 1. At most 64
// fit; reading past the end throws.
std::uint64_t bitsAt(const std::string& bytes, std::size_t firstBit, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes.at((firstBit + i) / 8));
        value |= std::uint64_t{(byte >> (firstBit + i) % 8) & 1U} << i;
    }
    return value;
}

// Little-endian as a result: the bytes 01 02 give 513.
std::uint64_t numberAt(const std::string& bytes, std::size_t offset, std::size_t size)
{
    return bitsAt(bytes, offset * 8, size * 8);
}

/// Each field's bytes, joined over the data packets of the section at `start`.
std::vector<std::string> fieldStreams(const std::string& content, std::size_t start, std::size_t fieldCount)
{
    require(start % 4 == 0 && numberAt(content, start, 8) == 1, "an aligned record section");
    // The header gives the section's length at byte 8 and the physical offsets of the first data
    // packet and the index packet at 16 and 24.
    const std::uint64_t firstPacket = numberAt(content, start + 16, 8);
    const std::size_t index = toLogical(numberAt(content, start + 24, 8));
    require(index + 32 == start + numberAt(content, start + 8, 8), "the index packet to end the section");
    // Read from the low end: two zero bytes, a length of 31, which means 32 since lengths are
    // stored less one, and an entry count of 1.
    require(numberAt(content, index, 8) == 0x0001'001F'0000 && numberAt(content, index + 24, 8) == firstPacket,
            "one index entry, for the first packet");

    std::vector<std::string> streams(fieldCount);
    std::size_t packet = toLogical(firstPacket);
    require(packet < index, "a data packet");
    while (packet != index) {
        require(numberAt(content, packet, 2) == 1 && numberAt(content, packet + 4, 2) == fieldCount, "a data packet");
        // Six bytes of header and a two-byte length per field come before the data: with three
        // fields it starts at byte 12.
        std::size_t next = packet + 6 + 2 * fieldCount;
        for (std::size_t field = 0; field < fieldCount; ++field) {
            const std::size_t size = numberAt(content, packet + 6 + 2 * field, 2);
            streams[field] += content.substr(next, size);
            next += size;
        }
        packet += numberAt(content, packet + 2, 2) + 1;
        // Rounds up to a multiple of four, so fields that end at 13 put the next packet at 16.
        require(packet == (next + 3) / 4 * 4, "a packet as long as its fields, padded");
    }
    return streams;
}

std::vector<double> decodeField(pugi::xml_node field, const std::string& stream, std::size_t count)
{
    const bool isInteger = field.attribute("type").value() == std::string("Integer");
    const bool isSingle = field.attribute("precision").value() == std::string("single");
    const long long minimum = field.attribute("minimum").as_llong();
    const auto extent = static_cast<std::uint64_t>(field.attribute("maximum").as_llong() - minimum);
    // Integers take the fewest bits that hold maximum less minimum: 0 to 1023 takes 10. If both
    // are equal they take none, the stream is empty and each value is the minimum.
    const std::size_t bits = isInteger ? std::bit_width(extent) : isSingle ? 32 : 64;
    // Rounds up to whole bytes: three values of 10 bits take 4 bytes.
    require(stream.size() == (count * bits + 7) / 8, std::string("one value per record in ") + field.name());

    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint64_t stored = bitsAt(stream, i * bits, bits);
        if (isInteger)
            values.push_back(static_cast<double>(static_cast<long long>(stored) + minimum));
        else if (isSingle)
            values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(stored)));
        else
            values.push_back(std::bit_cast<double>(stored));
    }
    return values;
}

} // namespace

E57File::E57File(std::wstring path) : m_path(std::move(path))
{
    require(m_xml.load_string(runReader("XML", m_path).c_str()), "well-formed XML");

    std::ifstream file(wideToUtf8(m_path), std::ios::binary);
    for (std::string page(1024, '\0'); file.read(page.data(), 1024);)
        m_content.append(page, 0, 1020);
    // The last, failed read must have got nothing, or the file would not end on a whole page. The
    // header states the physical length at byte 16.
    require(file.gcount() == 0 && toLogical(numberAt(m_content, 16, 8)) == m_content.size(), "the stated length");
}

std::vector<E57File::Point> E57File::posedPoints() const
{
    std::vector<Point> points;
    std::istringstream lines(runReader("XYZ", m_path));
    for (std::string line; std::getline(lines, line);) {
        auto& [position, color] = points.emplace_back();
        const int read = std::sscanf(line.c_str(), "%lf %lf %lf %d %d %d", &position.x, &position.y, &position.z,
                                     &color.x, &color.y, &color.z);
        // Colour is optional, but four or five numbers would be a colour cut short.
        require(read == 3 || read == 6, "a point in: " + line);
    }
    return points;
}

std::size_t E57File::count(const std::string& xpath) const
{
    // Gives zero when nothing matches, where `element` throws.
    return m_xml.document_element().select_nodes(xpath.c_str()).size();
}

std::string E57File::text(const std::string& xpath) const
{
    std::string joined;
    // Text may be split over several text and CDATA nodes. A child element adds nothing, as its
    // own value is empty.
    for (const pugi::xml_node piece : element(xpath).children())
        joined += piece.value();
    return joined;
}

double E57File::number(const std::string& xpath) const
{
    return std::stod(text(xpath));
}

E57File::Records E57File::records(const std::string& xpath) const
{
    const pugi::xml_node section = element(xpath);
    const pugi::xpath_node_set fields = section.select_nodes("prototype/*");
    // The streams come in the order of the prototype's fields, so one index serves for both.
    const auto streams = fieldStreams(m_content, toLogical(section.attribute("fileOffset").as_ullong()), fields.size());

    Records records;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const pugi::xml_node field = fields[i].node();
        records[field.name()] = decodeField(field, streams[i], section.attribute("recordCount").as_ullong());
    }
    return records;
}

std::string E57File::blob(const std::string& xpath) const
{
    const std::size_t start = toLogical(element(xpath).attribute("fileOffset").as_ullong());
    const std::size_t length = element(xpath).attribute("length").as_ullong();
    require(start % 4 == 0 && numberAt(m_content, start, 8) == 0, "an aligned blob section");
    // The length counts the 16 bytes of header and the padding: a blob of 5 bytes states 24.
    require(numberAt(m_content, start + 8, 8) == (16 + length + 3) / 4 * 4, "a section as long as its blob, padded");
    return m_content.substr(start + 16, length);
}

// Takes the first match in document order. The node is only a handle into `m_xml` and must not
// outlive this object.
pugi::xml_node E57File::element(const std::string& xpath) const
{
    const pugi::xml_node node = m_xml.document_element().select_node(xpath.c_str()).node();
    require(node, "the element " + xpath);
    return node;
}

} // namespace Varnholt::Stratavox::Testing
