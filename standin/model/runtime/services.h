// What the module handed to the managed services: its callbacks and callback tables.
#pragma once

namespace standin::model {

struct ModuleCallbacks {
    void* exception = nullptr;             // (PyObject* text, PyObject* text)
    void* catch_and_clear_error = nullptr;
    void* u16_string_builder = nullptr;    // std::u16string* (const char16_t*, int32)
    void* py_str_builder = nullptr;
    void* py_unraisable_str_builder = nullptr;
    void* py_bytes_builder = nullptr;
    void*** static_tables = nullptr;       // used by position
    void*** generic_tables = nullptr;
    bool services_started = false;
};

ModuleCallbacks& module_callbacks();

}  // namespace standin::model
