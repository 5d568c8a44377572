/*
 * Turns an ordered list of binding checks into an adapter type's usability state and then acts on
 * that state: it raises a TypeError, refuses object creation in the shared tp_new body, or copies
 * the message out for a validity query.
 */
#include "runtime/adapters/host_state.h"

#include "runtime/adapters/deps.h"

PyHostState compute_host_state(std::initializer_list<ValidityCheck> checks) {
    PyHostState state;
    bool own = true;
    for (ValidityCheck check : checks) {
        std::string message;
        if (check(message)) {
            state.failed = true;
            // own is true only on the first pass, so dependency_failed stays false only when the
            // type's own class is the one that failed.
            state.dependency_failed = !own;
            state.message = message;
            break;
        }
        own = false;
    }
    return state;
}

void raise_host_state_error(const PyHostState& state) {
    PyErr_SetString(PyExc_TypeError, state.message.c_str());
    if (state.dependency_failed)
        PyShlErr_ChainFormat(PyExc_TypeError, "one or more refereced type is not initialized");
}

PyObject* adapter_gate_new(PyTypeObject* type, const PyHostState& state) {
    if (state.failed) {
        raise_host_state_error(state);
        return nullptr;
    }
    PyObject* self = PyType_GenericNew(type, nullptr, nullptr);
    if (self != nullptr) reinterpret_cast<PyClrObject*>(self)->handle = nullptr;
    return self;
}

bool report_host_state(const PyHostState& state, std::string& message) {
    if (state.failed) message = state.message;
    return state.failed;
}
