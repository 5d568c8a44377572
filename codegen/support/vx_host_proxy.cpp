/*
 * Fills a proxy's member slots from the host environment in the order the names are given.
 * vx_bind_proxy records the exchange host's assembly name, then calls set_method_ptr for each
 * name, which passes the proxy's error string to the binder and marks the proxy not valid on
 * failure.
 */
#include "vx_host_proxy.h"

#include "host/binding.h"
#include "host/exchange_host.h"
#include "host/host_environment.h"

bool VxHostProxyBase::set_method_ptr(const void* host, const char* managed_class, const char* name,
                                     void** slot) {
    if (bind_method_ptr(static_cast<const HostEnvironment*>(host), assembly, managed_class, name, slot,
                        error))
        return true;
    not_valid = true;
    return false;
}

void vx_bind_proxy(VxHostProxyBase& proxy, const char* managed_class, const char* const* names,
                   void** slots, int n) {
    proxy.assembly = ExchangeHost::get_instance()->get_assembly_name();
    const HostEnvironment* host =
        HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    // Slots after the failed name are left untouched, and is_not_valid() then reports the whole
    // proxy.
    for (int i = 0; i < n; ++i)
        if (!proxy.set_method_ptr(host, managed_class, names[i], &slots[i]))
            return;
}
