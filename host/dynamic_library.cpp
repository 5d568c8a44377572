/*
 * Owns one dynamic-loader handle: try_load adopts a module the process already holds or else loads
 * it and marks first_load, and free closes the handle only while can_free allows.
 */
#include "host/dynamic_library.h"

#include <stdexcept>

#include "host/pal.h"
#include "host/trace.h"

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle(other.handle), first_load(other.first_load) {
    // can_free is not moved: the new owner starts with its own default of true.
    other.handle = nullptr;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        free();
        handle = other.handle;
        first_load = other.first_load;
        other.handle = nullptr;
    }
    return *this;
}

DynamicLibrary::~DynamicLibrary() { free(); }

bool DynamicLibrary::try_load(const std::string& path, const std::string&, DynamicLibrary& owner) {
    // first_load is set only on a fresh load; adopting leaves it as it was, which is false for the
    // fresh owner that load passes in.
    owner.free();
    trace::info("Try get module...");
    if (pal::get_module(path, owner.handle)) {
        trace::info("Using existed module...");
        return true;
    }
    trace::info("No existed module...");
    void* loaded = pal::load_library(path);
    if (loaded == nullptr) {
        trace::info("No module...");
        trace::verbose("No: '%s'", path.c_str());
        return false;
    }
    owner.handle = loaded;
    owner.first_load = true;
    return true;
}

DynamicLibrary DynamicLibrary::load(const std::string& path, const std::string& name) {
    DynamicLibrary owner;
    if (!try_load(path, name, owner)) throw std::runtime_error("DynamicLibrary::load");
    return owner;
}

bool DynamicLibrary::free() {
    if (handle == nullptr) return false;
    // With freeing barred the handle stays and is still reported as held.
    if (can_free) {
        pal::free_library(handle);
        handle = nullptr;
    }
    return true;
}
