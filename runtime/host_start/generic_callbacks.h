// The generic master table: ten one-entry tables, the list readers of the element types
// 487D88D9, 242040B0, 1BA766B5, 2A1D6ECF and CBE911FC, then their sequence readers in the same
// order. The generic instantiations fill the entries through the setters below before the host
// starts; until then an entry is null.
#pragma once

enum class GenericElement { FontSourceBase_487D88D9, Shape_242040B0, Double_1BA766B5, PointF_2A1D6ECF, String_CBE911FC };

void vextra_set_generic_list_reader(GenericElement element, void* reader);
void vextra_set_generic_sequence_reader(GenericElement element, void* reader);

// The collection adapters' writers of list-table entries 8 to 10.
void vextra_set_olist_writer_callbacks(void* write_ilist, void* write_arrlist, void* write_array);
