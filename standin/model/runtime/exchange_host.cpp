// Vextra.BindKit.Interop.ExchangeHost: registration of the module's callbacks and the handle
// services (handles, run-time types and boxing arrive with the object model).
#include "standin/model/registry.h"
#include "standin/model/runtime/services.h"

namespace standin::model {

ModuleCallbacks& module_callbacks() {
    static ModuleCallbacks callbacks;
    return callbacks;
}

namespace {

constexpr const char* kExchangeHost = "Vextra.BindKit.Interop.ExchangeHost";

void* get_type_name(void*) { return nullptr; }
void set_exception_callback(void* fn) { module_callbacks().exception = fn; }
void set_catch_and_clear_error_callback(void* fn) { module_callbacks().catch_and_clear_error = fn; }
void set_u16_str_builder_callback(void* fn) { module_callbacks().u16_string_builder = fn; }
void set_py_unraisable_str_builder_callback(void* fn) {
    module_callbacks().py_unraisable_str_builder = fn;
}
void set_py_str_builder_callback(void* fn) { module_callbacks().py_str_builder = fn; }
void set_py_bytes_builder_callback(void* fn) { module_callbacks().py_bytes_builder = fn; }
void set_py_static_callbacks(void*** tables) { module_callbacks().static_tables = tables; }
void set_py_generic_callbacks(void*** tables) { module_callbacks().generic_tables = tables; }
void free_pending_args(void*, int) {}
void free_instance(void*) {}
void init_services() { module_callbacks().services_started = true; }
void* box_stc_target(void*) { return nullptr; }

VEXTRA_STANDIN_MEMBER(kExchangeHost, "GetTypeName", get_type_name);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetExceptionCallback", set_exception_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetCatchAndClearErrorCallback", set_catch_and_clear_error_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetU16StrBuilderCallback", set_u16_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyUnraisableStrBuilderCallback",
                      set_py_unraisable_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyStrBuilderCallback", set_py_str_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyBytesBuilderCallback", set_py_bytes_builder_callback);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyStaticCallbacks", set_py_static_callbacks);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "SetPyGenericCallbacks", set_py_generic_callbacks);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "FreePendingArgs", free_pending_args);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "FreeInstance", free_instance);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "InitServices", init_services);
VEXTRA_STANDIN_MEMBER(kExchangeHost, "BoxStcTarget", box_stc_target);

}  // namespace
}  // namespace standin::model
