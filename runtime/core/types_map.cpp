/*
 * One process-wide registry with three maps. The name map has no lock; the key map and the miss
 * cache each have their own mutex. add replaces any entry stored under the same name or key. A
 * find writes its out parameter only on a hit and leaves it unchanged on a miss.
 */
#include "runtime/core/types_map.h"

PyWrpTypesMap& PyWrpTypesMap::get_instance() {
    // A function-local static is built once, and that first construction is thread-safe.
    static PyWrpTypesMap instance;
    return instance;
}

void PyWrpTypesMap::add(const std::u16string& name, PyTypeObject* type) { names_[name] = type; }

bool PyWrpTypesMap::find(const std::u16string& name, PyTypeObject*& type) const {
    auto it = names_.find(name);
    if (it == names_.end()) return false;
    type = it->second;
    return true;
}

void PyWrpTypesMap::add(int64_t key, PyTypeObject* type) {
    std::lock_guard<std::mutex> lock(keys_mutex_);
    keys_[key] = type;
}

bool PyWrpTypesMap::find(int64_t key, PyTypeObject*& type) {
    std::lock_guard<std::mutex> lock(keys_mutex_);
    auto it = keys_.find(key);
    if (it == keys_.end()) return false;
    type = it->second;
    return true;
}

void PyWrpTypesMap::add_weak(int64_t key, PyTypeObject* type) {
    std::lock_guard<std::mutex> lock(weak_keys_mutex_);
    weak_keys_[key] = type;
}

// A stored null counts as a hit: this returns true with type set to null, which records a miss
// from an earlier lookup.
bool PyWrpTypesMap::find_weak(int64_t key, PyTypeObject*& type) {
    std::lock_guard<std::mutex> lock(weak_keys_mutex_);
    auto it = weak_keys_.find(key);
    if (it == weak_keys_.end()) return false;
    type = it->second;
    return true;
}

// Zero or negative counts do nothing. The miss cache is not reserved.
void PyWrpTypesMap::reserve(int32_t count) {
    if (count <= 0) return;
    names_.reserve(static_cast<size_t>(count));
    std::lock_guard<std::mutex> lock(keys_mutex_);
    keys_.reserve(static_cast<size_t>(count));
}
