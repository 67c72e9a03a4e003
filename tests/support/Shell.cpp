/*
 * Joins an argument list into one quoted shell command, runs it through popen, and collects the
 * output and exit code.
 */
#include <support/Shell.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <stdexcept>

namespace Varnholt::Stratavox::Testing {
namespace {

// A quote inside the word closes the quoting, is escaped, and reopens it: it's becomes 'it'\''s'.
// The trailing space parts the words.
std::string quotedForShell(const std::string& word)
{
    std::string result = "'";
    for (const char character : word)
        result += character == '\'' ? std::string(R"('\'')") : std::string(1, character);
    return result + "' ";
}

} // namespace

ProgramResult runProgram(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& argument : arguments)
        command += quotedForShell(argument);
    std::FILE* pipe = popen((command + "2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);

    ProgramResult result;
    std::array<char, 65'536> chunk{};
    while (const std::size_t size = std::fread(chunk.data(), 1, chunk.size(), pipe))
        result.output.append(chunk.data(), size);
    // If the shell ends by a signal there is no exit status, and exitCode keeps its -1.
    if (const int status = pclose(pipe); WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace Varnholt::Stratavox::Testing
