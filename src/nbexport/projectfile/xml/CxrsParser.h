#pragma once

#include <nbexport/projectfile/xml/CxmlParser.h>

namespace Varnholt::Stratavox {

/// Runs Xerces over a file for `CxmlParser::parse`: hands each start tag and each message to the parser, and character
/// data to the innermost open element.
class CxrsParser
{
public:
    explicit CxrsParser(CxmlParser* parser) : m_parser(parser) {}

    /// True when there was no error. Throws `std::bad_alloc` when memory runs out.
    bool parse(const std::wstring& path);

private:
    class Handler;

    CxmlParser* m_parser;
};

} // namespace Varnholt::Stratavox
