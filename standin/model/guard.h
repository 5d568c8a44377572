// The boundary of every managed entry point: no C++ exception may leave the stand-in into the
// module (it would end the process). The real platform turns any failure into a managed
// exception; so does the guard, and the member then answers its type's failure: -1 for a
// signed integer (the adapters' statuses and counts read it as failed), else zero or null.
#pragma once

#include <type_traits>

namespace standin::model {

// Raises the exception being handled as a managed one (call only inside a catch block).
void raise_escaped() noexcept;

template <typename R>
R failed() {
    if constexpr (std::is_integral_v<R> && std::is_signed_v<R>)
        return R(-1);
    else
        return R();
}

template <auto F>
struct Guarded;

template <typename R, typename... A, R (*F)(A...)>
struct Guarded<F> {
    static R call(A... a) noexcept {
        try {
            return F(a...);
        } catch (...) {
            raise_escaped();
            return failed<R>();
        }
    }
};

}  // namespace standin::model

// The guarded form of a member function, as the registry stores it.
#define VEXTRA_STANDIN_GUARDED(fn) reinterpret_cast<void*>(&::standin::model::Guarded<fn>::call)
