// Move-only owner of a dynamic-loader handle.
#pragma once

#include <string>

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    ~DynamicLibrary();

    // Adopts the library at `path` when the process already has it, else loads it.
    // `name` does not affect loading.
    static bool try_load(const std::string& path, const std::string& name, DynamicLibrary& owner);
    // A fresh owner of the library; throws std::runtime_error when it cannot be loaded.
    static DynamicLibrary load(const std::string& path, const std::string& name);

    // Closes the handle when one is held and freeing is allowed; true when a handle was held.
    bool free();
    void set_can_free(bool value) { can_free = value; }
    bool is_first_load() const { return first_load; }
    void* get_handle() const { return handle; }

private:
    bool can_free = true;
    void* handle = nullptr;
    bool first_load = false;  // this owner loaded it, rather than finding it loaded
};
