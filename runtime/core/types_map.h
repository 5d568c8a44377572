// Process-wide registry from managed types to the Python wrapper types of this module.
#pragma once
#include <Python.h>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class PyWrpTypesMap {
public:
    static PyWrpTypesMap& get_instance();

    // Name map: full managed type name -> type. Written only during import, so no lock.
    void add(const std::u16string& name, PyTypeObject* type);
    void add(const char16_t* name, PyTypeObject* type) { add(std::u16string(name), type); }
    bool find(const std::u16string& name, PyTypeObject*& type) const;

    // Key map: hits of the required lookup.
    void add(int64_t key, PyTypeObject* type);
    bool find(int64_t key, PyTypeObject*& type);

    // Miss cache: hits and misses (null) of the optional refinement.
    void add_weak(int64_t key, PyTypeObject* type);
    bool find_weak(int64_t key, PyTypeObject*& type);

    void reserve(int32_t count);

private:
    PyWrpTypesMap() = default;
    PyWrpTypesMap(const PyWrpTypesMap&) = delete;
    PyWrpTypesMap& operator=(const PyWrpTypesMap&) = delete;

    // The registry holds no references: every registered type is static.
    std::unordered_map<std::u16string, PyTypeObject*> names_;
    std::unordered_map<int64_t, PyTypeObject*> keys_;
    std::unordered_map<int64_t, PyTypeObject*> weak_keys_;
    std::mutex keys_mutex_;
    std::mutex weak_keys_mutex_;
};
