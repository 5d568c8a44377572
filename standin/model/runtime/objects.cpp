#include "standin/model/runtime/objects.h"

#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace standin::model {
namespace {

int64_t key_of(const std::string& name) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return static_cast<int64_t>(hash);
}

struct TypeSpec {
    const char* name;
    const char* base;
    bool value_type;
};

// The stand-in's run-time types; the wrapped surface adds its own as it arrives.
const TypeSpec kTypes[] = {
    {"System.Object", nullptr, false},
    {"System.ValueType", "System.Object", false},
    {"Vextra.Diagram.Base", "System.Object", false},
    {"Vextra.Diagram.Shape", "Vextra.Diagram.Base", false},
    {"Vextra.Diagram.Page", "Vextra.Diagram.Base", false},
    {"Vextra.Diagram.Broken", "Vextra.Diagram.Base", false},
    {"Vextra.Diagram.Unregistered", "Vextra.Diagram.Base", false},
    {"Vextra.Diagram.Point", "System.ValueType", true},
};

std::map<std::string, RtType>& types() {
    // Never destroyed, like the rest of the stand-in's process-wide state.
    static auto& table = *new std::map<std::string, RtType>([] {
        std::map<std::string, RtType> t;
        for (const auto& spec : kTypes) {
            const RtType* base = spec.base != nullptr ? &t.at(spec.base) : nullptr;
            t.emplace(spec.name, RtType{spec.name, key_of(spec.name), base, spec.value_type});
        }
        return t;
    }());
    return table;
}

struct HandleCell {
    std::shared_ptr<Object> obj;
};

std::unordered_map<void*, std::unique_ptr<HandleCell>>& handles() {
    // Never destroyed: objects may hold Python references that must not be released after the
    // interpreter has finalised.
    static auto* table = new std::unordered_map<void*, std::unique_ptr<HandleCell>>();
    return *table;
}

// The stand-in ships in every package tree: its logs keep only the newest entries, the call log
// 65536 unless a test sets another limit, the argument log none until a test turns it on.
template <typename T>
struct Bounded {
    std::deque<T> entries;
    int64_t limit;   // -1: no limit
    void push(T entry) {
        if (limit == 0) return;
        entries.push_back(std::move(entry));
        if (limit > 0)
            while (static_cast<int64_t>(entries.size()) > limit) entries.pop_front();
    }
    void set_limit(int64_t n) {
        limit = n < 0 ? -1 : n;
        if (limit >= 0)
            while (static_cast<int64_t>(entries.size()) > limit) entries.pop_front();
    }
};

struct Log {
    // Names are string constants of the model: a call costs no allocation.
    Bounded<std::pair<const char*, const char*>> calls{{}, 65536};
    Bounded<std::string> args{{}, 0};
    std::map<std::string, std::string> throwing;   // "Class::Member" -> message
    std::map<std::string, std::string> native;     // the same, thrown as a C++ exception
    std::string entry_text;
};

Log& log() {
    // Never destroyed: the host may still call in from its own destructor at process exit.
    static Log* l = new Log();
    return *l;
}

}  // namespace

const RtType* find_type(const std::string& full_name) {
    auto it = types().find(full_name);
    return it == types().end() ? nullptr : &it->second;
}

const RtType* add_type(const std::string& full_name, const char* base, bool value_type) {
    auto it = types().find(full_name);
    if (it != types().end()) return &it->second;
    const RtType* b = base != nullptr ? find_type(base) : nullptr;
    return &types().emplace(full_name, RtType{full_name, key_of(full_name), b, value_type}).first->second;
}

bool is_assignable(const RtType* type, const RtType* target) {
    for (; type != nullptr; type = type->base)
        if (type == target) return true;
    return false;
}

Object::~Object() {
    if (held != nullptr) py_decref(held);
}

void* new_handle(std::shared_ptr<Object> obj) {
    auto cell = std::make_unique<HandleCell>();
    cell->obj = std::move(obj);
    void* handle = cell.get();
    handles().emplace(handle, std::move(cell));
    return handle;
}

void* new_object(const RtType* type) { return new_handle(std::make_shared<Object>(type)); }

std::shared_ptr<Object> peek(void* handle) {
    auto it = handles().find(handle);
    return it == handles().end() ? nullptr : it->second->obj;
}

std::shared_ptr<Object> deref(void* handle) {
    if (handle == nullptr) {
        raise_managed("System.NullReferenceException", "Object reference not set to an instance of an object.");
        return nullptr;
    }
    auto it = handles().find(handle);
    if (it == handles().end()) {
        raise_managed("System.ObjectDisposedException", "Cannot access a released handle.");
        return nullptr;
    }
    return it->second->obj;
}

bool free_handle(void* handle) {
    auto it = handles().find(handle);
    if (it == handles().end()) return false;
    // The object may release a Python object: take it out of the table first.
    std::unique_ptr<HandleCell> cell = std::move(it->second);
    handles().erase(it);
    cell.reset();
    return true;
}

int64_t live_handles() { return static_cast<int64_t>(handles().size()); }

void raise_managed(const std::string& type_name, const std::string& message) {
    auto fn = reinterpret_cast<void (*)(PyObject*, PyObject*)>(module_callbacks().exception);
    if (fn == nullptr) return;
    fn(new_py_str(to_u16(type_name)), new_py_str(to_u16(message)));
}

uint64_t next_serial() {
    static uint64_t n = 0;
    return ++n;
}

bool args_logging() { return log().args.limit != 0; }
void log_args_entry(std::string entry) { log().args.push(std::move(entry)); }

bool enter(const char* type, const char* member) {
    log().calls.push({type, member});
    if (log().throwing.empty() && log().native.empty()) return true;
    const std::string key = std::string(type) + "::" + member;
    auto native = log().native.find(key);
    if (native != log().native.end()) throw std::runtime_error(native->second);
    auto it = log().throwing.find(key);
    if (it == log().throwing.end()) return true;
    raise_managed("System.InvalidOperationException", it->second);
    return false;
}

}  // namespace standin::model

using namespace standin::model;

// ---- Test API -----------------------------------------------------------------------------

STANDIN_EXPORT int64_t vextra_standin_live_handles() { return live_handles(); }
STANDIN_EXPORT int vextra_standin_call_log_size() { return static_cast<int>(log().calls.entries.size()); }
STANDIN_EXPORT const char* vextra_standin_call_log_entry(int index) {
    const auto& calls = log().calls.entries;
    if (index < 0 || static_cast<size_t>(index) >= calls.size()) return nullptr;
    log().entry_text = std::string(calls[index].first) + "::" + calls[index].second;
    return log().entry_text.c_str();
}
STANDIN_EXPORT void vextra_standin_clear_call_log() { log().calls.entries.clear(); }
// The newest `limit` entries are kept (0: off, -1: all).
STANDIN_EXPORT void vextra_standin_call_log_limit(int64_t limit) { log().calls.set_limit(limit); }
STANDIN_EXPORT void vextra_standin_args_log_limit(int64_t limit) { log().args.set_limit(limit); }
STANDIN_EXPORT int vextra_standin_args_log_size() { return static_cast<int>(log().args.entries.size()); }
STANDIN_EXPORT const char* vextra_standin_args_log_entry(int index) {
    const auto& args = log().args.entries;
    if (index < 0 || static_cast<size_t>(index) >= args.size()) return nullptr;
    log().entry_text = args[index];
    return log().entry_text.c_str();
}
STANDIN_EXPORT void vextra_standin_clear_args_log() { log().args.entries.clear(); }
// "Class::Member": the member raises a managed exception with the message; null message: stop.
STANDIN_EXPORT void vextra_standin_throw_on(const char* member, const char* message) {
    if (message == nullptr)
        log().throwing.erase(member);
    else
        log().throwing[member] = message;
}
// The same, but the member throws a C++ exception, which its guard must turn into a managed one.
STANDIN_EXPORT void vextra_standin_throw_native_on(const char* member, const char* message) {
    if (message == nullptr)
        log().native.erase(member);
    else
        log().native[member] = message;
}
