/*
 * Compiles a small locale with `localedef` in a temporary folder and switches the C library to it,
 * then gives C++ streams a matching facet. The destructor takes both back.
 */
#include <support/CommaLocale.h>

#include <nbexport/foundation/text/Utf8.h>
#include <support/Shell.h>
#include <support/TempFolder.h>

#include <clocale>
#include <cstdlib>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {
namespace {

struct DecimalComma : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
};

void switchTheCLibrary()
{
    const TempFolder folder;
    const std::wstring characters = folder.write(L"characters", "CHARMAP\n<U002C> \\x2c\nEND CHARMAP\n");
    const std::wstring source = folder.write(
        L"source", "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"\"\ngrouping -1\nEND LC_NUMERIC\n");
    // Its exit code says nothing: it complains of the categories that are left out.
    const ProgramResult compiled = runProgram(
        {"localedef", "-c", "-f", wideToUtf8(characters), "-i", wideToUtf8(source), wideToUtf8(folder / L"comma")});

    // Needed only while `setlocale` looks the locale up by name.
    setenv("LOCPATH", wideToUtf8(folder.path()).c_str(), 1);
    std::setlocale(LC_NUMERIC, "comma");
    unsetenv("LOCPATH");
    if (*std::localeconv()->decimal_point != ',')
        throw std::runtime_error("No locale with a decimal comma: " + compiled.output);
}

} // namespace

CommaLocale::CommaLocale()
{
    switchTheCLibrary();
    // The locale owns the facet and deletes it. Having no name, it leaves the C library's locale
    // alone.
    std::locale::global(std::locale(std::locale::classic(), new DecimalComma));
}

CommaLocale::~CommaLocale()
{
    // A named locale set here also sets the C library's, so LC_NUMERIC has to come last.
    std::locale::global(m_previous);
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace Varnholt::Stratavox::Testing
