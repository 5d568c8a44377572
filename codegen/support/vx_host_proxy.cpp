#include "vx_host_proxy.h"
#include "vx_pending_host.h"

bool VxHostProxyBase::set_method_ptr(const void* host, const char* managed_class,
                                     const char* name, void** slot) {
    int rc = static_cast<const HostEnvironment*>(host)->try_create_delegate(assembly, managed_class,
                                                                            name, slot);
    if (rc == 0)
        return true;
    error = missing_method_error_message(assembly, managed_class, name, rc);
    not_valid = true;
    return false;
}

void vx_bind_proxy(VxHostProxyBase& proxy, const char* managed_class, const char* const* names,
                   void** slots, int n) {
    proxy.assembly = ExchangeHost::get_instance()->get_assembly_name();
    const HostEnvironment* host =
        HostEnvironment::instance(nullptr, false, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < n; ++i)
        if (!proxy.set_method_ptr(host, managed_class, names[i], &slots[i]))
            return;
}
