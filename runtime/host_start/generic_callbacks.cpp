/*
 * Keeps two tables of five one-entry rows, indexed by the GenericElement value: list readers and
 * sequence readers. The master table holds a pointer to each row, the five list rows first and
 * then the five sequence rows. The setters write slot 0 of a row, and the getter returns the
 * master table, so a reader set at any time is seen through it.
 */
#include "runtime/host_start/generic_callbacks.h"

#include "runtime/host_start/clr_host.h"

namespace {

constexpr int kElements = 5;

void* m_py_gn_list_readers[kElements][1] = {};
void* m_py_gn_sequence_readers[kElements][1] = {};

// Holds the rows' addresses, not their contents, so it never needs updating after a setter runs.
void** m_all_py_generic_callbacks[2 * kElements] = {
    m_py_gn_list_readers[0],     m_py_gn_list_readers[1],     m_py_gn_list_readers[2],
    m_py_gn_list_readers[3],     m_py_gn_list_readers[4],     m_py_gn_sequence_readers[0],
    m_py_gn_sequence_readers[1], m_py_gn_sequence_readers[2], m_py_gn_sequence_readers[3],
    m_py_gn_sequence_readers[4],
};

}  // namespace

void vextra_set_generic_list_reader(GenericElement element, void* reader) {
    m_py_gn_list_readers[static_cast<int>(element)][0] = reader;
}

void vextra_set_generic_sequence_reader(GenericElement element, void* reader) {
    m_py_gn_sequence_readers[static_cast<int>(element)][0] = reader;
}

void*** get_all_pygn_generic_callbacks() { return m_all_py_generic_callbacks; }
