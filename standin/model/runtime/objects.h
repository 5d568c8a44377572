// The stand-in's managed object model: run-time types with base chains and 64-bit keys, objects,
// a handle table, managed exceptions and the call log.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "standin/model/runtime/services.h"

namespace standin::model {

struct RtType {
    std::string full_name;
    int64_t key;
    const RtType* base;
    bool value_type;
};

// Known run-time types by full name ("Vextra.Diagram.X"); null when unknown.
const RtType* find_type(const std::string& full_name);
bool is_assignable(const RtType* type, const RtType* target);
// Adds a run-time type unless one of that name is known (the known one stays); the base, when
// given, must be known already. Returns the type of that name.
const RtType* add_type(const std::string& full_name, const char* base, bool value_type);

// A number per object, for the argument log's identities.
uint64_t next_serial();

struct Object {
    explicit Object(const RtType* t) : type(t), serial(next_serial()) {}
    ~Object();
    const RtType* type;
    uint64_t serial;
    bool has_text = true;          // false: ToString gives nothing
    std::u16string text;           // empty with has_text: the type's full name
    bool has_hash = false;
    int32_t hash = 0;
    bool disposed = false;
    bool collection = false;       // an adapter collection (adapters/store.h), whatever its type
    PyObject* held = nullptr;      // a kept Python object, strongly referenced
    std::shared_ptr<void> state;   // the interop model's own data (property values, items)
};

// Handles: every handle owns one reference to its object; several handles may share an object.
void* new_handle(std::shared_ptr<Object> obj);
void* new_object(const RtType* type);
// The object of a handle; a null or unknown handle raises a managed exception and gives null.
std::shared_ptr<Object> deref(void* handle);
// The object behind a handle, or null without raising.
std::shared_ptr<Object> peek(void* handle);
bool free_handle(void* handle);
int64_t live_handles();

// Reports a managed exception through the module's exception callback.
void raise_managed(const std::string& type_name, const std::string& message);

// Logs "Class::Member" (both names string constants); false (with the exception raised) when a
// test made the member throw; throws a C++ exception when a test asked for one.
bool enter(const char* type, const char* member);

// The argument log: "Class::Member(a,b,...)" entries, kept only while a test turned it on.
bool args_logging();
void log_args_entry(std::string entry);

}  // namespace standin::model

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))
