// The interface adapter types behind the VextraInterface bits.
#include "module/module_tree.h"

#ifdef VEXTRA_HAVE_ADAPTERS
#include "runtime/adapters/adapters.h"

PyTypeObject* vextra_interface_type(VextraInterface ifc) {
    switch (ifc) {
    case VEXTRA_IFC_ITERABLE: return &wrpPye_tyds_IterableWrapper;
    case VEXTRA_IFC_DISPOSABLE: return &wrpPye_tyds_IDisposableWrapper;
    case VEXTRA_IFC_COL: return &wrpPye_tyds_IColWrapper;
    case VEXTRA_IFC_LIST: return &wrpPye_tyds_IListWrapper;
    case VEXTRA_IFC_ITER: return &wrpPye_tyds_IterWrapper;
    }
    return nullptr;
}
#else
// A build without the adapters has none of these types.
PyTypeObject* vextra_interface_type(VextraInterface) { return nullptr; }
#endif
