// Typed arrays as arguments and results of model members: a managed typed array, or a Python
// list or sequence whose items the managed side reads through the module's typed readers while
// the call lasts (a lent list is never kept), and new managed typed arrays as results.
#pragma once

#include <functional>
#include <vector>

#include "standin/model/adapters/store.h"

namespace standin::model::adapters {

// Element ids in the order of the generic callback table.
enum Element { kFontSourceElement, kShapeElement, kDoubleElement, kPointFElement, kStringElement, kElementCount };

// Reads a Python list (code 2) or sequence (3) given for a typed array: `each` gets the record
// each item converts to (valid during `each` only). False with a managed exception (the
// reader's Python error) when an item cannot be read, or when `each` returned false.
bool read_py_typed(int element, const Variant& arg, const std::function<bool(const void* record)>& each);

// The values of an array argument of an element with a reader: none for a null array, the items
// of a managed array of that kind, or the converted items of a Python list or sequence (a point
// as a managed array of its two coordinates). False with a managed exception.
bool read_typed_array(int element, const Variant* arg, std::vector<Value>& out);

// A new managed array of `kind` (StringArray, FontSourceArray, ...) holding `items`: its handle.
void* new_typed_array(Kind kind, std::vector<Value> items);

}  // namespace standin::model::adapters
