#include <nbexport/projectfile/xml/CxrsParser.h>

#include <nbexport/foundation/files/NBMemoryMapFile.h>
#include <nbexport/projectfile/xml/TeardownReserve.h>
#include <nbexport/projectfile/xml/XercesPlatform.h>

#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/parsers/SAXParser.hpp>
#include <xercesc/sax/AttributeList.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/sax/InputSource.hpp>
#include <xercesc/sax/Locator.hpp>
#include <xercesc/util/BinInputStream.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <new>

namespace Varnholt::Stratavox {

namespace {

using XmlText = std::basic_string_view<XMLCh>;

/// Ends a parse for a reason of our own.
struct Refusal
{
    const wchar_t* reason;
};

/// Ends a parse because the file cannot be opened or read, which says nothing against the document.
struct ReadFailure
{
    const wchar_t* reason;
    /// The system's error code; 0 when it gave none, as for a file that has become shorter.
    int error;
};

/// Decodes UTF-16 into a string that keeps its capacity. Xerces has checked that the surrogates pair up.
void assignWide(std::wstring& target, XmlText text)
{
    target.resize(text.size());
    wchar_t* next = target.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool startsPair = sizeof(wchar_t) > 2 && (text[i] & 0xFC00) == 0xD800 && i + 1 < text.size();
        if (startsPair) {
            *next++ = static_cast<wchar_t>(0x10000 + ((text[i] & 0x3FF) << 10) + (text[i + 1] & 0x3FF));
            ++i;
        } else {
            *next++ = static_cast<wchar_t>(text[i]);
        }
    }
    target.resize(static_cast<std::size_t>(next - target.data()));
}

std::wstring toWide(XmlText text)
{
    std::wstring result;
    assignWide(result, text);
    return result;
}

std::wstring messageOf(const xercesc::SAXParseException& exception)
{
    constexpr std::wstring_view kMarker = L"Message:";
    const std::wstring message = toWide(exception.getMessage());
    const std::size_t marker = message.find(kMarker);
    return marker == std::wstring::npos ? message : message.substr(marker + kMarker.size());
}

int lineOf(const xercesc::SAXParseException& exception)
{
    return static_cast<int>(exception.getLineNumber());
}

class FileStream final : public xercesc::BinInputStream
{
public:
    explicit FileStream(const std::wstring& path) : m_file(path)
    {
        if (!m_file.createFileHandleOnlyRead())
            throw ReadFailure{L"the file cannot be opened", errno};
    }

    XMLFilePos curPos() const override { return m_file.getFilePointer(); }
    const XMLCh* getContentType() const override { return nullptr; }
    XMLSize_t readBytes(XMLByte* const target, const XMLSize_t capacity) override
    {
        const XMLSize_t size = std::min<std::uint64_t>(capacity, m_file.getFileSize() - m_file.getFilePointer());
        errno = 0;
        if (!m_file.readFile(target, size))
            throw ReadFailure{L"the file cannot be read", errno};
        return size;
    }

private:
    NBMemoryMapFile m_file;
};

/// Given a path, Xerces would take "http://..." for an address and convert other names by the process's locale.
class FileSource final : public xercesc::InputSource
{
public:
    explicit FileSource(std::wstring path) : InputSource("document"), m_path(std::move(path)) {}

    xercesc::BinInputStream* makeStream() const override { return new FileStream(m_path); }

private:
    std::wstring m_path;
};

/// The memory manager of one parser. Every request goes to Xerces' own memory manager, the host's or the library's.
/// But when that one has run out while the parser is taken apart, or while an exception is on its way out of Xerces'
/// frames, the request is served from a reserve instead: Xerces then allocates in destructors, where a failure would
/// end the process. Lives longer than the parser. The exceptions of the parse take their memory from Xerces' own
/// manager, so they may outlive both.
class ParseMemory final : public xercesc::MemoryManager
{
public:
    ParseMemory() = default;
    ParseMemory(const ParseMemory&) = delete;
    ParseMemory& operator=(const ParseMemory&) = delete;

    /// From now on the parser is being taken apart.
    void beginTeardown() { m_tearingDown = true; }

    xercesc::MemoryManager* getExceptionMemoryManager() override { return m_own->getExceptionMemoryManager(); }

    void* allocate(const XMLSize_t size) override
    {
        try {
            return m_own->allocate(size);
        } catch (...) {
            // Inside this handler, only an exception that was already on its way counts.
            if (m_tearingDown || std::uncaught_exceptions() > 0) {
                if (void* const piece = m_reserve.take(size))
                    return piece;
            }
            throw;
        }
    }

    void deallocate(void* const memory) override
    {
        if (!m_reserve.giveBack(memory))
            m_own->deallocate(memory);
    }

private:
    xercesc::MemoryManager* m_own = xercesc::XMLPlatformUtils::fgMemoryManager;
    TeardownReserve m_reserve;
    bool m_tearingDown = false;
};

/// A SAX parser that fetches nothing and cannot be made to expand entities without end, and whose end cannot fail
/// for want of memory.
class BoundedSaxParser final : public xercesc::SAXParser
{
public:
    BoundedSaxParser(xercesc::HandlerBase& handler, ParseMemory& memory) : SAXParser(nullptr, &memory), m_memory(memory)
    {
        setDocumentHandler(&handler);
        setErrorHandler(&handler);
        setDTDHandler(&handler); // Without one, `entityDecl` is not called.
        setDisableDefaultEntityResolution(true);
        m_limits.setEntityExpansionLimit(kMaxEntityExpansions);
        setSecurityManager(&m_limits);
    }
    BoundedSaxParser(const BoundedSaxParser&) = delete;
    BoundedSaxParser& operator=(const BoundedSaxParser&) = delete;

    /// Xerces' own destructor, which runs next, allocates to take a content model apart.
    ~BoundedSaxParser() override { m_memory.beginTeardown(); }

    /// Xerces counts no expansion inside the document type, so what could multiply the document there is refused:
    /// an entity that refers to another one, and a long one, which each reference of three bytes would repeat.
    void entityDecl(const xercesc::DTDEntityDecl& entity, const bool isParameter, const bool /*isIgnored*/) override
    {
        const XmlText value = entity.getValue() != nullptr ? entity.getValue() : u"";
        if (value.find(isParameter ? u'%' : u'&') != XmlText::npos)
            throw Refusal{L"an entity refers to another one"};
        if (value.size() > kMaxEntityLength)
            throw Refusal{L"an entity is too long"};
    }

private:
    /// The five predefined entities and character references do not count.
    static constexpr XMLSize_t kMaxEntityExpansions = 100;
    static constexpr std::size_t kMaxEntityLength = 256;

    ParseMemory& m_memory;
    xercesc::SecurityManager m_limits;
};

} // namespace

class CxrsParser::Handler final : public xercesc::HandlerBase
{
public:
    explicit Handler(CxmlParser& parser) : m_parser(parser) {}

    bool read(const std::wstring& path)
    {
        // Made before the parser, so that it outlives the parser's end.
        ParseMemory memory;
        try {
            BoundedSaxParser(*this, memory).parse(FileSource(path));
        } catch (const xercesc::XMLException& exception) {
            reportException(exception);
        } catch (const Refusal& refusal) {
            ++m_errorCount;
            m_parser.fatalError(m_refusedLine, refusal.reason);
        } catch (const ReadFailure& failure) {
            ++m_errorCount;
            m_parser.unreadable(failure.error);
            m_parser.fatalError(0, failure.reason);
        }
        return m_errorCount == 0;
    }

    void setDocumentLocator(const xercesc::Locator* const locator) override { m_locator = locator; }

    void startElement(const XMLCh* const name, xercesc::AttributeList& attributes) override
    {
        if (m_open.size() >= CxmlParser::kMaxDepth) {
            m_refusedLine = static_cast<int>(m_locator->getLineNumber());
            throw Refusal{L"elements are nested too deeply"};
        }
        fillStartTag(name, attributes);
        m_open.push_back(m_parser.createElement(m_startTag, innermost()));
    }

    void endElement(const XMLCh* const /*name*/) override { m_open.pop_back(); }

    void characters(const XMLCh* const chunk, const XMLSize_t length) override
    {
        if (CxmlElement* const element = innermost()) {
            assignWide(m_chunk, {chunk, length});
            element->appendText(m_chunk);
        }
    }

    void warning(const xercesc::SAXParseException& exception) override
    {
        m_parser.warning(lineOf(exception), messageOf(exception));
    }

    void error(const xercesc::SAXParseException& exception) override
    {
        ++m_errorCount;
        m_parser.error(lineOf(exception), messageOf(exception));
    }

    void fatalError(const xercesc::SAXParseException& exception) override
    {
        ++m_errorCount;
        m_parser.fatalError(lineOf(exception), messageOf(exception));
    }

private:
    void reportException(const xercesc::XMLException& exception)
    {
        ++m_errorCount;
        m_parser.exception(toWide(exception.getMessage()));
    }

    CxmlElement* innermost() const { return m_open.empty() ? nullptr : m_open.back(); }

    void fillStartTag(XmlText name, const xercesc::AttributeList& attributes)
    {
        if (!m_startTag || m_startTag->childCount() > 0 || m_startTag->hasText())
            m_startTag = std::make_unique<CxmlElement>(std::wstring());
        assignWide(m_startTag->m_name, name);
        std::vector<CxmlAttribute>& records = m_startTag->m_attributes;
        records.resize(attributes.getLength(), CxmlAttribute({}, {}));
        for (std::size_t i = 0; i < records.size(); ++i) {
            assignWide(records[i].m_name, attributes.getName(i));
            assignWide(records[i].m_value, attributes.getValue(i));
        }
    }

    CxmlParser& m_parser;
    const xercesc::Locator* m_locator = nullptr;
    /// Innermost last; null stands for a dropped element.
    std::vector<CxmlElement*> m_open;
    /// Used again for the next tag unless the parser keeps it.
    std::unique_ptr<CxmlElement> m_startTag;
    std::wstring m_chunk;
    int m_errorCount = 0;
    int m_refusedLine = 0;
};

bool CxrsParser::parse(const std::wstring& path)
{
    try {
        XercesPlatform::start();
        return Handler(*m_parser).read(path);
    } catch (const xercesc::OutOfMemoryException&) {
        // It is no `std::exception`: nothing above would take it for running out of memory, and a host would die of it.
        throw std::bad_alloc();
    }
}

} // namespace Varnholt::Stratavox
