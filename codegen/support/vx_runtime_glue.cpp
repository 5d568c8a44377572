// The one place the generated types reach the exchange services.
#include "vx_type.h"
#include "vx_pending_host.h"

void vx_free_handle(void* handle) { ExchangeHost::get_instance()->free_instance(handle); }
