/*
 * Converts whatever C++ exception is currently being handled into a managed exception reported
 * through the module's exception callback. Nothing is allowed to propagate out of it.
 */
#include "standin/model/guard.h"

#include <exception>
#include <ios>
#include <new>
#include <string>

#include "standin/model/runtime/objects.h"

namespace standin::model {

void raise_escaped() noexcept {
    try {
        try {
            // Rethrows the exception in flight, so this must only run inside a catch handler. The
            // specific handlers come before std::exception because bad_alloc and ios_base::failure
            // derive from it.
            throw;
        } catch (const std::bad_alloc&) {
            raise_managed("System.OutOfMemoryException", "Insufficient memory to continue the execution of the program.");
        } catch (const std::ios_base::failure& e) {
            raise_managed("System.IO.IOException", e.what());
        } catch (const std::exception& e) {
            raise_managed("System.InvalidOperationException", e.what());
        } catch (...) {
            raise_managed("System.InvalidOperationException", "An unexpected native failure occurred.");
        }
    } catch (...) {
        // Reporting needs memory too; without it the member still returns rather than aborting.
    }
}

}  // namespace standin::model
