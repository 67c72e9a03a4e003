#pragma once

#include <string>
#include <vector>

namespace Varnholt::Stratavox::Testing {

struct ProgramResult
{
    int exitCode = -1;
    std::string output; ///< Standard output and standard error together.
};

/// Runs a program, given with its arguments, to its end.
ProgramResult runProgram(const std::vector<std::string>& arguments);

} // namespace Varnholt::Stratavox::Testing
