// The interface adapter types behind the mark bits.
#include "module/module_tree.h"
#include "runtime/adapters/adapters.h"

// Matches one mark bit exactly, so a value that holds two bits, or zero, matches no case and
// yields null instead of an adapter type.
PyTypeObject* vextra_interface_type(unsigned mark) {
    switch (mark) {
    case VX_MARK_ILIST: return &wrpPye_tyds_IListWrapper;
    case VX_MARK_ICOLLECTION: return &wrpPye_tyds_IColWrapper;
    case VX_MARK_ITERABLE: return &wrpPye_tyds_IterableWrapper;
    case VX_MARK_IDISPOSABLE: return &wrpPye_tyds_IDisposableWrapper;
    case kVextraMarkIter: return &wrpPye_tyds_IterWrapper;
    }
    return nullptr;
}
