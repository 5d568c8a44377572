// The usability gate of the adapter types: whether a type's own managed class and the classes it
// depends on could be bound.
#pragma once
#include <Python.h>

#include <initializer_list>
#include <string>

using ValidityCheck = bool (*)(std::string& message);

struct PyHostState {
    bool failed = false;
    bool dependency_failed = false;
    std::string message;
};

// The validity check of one proxy: its own binding only.
template <typename Proxy>
bool proxy_not_valid(std::string& message) {
    Proxy* proxy = Proxy::get_instance();
    if (!proxy->is_not_valid()) return false;
    message = proxy->error_msg();
    return true;
}

// The first check is the type's own class, the rest its dependencies in order.
PyHostState compute_host_state(std::initializer_list<ValidityCheck> checks);

// Raises the state's refusal: the binding text, chained under the dependency text when the cause
// lies in a class the type depends on.
void raise_host_state_error(const PyHostState& state);

// Creation slot body shared by the adapter types: refuses a failed state, else a new object with a
// null handle.
PyObject* adapter_gate_new(PyTypeObject* type, const PyHostState& state);

// Copies the message of a failed state; the validity checks of the array family report this way.
bool report_host_state(const PyHostState& state, std::string& message);
