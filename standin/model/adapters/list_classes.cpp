// The untyped adapter classes of Vextra.BindKit.Interop over the stand-in's collections.
#include "standin/model/adapters/enumeration.h"
#include "standin/model/adapters/list_members.h"
#include "standin/model/registry.h"

namespace standin::model::adapters {
namespace {

// Each fully qualified class name is both the registration key and the Cls argument that enter
// receives.
constexpr char kDisposable[] = "Vextra.BindKit.Interop.SiApiDisposable";
constexpr char kEnumerable[] = "Vextra.BindKit.Interop.SiApiEnumerable";
constexpr char kEnumerator[] = "Vextra.BindKit.Interop.SiApiEnumerator";
constexpr char kCollection[] = "Vextra.BindKit.Interop.SiApiCntCollection";
constexpr char kList[] = "Vextra.BindKit.Interop.SiApiCntList";
constexpr char kArray[] = "Vextra.BindKit.Interop.SiApiArray";
constexpr char kArrayList[] = "Vextra.BindKit.Interop.SiApiArrayList";
constexpr char kColBase[] = "Vextra.BindKit.Interop.SiApiCollectionBase";
constexpr char kRoColBase[] = "Vextra.BindKit.Interop.SiApiReadOnlyCollectionBase";

// These predicates match one Kind each and select which wrapped collections a class's members
// accept.
bool is_enumerator(Kind k) { return k == Kind::Enumerator; }
bool is_array_list(Kind k) { return k == Kind::ArrayList; }
bool is_colbase(Kind k) { return k == Kind::CollectionBase; }
bool is_rocolbase(Kind k) { return k == Kind::ReadOnlyCollectionBase; }

using Col = ListMembers<kCollection, VariantCodec, is_collection>;
using Lst = ListMembers<kList, VariantCodec, is_list>;
using Arr = ListMembers<kArray, VariantCodec, is_array>;
using ALs = ListMembers<kArrayList, VariantCodec, is_array_list>;

// Each MEMBER line binds one member name of one class to one function.
#define MEMBER(cls, name, fn) VEXTRA_STANDIN_MEMBER(cls, name, fn)

// The disposable class only answers type tests. Through variant_is, an argument passes only when
// it carries an object (code 0) of a disposable kind.
MEMBER(kDisposable, "IsAssignableTo", (variant_is<kDisposable, is_disposable>));

// get_enumerator tries document_snapshot first and then any collection that is_enumerable accepts.
MEMBER(kEnumerable, "GetEnumerator", (get_enumerator<kEnumerable, is_enumerable>));
// Every CreateInstanceFrom* binding raises NotSupported and returns nullptr.
MEMBER(kEnumerable, "CreateInstanceFromPyIterable", create_instance_unused);
MEMBER(kEnumerable, "IsAssignableTo", (variant_is<kEnumerable, is_enumerable>));

// VariantCodec makes MoveNext deliver each element as a Python object produced by to_python.
MEMBER(kEnumerator, "MoveNext", (move_next<kEnumerator, VariantCodec>));
MEMBER(kEnumerator, "IsAssignableTo", (variant_is<kEnumerator, is_enumerator>));

// The collection class is read-only: it gets length, membership and counting but no member that
// changes the contents.
MEMBER(kCollection, "SqLength", Col::sq_length);
MEMBER(kCollection, "SqContains", Col::sq_contains);
MEMBER(kCollection, "CountOf", Col::count_of);
MEMBER(kCollection, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kCollection, "CreateInstanceFromPyIterable", create_instance_unused);
MEMBER(kCollection, "IsAssignableTo", (variant_is<kCollection, is_collection>));

// The list class uses the "SqSetItemNoCheck" spelling. No SqLength is bound for it here.
MEMBER(kList, "SqGetItem", Lst::sq_getitem);
MEMBER(kList, "SqGetItemNoCheck", Lst::sq_getitem_nocheck);
MEMBER(kList, "SqSetItem", Lst::sq_setitem);
MEMBER(kList, "SqSetItemNoCheck", Lst::sq_setitem_nocheck);
MEMBER(kList, "Add", Lst::add);
MEMBER(kList, "Insert", Lst::insert);
MEMBER(kList, "Remove", Lst::remove);
MEMBER(kList, "RemoveAt", Lst::remove_at);
MEMBER(kList, "Pop", Lst::pop);
MEMBER(kList, "Clear", Lst::clear);
MEMBER(kList, "SqInplaceConcat", Lst::inplace_concat);
MEMBER(kList, "SqInplaceRepeat", Lst::inplace_repeat);
MEMBER(kList, "MpSetItems", Lst::set_items);
// false means every removal range, contiguous or not, is walked from start by step and erased from
// the highest index down.
MEMBER(kList, "MpRemoveItems", Lst::remove_items<false>);
MEMBER(kList, "Reverse", Lst::reverse);
MEMBER(kList, "Sort", Lst::sort);
MEMBER(kList, "IndexBy", Lst::index_by);
MEMBER(kList, "SqContains", Lst::sq_contains);
MEMBER(kList, "CountOf", Lst::count_of);
MEMBER(kList, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kList, "CreateInstanceFromPySequence", create_instance_unused);
MEMBER(kList, "IsAssignableTo", (variant_is<kList, is_list>));

// The array class gets no Add, Insert, Remove, RemoveAt, Pop or Clear. Its setter without range
// check uses the "SqSetItemNoChek" spelling.
MEMBER(kArray, "SqLength", Arr::sq_length);
MEMBER(kArray, "SqContains", Arr::sq_contains);
MEMBER(kArray, "SqGetItem", Arr::sq_getitem);
MEMBER(kArray, "SqGetItemNoCheck", Arr::sq_getitem_nocheck);
MEMBER(kArray, "SqSetItem", Arr::sq_setitem);
MEMBER(kArray, "SqSetItemNoChek", Arr::sq_setitem_nochek);
MEMBER(kArray, "MpSetItems", Arr::set_items);
MEMBER(kArray, "Reverse", Arr::reverse);
MEMBER(kArray, "Sort", Arr::sort);
MEMBER(kArray, "IndexBy", Arr::index_by);
MEMBER(kArray, "CountOf", Arr::count_of);
MEMBER(kArray, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kArray, "CreateInstanceFromPySequence", create_instance_unused);
// The array and the classes below test a raw handle with handle_is, whereas the interface classes
// above test a variant with variant_is.
MEMBER(kArray, "IsAssignableTo", (handle_is<kArray, is_array>));

MEMBER(kArrayList, "SqLength", ALs::sq_length);
MEMBER(kArrayList, "Add", ALs::add);
MEMBER(kArrayList, "Remove", ALs::remove);
MEMBER(kArrayList, "Clear", ALs::clear);
MEMBER(kArrayList, "SqContains", ALs::sq_contains);
MEMBER(kArrayList, "SqGetItem", ALs::sq_getitem);
MEMBER(kArrayList, "SqGetItemNoCheck", ALs::sq_getitem_nocheck);
MEMBER(kArrayList, "SqSetItem", ALs::sq_setitem);
MEMBER(kArrayList, "SqSetItemNoChek", ALs::sq_setitem_nochek);
MEMBER(kArrayList, "Insert", ALs::insert);
MEMBER(kArrayList, "RemoveAt", ALs::remove_at);
MEMBER(kArrayList, "Pop", ALs::pop);
MEMBER(kArrayList, "SqInplaceConcat", ALs::inplace_concat);
MEMBER(kArrayList, "SqInplaceRepeat", ALs::inplace_repeat);
MEMBER(kArrayList, "MpSetItems", ALs::set_items);
// true makes a step of -1 mean a contiguous range given by its lowest index, the form in which
// this class receives it.
MEMBER(kArrayList, "MpRemoveItems", ALs::remove_items<true>);
MEMBER(kArrayList, "Reverse", ALs::reverse);
MEMBER(kArrayList, "Sort", ALs::sort);
MEMBER(kArrayList, "IndexBy", ALs::index_by);
MEMBER(kArrayList, "CountOf", ALs::count_of);
// Only the array-list class binds EnsureCapacity.
MEMBER(kArrayList, "EnsureCapacity", ALs::ensure_capacity);
MEMBER(kArrayList, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kArrayList, "CreateInstanceFromPySequence", create_instance_unused);
MEMBER(kArrayList, "IsAssignableTo", (handle_is<kArrayList, is_array_list>));

// The two base classes bind only creation, which always raises, and the type test.
MEMBER(kColBase, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kColBase, "CreateInstanceFromPySequence", create_instance_unused);
MEMBER(kColBase, "IsAssignableTo", (handle_is<kColBase, is_colbase>));

MEMBER(kRoColBase, "CreateInstanceFromPyList", create_instance_unused);
MEMBER(kRoColBase, "CreateInstanceFromPySequence", create_instance_unused);
MEMBER(kRoColBase, "IsAssignableTo", (handle_is<kRoColBase, is_rocolbase>));

}  // namespace
}  // namespace standin::model::adapters
