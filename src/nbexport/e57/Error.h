#pragma once

#include <stdexcept>

namespace Varnholt::Stratavox::E57 {

/// The file could not be written, or was given something it cannot hold. The file is unusable afterwards.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Varnholt::Stratavox::E57
