#pragma once

#include <locale>

namespace Varnholt::Stratavox::Testing {

/// While it lives, the C library and new streams read and write numbers with a decimal comma, as in much of Europe.
/// It compiles its own locale, so none has to be installed, and throws when it cannot.
class CommaLocale
{
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    std::locale m_previous;
};

} // namespace Varnholt::Stratavox::Testing
