/*
 * Starts the managed host. It sets up the host environment, loads the interop assembly into the
 * exchange host, registers every native callback and table, starts the services and finally checks
 * the object host. Every failure, whether reported or thrown as a std::exception, becomes a
 * pending Python error and -1 is returned.
 */
#include "runtime/host_start/clr_host.h"

#include <exception>

#include "host/exchange_host.h"
#include "host/host_environment.h"
#include "host/object_host.h"
#include "runtime/host_start/builders.h"
#include "runtime/host_start/error_bridge.h"

namespace {

// Converts any function pointer to void* for the exchange host's setters.
template <typename Fn>
void* fn_ptr(Fn fn) { return reinterpret_cast<void*>(fn); }

}  // namespace

int32_t initialize_clr_host(std::string version, const char* assembly, bool debug, std::string product,
                            std::string module) {
    // Nothing thrown by the host may leave the module: a failed start is a pending error.
    try {
        HostEnvironment::instance(version.c_str(), debug, product.c_str(), module.c_str(), nullptr, nullptr);
        ExchangeHost* exchange = ExchangeHost::get_instance();
        // A failed load leaves its reason in get_error_msg, which is raised as TypeError.
        if (!exchange->initialize(assembly)) {
            PyErr_SetString(PyExc_TypeError, exchange->get_error_msg().c_str());
            return -1;
        }
        // All callbacks are set before init_services, because the services start against them and
        // report problems through the exception callback, which is set first.
        exchange->set_exception_callback(fn_ptr(on_clr_exception));
        exchange->set_catch_and_clear_error_callback(fn_ptr(fn_catch_and_clear_py_error));
        exchange->set_u16_bytes_builder_callback(fn_ptr(fn_create_u16_buffer));
        exchange->set_py_str_builder_callback(fn_ptr(fn_conv_clr_string_to_py_string));
        exchange->set_py_unraisable_str_builder(fn_ptr(fn_conv_clr_string_to_py_unraisable));
        exchange->set_py_bytes_builder_callback(fn_ptr(fn_conv_clr_bytes_to_py_bytes));
        exchange->set_py_static_callbacks(get_all_py_wrapper_callbacks());
        exchange->set_py_generic_callbacks(get_all_pygn_generic_callbacks());
        exchange->init_services();
        // The managed services report a table they cannot use through the exception callback.
        if (PyErr_Occurred()) return -1;
        // The object host is checked only after the services have started.
        ObjectHost* objects = ObjectHost::get_instance();
        if (objects->is_not_valid()) {
            PyErr_SetString(PyExc_TypeError, objects->get_error_msg().c_str());
            return -1;
        }
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_RuntimeError, e.what());
        return -1;
    }
    return 0;
}
