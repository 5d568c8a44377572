// The members of the list-like adapter classes, written once over an element codec: the untyped
// classes take variants and deliver Python objects, the typed ones take and deliver their element
// type. Positions, counts and steps follow Python's list rules where the module leaves them to
// the managed side (insert past the end appends, negative positions count from the end).
#pragma once

#include <algorithm>
#include <cstdint>

#include "standin/model/adapters/store.h"

namespace standin::model::adapters {

// Variants in, Python objects out: the untyped classes.
struct VariantCodec {
    using E = Variant*;
    using R = PyObject*;
    // Every value fits, so set_items never falls back because of element type for the untyped
    // classes. Delivery fails when to_python returns nullptr.
    static bool read(E arg, Kind, Value& out) { return read_variant(*arg, out); }
    static bool deliver(const Value& v, R* out) { return (*out = to_python(v)) != nullptr; }
    static bool fits(const Value&) { return true; }
};

struct Range {
    // Python's rule for a position of insert (clamped into 0..n).
    static int64_t clamp_position(int64_t i, int64_t n) {
        // A negative position counts from the end and the result is clamped into 0..n. With n=5:
        // -2 gives 3, -9 gives 0 and 7 gives 5.
        if (i < 0) i += n;
        return std::min(std::max<int64_t>(i, 0), n);
    }
};

// Every member calls enter with Cls and its member name before anything else and returns its
// failure value when enter refuses. get resolves the handle with collection_of under Accepts, so a
// handle of another kind fails like an unresolved one.
template <const char* Cls, typename Codec, bool (*Accepts)(Kind)>
struct ListMembers {
    using E = typename Codec::E;
    using R = typename Codec::R;

    static std::shared_ptr<Collection> get(void* h) { return collection_of(h, Accepts); }
    // The index is taken as int64 so that start + k * step, computed by set_items and remove_items
    // from int32 inputs, cannot overflow before the test.
    static bool in_range(const Collection& c, int64_t i) { return i >= 0 && i < static_cast<int64_t>(c.items.size()); }
    // The members that change the element count call this before reading their argument, so a
    // fixed-size collection raises NotSupported even when the argument would be bad.
    static bool resizable(const Collection& c) {
        if (!c.fixed_size()) return true;
        raise_managed(kNotSupported, "Collection was of a fixed size.");
        return false;
    }
    // This always returns false, so it can sit inside a condition chain and cut it short after
    // raising.
    static bool out_of_range() {
        raise_managed(kArgumentOutOfRange, "Index was out of range. Must be non-negative and less than the size of the collection.");
        return false;
    }

    // -1 means the handle could not be resolved; any other value is the element count.
    static int32_t sq_length(void* h) {
        if (!enter(Cls, "SqLength")) return -1;
        auto c = get(h);
        return c ? static_cast<int32_t>(c->items.size()) : -1;
    }

    // Failure of any kind returns 0, the same as no match. The comma expression counts the match
    // before testing stop_at_first. For items [a, b, a] and v = a, contains gives 1 and count
    // gives 2.
    static int32_t count_equal(void* h, E arg, const char* member, bool stop_at_first) {
        if (!enter(Cls, member)) return 0;
        auto c = get(h);
        Value v;
        if (!c || !Codec::read(arg, c->kind, v)) return 0;
        int32_t n = 0;
        for (const Value& item : c->items)
            if (equals(item, v) && (++n, stop_at_first)) break;
        return n;
    }
    static int32_t sq_contains(void* h, E arg) { return count_equal(h, arg, "SqContains", true); }
    static int32_t count_of(void* h, E arg) { return count_equal(h, arg, "CountOf", false); }

    // An out-of-range index returns 2 without raising; 0 means the element was delivered and -1
    // means failure.
    static int32_t sq_getitem(void* h, int32_t i, R* out) {
        if (!enter(Cls, "SqGetItem")) return -1;
        auto c = get(h);
        if (!c) return -1;
        if (!in_range(*c, i)) return 2;
        return Codec::deliver(c->items[i], out) ? 0 : -1;
    }

    // For an out-of-range index, out_of_range raises and returns false, so the negation ends the
    // chain and the default-initialised R is returned (nullptr or 0).
    static R sq_getitem_nocheck(void* h, int32_t i) {
        R out{};
        if (!enter(Cls, "SqGetItemNoCheck")) return out;
        auto c = get(h);
        if (!c || (!in_range(*c, i) && !out_of_range())) return out;
        Codec::deliver(c->items[i], &out);
        return out;
    }

    // A bad handle, an unreadable element or an element the collection cannot hold returns -1.
    // These checks come before the range check, so a bad element wins over a bad index. 2 means
    // the index is out of range, and a successful write calls changed().
    static int32_t store(void* h, int32_t i, E arg, const char* member) {
        if (!enter(Cls, member)) return -1;
        auto c = get(h);
        Value v;
        if (!c || !Codec::read(arg, c->kind, v) || !holds(*c, v)) return -1;
        if (!in_range(*c, i)) return 2;
        c->items[i] = v;
        c->changed();
        return 0;
    }
    static int32_t sq_setitem(void* h, int32_t i, E arg) { return store(h, i, arg, "SqSetItem"); }
    // The list class spells the member "SqSetItemNoCheck", the array classes "SqSetItemNoChek".
    static void sq_setitem_nocheck(void* h, int32_t i, E arg) {
        // Only the out-of-range result 2 becomes a managed exception here; every other failure has
        // already returned from store.
        if (store(h, i, arg, "SqSetItemNoCheck") == 2) out_of_range();
    }
    static void sq_setitem_nochek(void* h, int32_t i, E arg) {
        if (store(h, i, arg, "SqSetItemNoChek") == 2) out_of_range();
    }

    // The element is appended at the end.
    static void add(void* h, E arg) {
        if (!enter(Cls, "Add")) return;
        auto c = get(h);
        Value v;
        if (!c || !resizable(*c) || !Codec::read(arg, c->kind, v) || !holds(*c, v)) return;
        c->items.push_back(v);
        c->changed();
    }

    // The index is logged before enter. Insertion clamps the position like Python: on three items,
    // 10 appends and -1 inserts before the last element.
    static void insert(void* h, int32_t i, E arg) {
        log_args(Cls, "Insert", {i});
        if (!enter(Cls, "Insert")) return;
        auto c = get(h);
        Value v;
        if (!c || !resizable(*c) || !Codec::read(arg, c->kind, v) || !holds(*c, v)) return;
        c->items.insert(c->items.begin() + Range::clamp_position(i, c->items.size()), v);
        c->changed();
    }

    // Only the first equal element is removed. holds is not checked because equality alone
    // decides. 1 means removed and 0 means nothing removed or failure.
    static int32_t remove(void* h, E arg) {
        if (!enter(Cls, "Remove")) return 0;
        auto c = get(h);
        Value v;
        if (!c || !resizable(*c) || !Codec::read(arg, c->kind, v)) return 0;
        for (auto it = c->items.begin(); it != c->items.end(); ++it)
            if (equals(*it, v)) {
                c->items.erase(it);
                c->changed();
                return 1;
            }
        return 0;
    }

    // A negative index is not counted from the end here; it returns 2 like any other out-of-range
    // index.
    static int32_t remove_at(void* h, int32_t i) {
        log_args(Cls, "RemoveAt", {i});
        if (!enter(Cls, "RemoveAt")) return -1;
        auto c = get(h);
        if (!c || !resizable(*c)) return -1;
        if (!in_range(*c, i)) return 2;
        c->items.erase(c->items.begin() + i);
        c->changed();
        return 0;
    }

    // An empty collection returns 1 before the index is looked at. With n=3, index -1 becomes 2
    // and index -4 becomes -1, which returns 2. The element is erased before it is delivered.
    static int32_t pop(void* h, int32_t has_index, int32_t index, R* out) {
        log_args(Cls, "Pop", {has_index, index});
        if (!enter(Cls, "Pop")) return -1;
        auto c = get(h);
        if (!c || !resizable(*c)) return -1;
        int64_t n = static_cast<int64_t>(c->items.size());
        if (n == 0) return 1;
        int64_t i = has_index ? index : n - 1;
        if (i < 0) i += n;
        if (!in_range(*c, i)) return 2;
        Value v = c->items[i];
        c->items.erase(c->items.begin() + i);
        c->changed();
        return Codec::deliver(v, out) ? 0 : -1;
    }

    // The collection is emptied and changed() is called even when it was already empty.
    static void clear(void* h) {
        if (!enter(Cls, "Clear")) return;
        auto c = get(h);
        if (!c || !resizable(*c)) return;
        c->items.clear();
        c->changed();
    }

    // The elements of a wrapped collection given as a whole (a copy: it may be this very one);
    // false when the source is none of the stand-in's collections.
    static bool source_items(const Variant* source, std::vector<Value>& out) {
        // The source must carry an object (code 0) with a non-null value that resolves to an
        // enumerable kind. The items are copied so that a collection given as its own source can
        // be read while it is rewritten.
        if (source == nullptr || source->code != 0 || source->value == nullptr) return false;
        auto obj = deref(source->value);
        Kind kind;
        if (!obj || !kind_of(*obj, kind) || !is_enumerable(kind)) return false;
        out = std::static_pointer_cast<Collection>(obj)->items;
        return true;
    }

    // 0 leaves the concatenation to the module (declined, or the source is not a collection); -1
    // means an element cannot be held; 1 means done. Thanks to the copy, [1, 2] concatenated with
    // itself becomes [1, 2, 1, 2].
    static int32_t inplace_concat(void* h, Variant* other) {
        if (!enter(Cls, "SqInplaceConcat")) return 0;
        auto c = get(h);
        std::vector<Value> items;
        if (!c || !resizable(*c) || declines("SqInplaceConcat") || !source_items(other, items)) return 0;
        if (!holds_all(*c, items)) return -1;
        c->items.insert(c->items.end(), items.begin(), items.end());
        c->changed();
        return 1;
    }

    // A count of zero or less empties the collection; [a, b] repeated 3 times becomes six items.
    static void inplace_repeat(void* h, int32_t count) {
        log_args(Cls, "SqInplaceRepeat", {count});
        if (!enter(Cls, "SqInplaceRepeat")) return;
        auto c = get(h);
        if (!c || !resizable(*c)) return;
        std::vector<Value> once = c->items;
        c->items.clear();
        for (int32_t k = 0; k < count; ++k) c->items.insert(c->items.end(), once.begin(), once.end());
        c->changed();
    }

    // 0 hands the assignment back to the module. The source must have at least count items, and
    // every source item, not only the first count, must fit. resizable is not checked because the
    // element count does not change.
    static int32_t set_items(void* h, Variant* source, int32_t start, int32_t count, int32_t step) {
        log_args(Cls, "MpSetItems", {start, count, step});
        if (!enter(Cls, "MpSetItems")) return 0;
        auto c = get(h);
        std::vector<Value> items;
        if (!c || declines("MpSetItems") || !source_items(source, items)) return 0;
        if (static_cast<int64_t>(items.size()) < count) return 0;
        // Elements of another type are left to the module's element-wise fallback.
        for (const Value& v : items)
            if (!Codec::fits(v)) return 0;
        if (!holds_all(*c, items)) return -1;
        // Every target index is checked before any write, so an out-of-range slot raises and
        // leaves the collection untouched. With start=1, count=3 and step=2, the slots are 1, 3
        // and 5.
        for (int64_t k = 0; k < count; ++k)
            if (!in_range(*c, start + k * step)) return out_of_range(), 0;
        for (int64_t k = 0; k < count; ++k) c->items[start + k * step] = items[k];
        c->changed();
        return 1;
    }

    // `count` elements from `start` on by `step`. The array-list class receives a contiguous
    // range by its lowest index with step -1; every other caller walks down from the highest.
    template <bool LowStartForContiguous>
    static void remove_items(void* h, int32_t start, int32_t count, int32_t step) {
        log_args(Cls, "MpRemoveItems", {start, count, step});
        if (!enter(Cls, "MpRemoveItems")) return;
        auto c = get(h);
        // A count of zero or less returns without change and without calling changed().
        if (!c || !resizable(*c) || count <= 0) return;
        if (LowStartForContiguous && step == -1) {
            // With start=2 and count=3 this checks 2 and 4 and then erases slots 2 to 4 in one
            // call.
            if (!in_range(*c, start) || !in_range(*c, int64_t(start) + count - 1)) return void(out_of_range());
            c->items.erase(c->items.begin() + start, c->items.begin() + start + count);
        } else {
            for (int64_t k = 0; k < count; ++k)
                if (!in_range(*c, start + k * step)) return void(out_of_range());
            std::vector<int64_t> at;
            for (int64_t k = 0; k < count; ++k) at.push_back(start + k * step);
            // Erasing in descending order keeps the indices not yet erased valid. start=5,
            // count=3, step=-2 erases 5, then 3, then 1.
            std::sort(at.rbegin(), at.rend());
            for (int64_t i : at) c->items.erase(c->items.begin() + i);
        }
        c->changed();
    }

    // Reverse does not check resizable, since the element count is unchanged.
    static void reverse(void* h) {
        if (!enter(Cls, "Reverse")) return;
        if (auto c = get(h)) {
            std::reverse(c->items.begin(), c->items.end());
            c->changed();
        }
    }

    static void sort(void* h, int32_t descending) {
        log_args(Cls, "Sort", {descending});
        if (!enter(Cls, "Sort")) return;
        auto c = get(h);
        if (!c) return;
        // Compare everything first: a failing comparison leaves the list as it was.
        for (size_t i = 1; i < c->items.size(); ++i) {
            int r;
            if (!compare(c->items[0], c->items[i], r)) return;
        }
        // The stable sort keeps equal elements in their original order in both directions, since
        // descending tests r > 0 rather than reversing the result.
        std::stable_sort(c->items.begin(), c->items.end(), [descending](const Value& a, const Value& b) {
            int r = 0;
            compare(a, b, r);
            return descending ? r > 0 : r < 0;
        });
        c->changed();
    }

    // Start and stop are clamped like insert positions, so on five items start=-2 searches from 3.
    // -1 means both not found and failure.
    static int32_t index_by(void* h, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop, E arg) {
        log_args(Cls, "IndexBy", {has_start, start, has_stop, stop});
        if (!enter(Cls, "IndexBy")) return -1;
        auto c = get(h);
        Value v;
        if (!c || !Codec::read(arg, c->kind, v)) return -1;
        int64_t n = static_cast<int64_t>(c->items.size());
        int64_t from = has_start ? Range::clamp_position(start, n) : 0;
        int64_t to = has_stop ? Range::clamp_position(stop, n) : n;
        for (int64_t i = from; i < to; ++i)
            if (equals(c->items[i], v)) return static_cast<int32_t>(i);
        return -1;
    }

    // The reserve treats capacity as room beyond the current size: five items and capacity 10
    // reserve 15. A negative value raises and an unresolved handle does nothing.
    static void ensure_capacity(void* h, int32_t capacity) {
        log_args(Cls, "EnsureCapacity", {capacity});
        if (!enter(Cls, "EnsureCapacity")) return;
        auto c = get(h);
        if (c && capacity < 0) raise_managed(kArgumentOutOfRange, "Capacity must be non-negative.");
        else if (c) c->items.reserve(c->items.size() + capacity);
    }
};

// Creation from Python objects is bound but never called by the module.
inline void* create_instance_unused(void*) {
    // The CreateInstanceFrom* members of every class in both registration files are bound to this.
    raise_managed(kNotSupported, "Specified method is not supported.");
    return nullptr;
}

template <const char* Cls, bool (*Accepts)(Kind)>
bool handle_is(void* handle) {
    // A null handle returns false without calling deref.
    if (!enter(Cls, "IsAssignableTo") || handle == nullptr) return false;
    auto obj = deref(handle);
    Kind kind;
    return obj && kind_of(*obj, kind) && Accepts(kind);
}

// IsAssignableTo of the interface classes: an object (code 0) of an accepted kind.
template <const char* Cls, bool (*Accepts)(Kind)>
bool variant_is(Variant* arg) {
    // Only a variant carrying an object (code 0) is tested further; any other code returns false.
    return arg != nullptr && arg->code == 0 && handle_is<Cls, Accepts>(arg->value);
}

}  // namespace standin::model::adapters
