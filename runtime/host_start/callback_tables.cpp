// The tables handed to the managed side at start-up. The managed side indexes them by position:
// the order of the tables and of every entry is a contract with the interop assembly.
#include "runtime/host_start/clr_host.h"
#include "runtime/host_start/generic_callbacks.h"
#include "runtime/host_start/table_entries.h"

// Casts a function pointer to void* so callbacks of any signature fit into one table; the managed
// side must cast each entry back to the signature it expects.
#define VEXTRA_ENTRY(fn) reinterpret_cast<void*>(fn)

namespace {

// Table 0 of the master table, holding 11 entries.
void* m_py_read_callbacks[] = {
    VEXTRA_ENTRY(fn_read_py_string),        VEXTRA_ENTRY(fn_read_py_bool),
    VEXTRA_ENTRY(fn_read_py_vers_long),     VEXTRA_ENTRY(fn_read_py_double),
    VEXTRA_ENTRY(fn_read_py_decimal),       VEXTRA_ENTRY(fn_read_py_decimal_tuple),
    VEXTRA_ENTRY(fn_read_py_vers_datetime), VEXTRA_ENTRY(fn_read_py_vers_date),
    VEXTRA_ENTRY(fn_read_py_vers_time),     VEXTRA_ENTRY(fn_read_py_datetimedelta),
    VEXTRA_ENTRY(fn_read_py_guid),
};

void* m_py_write_callbacks[] = {
    VEXTRA_ENTRY(fn_write_py_tpo),          VEXTRA_ENTRY(fn_write_py_bool),
    VEXTRA_ENTRY(fn_write_py_long),         VEXTRA_ENTRY(fn_write_py_ulong),
    VEXTRA_ENTRY(fn_write_py_longlong),     VEXTRA_ENTRY(fn_write_py_ulonglong),
    VEXTRA_ENTRY(fn_write_py_double),       VEXTRA_ENTRY(fn_write_py_decimal),
    VEXTRA_ENTRY(fn_write_py_date_time),    VEXTRA_ENTRY(fn_write_py_date_time_offset),
    VEXTRA_ENTRY(fn_write_py_datetimedelta), VEXTRA_ENTRY(fn_write_py_guid),
    VEXTRA_ENTRY(fn_write_py_char),
};

void* m_py_buffer_callbacks[] = {
    VEXTRA_ENTRY(fn_get_sizeof_py_byffer), VEXTRA_ENTRY(fn_create_py_byffer),
    VEXTRA_ENTRY(fn_read_py_buffer_view),  VEXTRA_ENTRY(fn_release_py_buffer),
};

void* m_py_obj_api_callbacks[] = {
    VEXTRA_ENTRY(fn_xinc_ref), VEXTRA_ENTRY(fn_xdec_ref), VEXTRA_ENTRY(fn_get_py_none),
    VEXTRA_ENTRY(fn_try_write_py_tpo),
};

void* m_py_iter_callbacks[] = {VEXTRA_ENTRY(fn_clbk_iter_next)};

void* m_py_ucol_callbacks[] = {
    VEXTRA_ENTRY(fn_clbk_ucol_list_length),        VEXTRA_ENTRY(fn_clbk_ucol_list_longlength),
    VEXTRA_ENTRY(fn_clbk_ucol_remove_at),          VEXTRA_ENTRY(fn_clbk_ucol_clear),
    VEXTRA_ENTRY(fn_clbk_ucol_sequence_length),    VEXTRA_ENTRY(fn_clbk_ucol_sequence_longlength),
    VEXTRA_ENTRY(fn_clbk_ucol_get_enumerator),     VEXTRA_ENTRY(fn_clbk_ucol_object_length),
    VEXTRA_ENTRY(fn_clbk_ucol_create_fast_list),   VEXTRA_ENTRY(fn_clbk_ucol_create_fast_longlist),
    VEXTRA_ENTRY(fn_clbk_ucol_get_unicode_bytes),
};

// Entries 8 to 10 wrap managed lists, array lists and arrays in the collection adapters' types;
// the adapters fill them through vextra_set_olist_writer_callbacks before the host starts.
void* m_py_olist_callbacks[] = {
    VEXTRA_ENTRY(fn_clbk_olist_get_item), VEXTRA_ENTRY(fn_clbk_olist_set_item),
    VEXTRA_ENTRY(fn_clbk_olist_add),      VEXTRA_ENTRY(fn_clbk_olist_insert),
    VEXTRA_ENTRY(fn_clbk_olist_remove),   VEXTRA_ENTRY(fn_clbk_olist_contains),
    VEXTRA_ENTRY(fn_clbk_olist_index_of), VEXTRA_ENTRY(fn_clbk_olist_set_fast_item),
    nullptr,                              nullptr,
    nullptr,
};

void* m_py_oseq_callbacks[] = {
    VEXTRA_ENTRY(fn_clbk_oseq_get_item), VEXTRA_ENTRY(fn_clbk_oseq_contains),
    VEXTRA_ENTRY(fn_clbk_oseq_index_of),
};

void* m_py_rawio_callbacks[] = {
    VEXTRA_ENTRY(fn_clbk_rawio_write),    VEXTRA_ENTRY(fn_clbk_rawio_write_byte),
    VEXTRA_ENTRY(fn_clbk_rawio_read),     VEXTRA_ENTRY(fn_clbk_rawio_readbyte),
    VEXTRA_ENTRY(fn_clbk_rawio_seek),     VEXTRA_ENTRY(fn_clbk_rawio_flush),
    VEXTRA_ENTRY(fn_clbk_rawio_close),    VEXTRA_ENTRY(fn_clbk_rawio_readable),
    VEXTRA_ENTRY(fn_clbk_rawio_writable), VEXTRA_ENTRY(fn_clbk_rawio_seekable),
    VEXTRA_ENTRY(fn_clbk_rawio_tell),     VEXTRA_ENTRY(fn_clbk_rawio_length),
};

// Each count is pinned, so adding or removing an entry fails to compile instead of shifting the
// positions that the managed side reads.
static_assert(sizeof m_py_read_callbacks / sizeof(void*) == 11, "read table");
static_assert(sizeof m_py_write_callbacks / sizeof(void*) == 13, "write table");
static_assert(sizeof m_py_buffer_callbacks / sizeof(void*) == 4, "buffer table");
static_assert(sizeof m_py_obj_api_callbacks / sizeof(void*) == 4, "object table");
static_assert(sizeof m_py_ucol_callbacks / sizeof(void*) == 11, "collection table");
// The list table's count includes its three slots that stay null until
// vextra_set_olist_writer_callbacks fills them.
static_assert(sizeof m_py_olist_callbacks / sizeof(void*) == 11, "list table");
static_assert(sizeof m_py_oseq_callbacks / sizeof(void*) == 3, "sequence table");
static_assert(sizeof m_py_rawio_callbacks / sizeof(void*) == 12, "raw-I/O table");

// Table index is position here: read 0, write 1, buffer 2, object 3, iterator 4, collection 5,
// list 6, sequence 7, raw I/O 8. Each array decays to a pointer to its first entry.
void** m_all_py_wrapper_callbacks[] = {
    m_py_read_callbacks,  m_py_write_callbacks, m_py_buffer_callbacks,
    m_py_obj_api_callbacks, m_py_iter_callbacks, m_py_ucol_callbacks,
    m_py_olist_callbacks, m_py_oseq_callbacks,  m_py_rawio_callbacks,
};

}  // namespace

// Writes into the list table itself, which the master table points at, so the new entries are seen
// through it; a second call overwrites the first.
void vextra_set_olist_writer_callbacks(void* write_ilist, void* write_arrlist, void* write_array) {
    m_py_olist_callbacks[8] = write_ilist;
    m_py_olist_callbacks[9] = write_arrlist;
    m_py_olist_callbacks[10] = write_array;
}

// Hands out the static master table itself, not a copy, and it lives for the whole program.
void*** get_all_py_wrapper_callbacks() { return m_all_py_wrapper_callbacks; }
