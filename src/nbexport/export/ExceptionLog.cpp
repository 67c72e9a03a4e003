/*
 * Rethrows the exception being handled to learn its type, then writes one log line for it.
 */
#include <nbexport/export/ExceptionLog.h>

#include <nbexport/foundation/NBLog.h>

#include <exception>
#include <new>
#include <string>

namespace Varnholt::Stratavox::Export {

void logCaughtException()
{
    try {
        // Outside a handler there is nothing to rethrow, and this ends the program through
        // `std::terminate`.
        throw;
    } catch (const std::bad_alloc&) {
        NBLog::getLogFile()->addMessage("export out of memory", false);
    } catch (const std::exception& failure) {
        NBLog::getLogFile()->addMessage(std::string("export failed: ") + failure.what(), false);
    } catch (...) {
        NBLog::getLogFile()->addMessage("export failed", false);
    }
}

} // namespace Varnholt::Stratavox::Export
