// The managed side indexes the callback tables by position: a slip in the order would call the
// wrong function with the wrong arguments, so every position is pinned here.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/host_start/clr_host.h"
#include "runtime/host_start/generic_callbacks.h"
#include "runtime/host_start/table_entries.h"

namespace {

// Casts any function pointer to void* so entries of different signatures can sit in one vector and
// be compared with the tables' raw slots.
template <typename Fn>
void* p(Fn fn) { return reinterpret_cast<void*>(fn); }

// Three distinct nonzero addresses that are only compared, never called, so each writer slot of
// the list table can be told apart from the other two and from every listed function.
void* const writer_ilist = reinterpret_cast<void*>(0x1010);
void* const writer_arrlist = reinterpret_cast<void*>(0x1020);
void* const writer_array = reinterpret_cast<void*>(0x1030);

// Each inner vector is one table, and an entry's index in it is its position. The managed side
// reads by these same positions, so any reorder here must match one there.
TEST(CallbackTables, EveryEntryAtItsPosition) {
    // Registration has to come before the tables are read: the list table's last three slots
    // (entries 8, 9 and 10 of table 6) are filled from these writers.
    vextra_set_olist_writer_callbacks(writer_ilist, writer_arrlist, writer_array);
    const std::vector<std::vector<void*>> expected = {
        {p(fn_read_py_string), p(fn_read_py_bool), p(fn_read_py_vers_long), p(fn_read_py_double),
         p(fn_read_py_decimal), p(fn_read_py_decimal_tuple), p(fn_read_py_vers_datetime), p(fn_read_py_vers_date),
         p(fn_read_py_vers_time), p(fn_read_py_datetimedelta), p(fn_read_py_guid)},
        {p(fn_write_py_tpo), p(fn_write_py_bool), p(fn_write_py_long), p(fn_write_py_ulong),
         p(fn_write_py_longlong), p(fn_write_py_ulonglong), p(fn_write_py_double), p(fn_write_py_decimal),
         p(fn_write_py_date_time), p(fn_write_py_date_time_offset), p(fn_write_py_datetimedelta),
         p(fn_write_py_guid), p(fn_write_py_char)},
        {p(fn_get_sizeof_py_byffer), p(fn_create_py_byffer), p(fn_read_py_buffer_view), p(fn_release_py_buffer)},
        {p(fn_xinc_ref), p(fn_xdec_ref), p(fn_get_py_none), p(fn_try_write_py_tpo)},
        {p(fn_clbk_iter_next)},
        {p(fn_clbk_ucol_list_length), p(fn_clbk_ucol_list_longlength), p(fn_clbk_ucol_remove_at),
         p(fn_clbk_ucol_clear), p(fn_clbk_ucol_sequence_length), p(fn_clbk_ucol_sequence_longlength),
         p(fn_clbk_ucol_get_enumerator), p(fn_clbk_ucol_object_length), p(fn_clbk_ucol_create_fast_list),
         p(fn_clbk_ucol_create_fast_longlist), p(fn_clbk_ucol_get_unicode_bytes)},
        {p(fn_clbk_olist_get_item), p(fn_clbk_olist_set_item), p(fn_clbk_olist_add), p(fn_clbk_olist_insert),
         p(fn_clbk_olist_remove), p(fn_clbk_olist_contains), p(fn_clbk_olist_index_of),
         p(fn_clbk_olist_set_fast_item), writer_ilist, writer_arrlist, writer_array},
        {p(fn_clbk_oseq_get_item), p(fn_clbk_oseq_contains), p(fn_clbk_oseq_index_of)},
        {p(fn_clbk_rawio_write), p(fn_clbk_rawio_write_byte), p(fn_clbk_rawio_read), p(fn_clbk_rawio_readbyte),
         p(fn_clbk_rawio_seek), p(fn_clbk_rawio_flush), p(fn_clbk_rawio_close), p(fn_clbk_rawio_readable),
         p(fn_clbk_rawio_writable), p(fn_clbk_rawio_seekable), p(fn_clbk_rawio_tell), p(fn_clbk_rawio_length)},
    };
    // Only the first expected.size() tables and, in each, the first expected[t].size() entries are
    // read, so entries beyond the expected ones go unchecked.
    void*** tables = get_all_py_wrapper_callbacks();
    // A mismatch names its slot; for example, a wrong writer_ilist shows as "table 6 entry 8".
    for (size_t t = 0; t < expected.size(); ++t)
        for (size_t e = 0; e < expected[t].size(); ++e)
            EXPECT_EQ(tables[t][e], expected[t][e]) << "table " << t << " entry " << e;
}

// The generic callback tables hold one reader per table at entry 0: list readers in tables 0-4,
// then sequence readers in tables 5-9, both in element order.
TEST(CallbackTables, GenericReadersListsFirstThenSequencesInElementOrder) {
    // The position in this array is the table index the assertions below expect, so it must follow
    // the runtime's element order.
    const GenericElement order[] = {GenericElement::FontSourceBase_487D88D9, GenericElement::Shape_242040B0,
                                    GenericElement::Double_1BA766B5, GenericElement::PointF_2A1D6ECF,
                                    GenericElement::String_CBE911FC};
    // The values 0x100+i and 0x200+i are distinct, so a swap between list and sequence readers or
    // between elements is caught. For example, i=2 (Double) expects 0x102 at tables[2][0] and
    // 0x202 at tables[7][0].
    for (int i = 0; i < 5; ++i) {
        vextra_set_generic_list_reader(order[i], reinterpret_cast<void*>(0x100 + i));
        vextra_set_generic_sequence_reader(order[i], reinterpret_cast<void*>(0x200 + i));
    }
    void*** tables = get_all_pygn_generic_callbacks();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(tables[i][0], reinterpret_cast<void*>(0x100 + i)) << i;
        EXPECT_EQ(tables[5 + i][0], reinterpret_cast<void*>(0x200 + i)) << i;
    }
}

}  // namespace
