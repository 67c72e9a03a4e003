/*
 * Appends the generic error category's message to a problem text, unless the error number is 0.
 */
#include <nbexport/foundation/text/SystemReason.h>

#include <system_error>

namespace Varnholt::Stratavox {

std::string withSystemReason(std::string problem, int error)
{
    if (error != 0)
        problem.append(": ").append(std::generic_category().message(error));
    return problem;
}

} // namespace Varnholt::Stratavox
