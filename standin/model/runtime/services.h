// What the module handed to the managed services (its callbacks and callback tables), and the
// managed side's way of calling them. No Python header: Python objects are opaque here.
#pragma once

#include <cstdint>
#include <string>

struct _object;
typedef struct _object PyObject;

namespace standin::model {

struct ModuleCallbacks {
    void* exception = nullptr;             // (PyObject* text, PyObject* text)
    void* catch_and_clear_error = nullptr;  // int32 (PyObject** text, PyStringArg* view)
    void* u16_string_builder = nullptr;    // std::u16string* (const char16_t*, int32)
    void* py_str_builder = nullptr;        // PyObject* (const char16_t*, int32)
    void* py_unraisable_str_builder = nullptr;
    void* py_bytes_builder = nullptr;      // PyObject* (const void*, int32)
    void*** static_tables = nullptr;       // used by position
    void*** generic_tables = nullptr;
    bool services_started = false;
};

ModuleCallbacks& module_callbacks();

// Positions in the master table.
enum Table { kReadTable = 0, kWriteTable, kBufferTable, kObjectTable, kIterTable, kCollectionTable,
             kListTable, kSequenceTable, kRawIoTable, kTableCount };
extern const int kTableSizes[kTableCount];
constexpr int kGenericTableCount = 10;

// Entry `index` of table `table`, as a function of type Fn.
template <typename Fn>
Fn entry(Table table, int index) {
    return reinterpret_cast<Fn>(module_callbacks().static_tables[table][index]);
}

// The view of a str that the module passes for a String argument.
struct StringArg {
    int32_t length;   // -1: null string
    int32_t kind;     // 1, 2 or 4 bytes per character
    const void* data;
};

std::u16string to_u16(const StringArg& arg);   // kind 4 becomes surrogate pairs
std::u16string to_u16(const std::string& utf8);
std::string to_utf8(const std::u16string& text);

PyObject* new_py_str(const std::u16string& text);   // through the module's string builder
PyObject* new_py_none();
void py_incref(PyObject* obj);
void py_decref(PyObject* obj);

}  // namespace standin::model
