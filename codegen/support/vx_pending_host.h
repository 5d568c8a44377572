// TEMPORARY: the host services the generated proxies use, declared here until the host
// branch lands; replace this include with the host headers then. Only vx_host_proxy.cpp and
// vx_runtime_glue.cpp include it.
#pragma once
#include <string>

class HostEnvironment {
public:
    static HostEnvironment* instance(const char* version, bool debug, const char* product,
                                     const char* module, const char* runtime_dir,
                                     const char* assembly_dir);
    int try_create_delegate(const char* assembly, const char* type, const char* member,
                            void** out) const;
};

class ExchangeHost {
public:
    static ExchangeHost* get_instance();
    const char* get_assembly_name() const;
    void free_instance(void* handle) const;
};

std::string missing_method_error_message(const char* assembly, const char* type,
                                         const char* member, int code);
