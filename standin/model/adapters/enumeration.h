// GetEnumerator and MoveNext over the stand-in's collections, for the untyped and typed classes.
#pragma once

#include "standin/model/adapters/store.h"

namespace standin::model::adapters {

struct OutArg {
    void* handle;
    int64_t type_key;
};

template <const char* Cls, bool (*Accepts)(Kind)>
int32_t get_enumerator(void* h, OutArg* out) {
    if (!enter(Cls, "GetEnumerator")) return -1;
    auto c = document_snapshot(h);
    if (!c) c = collection_of(h, Accepts);
    if (!c) return -1;
    out->handle = new_enumerator(c, &out->type_key);
    return 0;
}

// 0 with the element delivered, 1 at the end, -1 with a managed exception (the collection was
// changed since the enumeration began, as managed enumerators refuse it).
template <const char* Cls, typename Codec>
int32_t move_next(void* h, typename Codec::R* item) {
    if (!enter(Cls, "MoveNext")) return -1;
    auto e = enumerator_of(h);
    if (!e) return -1;
    const Collection& c = *e->source;
    if (changed_since_start(*e)) {
        raise_managed(kInvalidOperation, "Collection was modified; enumeration operation may not execute.");
        return -1;
    }
    if (e->next < c.items.size()) return Codec::deliver(c.items[e->next++], item) ? 0 : -1;
    if ((c.flags & kEnumerateOneMore) && !e->extra_given) {
        e->extra_given = true;
        return Codec::deliver(Value::null(), item) ? 0 : -1;
    }
    return 1;
}

}  // namespace standin::model::adapters
