#pragma once

#include <string_view>

namespace Varnholt::Stratavox::Host {

/// The step that a command has come to, for its last line when memory runs out: a `std::bad_alloc` tells no more than
/// that, so the host says which step failed, in the words of its other failures ("site.nbp: cannot be loaded: Cannot
/// allocate memory"). A command begins each step in turn on its own thread; a step is not ended, since the line is
/// printed once the exception has left the command. No call allocates.

/// Begins a step about `subject`, a file or folder as the user named it, whose failure is told as `failure`, such as
/// "cannot be loaded". Both are copied; a subject longer than any path is cut short.
void beginStep(std::string_view subject, std::string_view failure);

/// The failures of the steps that most commands have.
constexpr std::string_view kNotLoaded = "cannot be loaded";
constexpr std::string_view kNotWritten = "cannot be written";

/// Marks that the command's job has put its output in place: memory that runs out after it fails nothing.
void markJobDone();
/// Whether `markJobDone` has been called.
bool jobDone();

/// Prints the last line of a command that ran out of memory: "nbexport: SUBJECT: FAILURE: Cannot allocate memory".
/// Once its job is done, it is a warning that not every file written may have been named.
void tellOutOfMemory();

} // namespace Varnholt::Stratavox::Host
