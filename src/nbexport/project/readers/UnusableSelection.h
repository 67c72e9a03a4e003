#pragma once

#include <stdexcept>
#include <string>

namespace Varnholt::Stratavox::Project {

/// Thrown by the readers of selections and clips when the file does not say which points one holds. Guessing would
/// export points that were meant to be removed, or lose others. Whoever loads the section catches it.
class UnusableSelection : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// A child for which no default is harmless.
template <typename Element>
const Element& required(const Element* element, const char* tag)
{
    if (element == nullptr)
        throw UnusableSelection(std::string("\"") + tag + "\" is missing");
    return *element;
}

} // namespace Varnholt::Stratavox::Project
