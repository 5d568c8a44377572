"""The list protocol of the list, array-list and collection-base adapters over managed lists,
against Python's own list where the two agree and against the adapters' own rules where not."""
import operator
import sys
import unittest

from support import (ARRAY, ARRAYLIST, COLBASE, LIST, QUEUE, ManagedTestCase, args_log, calls, clear_logs, decline,
                     host, interop, managed_error, throw_off, throw_on)

SELF = object()

# (name, operation, initial contents): the operation runs on a Python list and on the adapter.
AGREEING = [
    ("index", lambda l: l[2], None), ("negative index", lambda l: l[-1], None),
    ("index past the end", lambda l: l[8], None), ("index before the start", lambda l: l[-9], None),
    ("index 2**32", lambda l: l[2 ** 32], None), ("index 2**64", lambda l: l[2 ** 64], None),
    ("float key", lambda l: l[1.5], None), ("str key", lambda l: l["a"], None),
    ("slice", lambda l: l[1:4], None), ("reversed slice", lambda l: l[::-1], None),
    ("stepped slice", lambda l: l[1::3], None), ("empty slice", lambda l: l[5:2], None),
    ("wide slice", lambda l: l[-100:100], None),
    ("set item", lambda l: l.__setitem__(1, "a"), None), ("set last", lambda l: l.__setitem__(-1, "z"), None),
    ("set slice", lambda l: l.__setitem__(slice(1, 3), ["p", "q"]), None),
    ("set stepped slice", lambda l: l.__setitem__(slice(None, None, 3), (7, 8, 9)), None),
    ("set slice from range", lambda l: l.__setitem__(slice(0, 2), range(2)), None),
    ("set empty slice", lambda l: l.__setitem__(slice(3, 3), []), None),
    ("del item", lambda l: l.__delitem__(0), None), ("del last", lambda l: l.__delitem__(-1), None),
    ("del slice", lambda l: l.__delitem__(slice(1, 3)), None),
    ("del stepped", lambda l: l.__delitem__(slice(None, None, 2)), None),
    ("del reversed stepped", lambda l: l.__delitem__(slice(None, None, -3)), None),
    ("del all", lambda l: l.__delitem__(slice(None)), None),
    ("del empty", lambda l: l.__delitem__(slice(5, 5)), None),
    ("append", lambda l: l.append("x"), None),
    ("insert front", lambda l: l.insert(0, "x"), None), ("insert -1", lambda l: l.insert(-1, "x"), None),
    ("insert past the end", lambda l: l.insert(100, "x"), None),
    ("insert before the start", lambda l: l.insert(-100, "x"), None),
    ("insert 2**32", lambda l: l.insert(2 ** 32, "x"), None),
    ("insert -2**32", lambda l: l.insert(-2 ** 32, "x"), None),
    ("insert 2**64", lambda l: l.insert(2 ** 64, "x"), None),
    ("extend list", lambda l: l.extend([1, 2]), None), ("extend tuple", lambda l: l.extend((1, 2)), None),
    ("extend range", lambda l: l.extend(range(3)), None), ("extend iterator", lambda l: l.extend(iter("ab")), None),
    ("extend empty", lambda l: l.extend([]), None),
    ("remove", lambda l: l.remove(1), None), ("remove absent", lambda l: l.remove(99), None),
    ("pop", lambda l: l.pop(), None), ("pop front", lambda l: l.pop(0), None),
    ("pop -2", lambda l: l.pop(-2), None), ("pop past the end", lambda l: l.pop(99), None),
    ("pop 2**32", lambda l: l.pop(2 ** 32), None), ("pop from empty", lambda l: l.pop(), []),
    ("pop index from empty", lambda l: l.pop(0), []),
    ("clear", lambda l: l.clear(), None),
    ("index of", lambda l: l.index(1), None), ("index from 2", lambda l: l.index(1, 2), None),
    ("index within", lambda l: l.index(5, 1, 5), None), ("index from -3", lambda l: l.index(2, -3), None),
    ("index from 2**40", lambda l: l.index(1, 0, 2 ** 40), None),
    ("count", lambda l: l.count(1), None), ("count absent", lambda l: l.count(99), None),
    ("sort", lambda l: l.sort(), None), ("sort reverse", lambda l: l.sort(reverse=True), None),
    ("sort key None", lambda l: l.sort(key=None, reverse=True), None),
    ("sort strings", lambda l: l.sort(), ["b", "c", "a"]),
    ("reverse", lambda l: l.reverse(), None), ("copy", lambda l: l.copy(), None),
    ("concat list", lambda l: l + [1], None),
    ("repeat", lambda l: l * 2, None), ("repeat 0", lambda l: l * 0, None),
    ("repeat negative", lambda l: l * -3, None), ("repeat from the left", lambda l: 2 * l, None),
    ("repeat 2**62", lambda l: l * 2 ** 62, None), ("repeat 2**63", lambda l: l * 2 ** 63, None),
    ("in place concat", lambda l: operator.iadd(l, [1, 2]), None),
    ("in place repeat", lambda l: operator.imul(l, 2), None),
    ("in place repeat 0", lambda l: operator.imul(l, 0), None),
    ("in place repeat negative", lambda l: operator.imul(l, -1), None),
    ("contains", lambda l: 5 in l, None), ("contains absent", lambda l: 99 in l, None),
    ("contains str", lambda l: "1" in l, None),
    ("len", len, None), ("truth", bool, None), ("truth of empty", bool, []),
    ("iterate", list, None), ("reversed", lambda l: list(reversed(l)), None),
    ("assign reversed self", lambda l: l.__setitem__(slice(None, None, -1), l), None),
    ("assign self to stepped", lambda l: l.__setitem__(slice(None, None, 2), l[1::2]), None),
]

# (name, operation, expected on the adapter): where the adapters part from Python's list.
DIFFERING = [
    ("pop None takes the last", lambda l: l.pop(None), 6),
    ("set past the end", lambda l: l.__setitem__(8, 0), (IndexError, "list index out of range")),
    ("del past the end", lambda l: l.__delitem__(8), (IndexError, "list index out of range")),
    ("pop two args", lambda l: l.pop(1, 2), (TypeError, "pop() takes at most 1 argument (2 given)")),
    ("concat tuple", lambda l: l + (1, 2), [3, 1, 4, 1, 5, 9, 2, 6, 1, 2]),
    ("index of absent", lambda l: l.index(99), (ValueError, "value is not in list")),
    ("sort with a key", lambda l: l.sort(key=str), (ValueError, "custom sorting key is not supported")),
    ("slice assignment never resizes", lambda l: l.__setitem__(slice(0, 2), [1, 2, 3]),
     (ValueError, "attempt to assign sequence of size 3 to extended slice of size 2")),
    ("slice assignment from a generator", lambda l: l.__setitem__(slice(0, 2), (x for x in "ab")),
     (TypeError, "must assign iterable to extended slice")),
    ("concat int", lambda l: l + 5, (ValueError, "argument must be iterable or sequence")),
    ("concat iterator", lambda l: l + iter([7]), [3, 1, 4, 1, 5, 9, 2, 6, 7]),
    ("extend int", lambda l: l.extend(5), (ValueError, "argument must be iterable or sequence")),
    ("in place repeat 2**32", lambda l: operator.imul(l, 2 ** 32),
     (OverflowError, "count too big to convert to 'Int32'")),
    ("equality with a list", lambda l: l == [3, 1, 4, 1, 5, 9, 2, 6], False),
]

INITIAL = [3, 1, 4, 1, 5, 9, 2, 6]


def outcome(op, target):
    try:
        result = op(target)
    except Exception as e:  # noqa: BLE001 - the type and text are what is compared
        return type(e), str(e)
    return SELF if result is target else result


class ListProtocol(ManagedTestCase):
    # Each flavour makes a managed list of the given contents, wrapped as its adapter.
    FLAVOURS = {
        "_IListWrapper": lambda items: host.make(LIST, items),
        "_ArrListWrapper": lambda items: host.make(ARRAYLIST, items),
        "_ColBaseWrapper": lambda items: host.make(COLBASE, items, 0, interop._ColBaseWrapper),
    }

    def test_agrees_with_list(self):
        for flavour, make in self.FLAVOURS.items():
            for name, op, initial in AGREEING:
                initial = INITIAL if initial is None else initial
                with self.subTest(flavour=flavour, op=name):
                    expected_list = list(initial)
                    adapter = make(initial)
                    self.assertEqual(type(adapter).__name__, flavour)
                    expected = outcome(op, expected_list)
                    got = outcome(op, adapter)
                    self.assertEqual(got, expected)
                    self.assertEqual(list(adapter), expected_list)

    def test_where_the_adapters_part_from_list(self):
        for flavour, make in self.FLAVOURS.items():
            for name, op, expected in DIFFERING:
                with self.subTest(flavour=flavour, op=name):
                    adapter = make(INITIAL)
                    got = outcome(op, adapter)
                    if isinstance(expected, type):
                        self.assertIs(got[0], expected)
                    else:
                        self.assertEqual(got, expected)

    def test_self_assignment_without_the_managed_whole_slice(self):
        decline("MpSetItems")
        try:
            for make in self.FLAVOURS.values():
                l = make(INITIAL)
                l[::-1] = l
                self.assertEqual(list(l), INITIAL[::-1])
        finally:
            decline("MpSetItems", False)

    def test_extend_by_another_adapter(self):
        for make in self.FLAVOURS.values():
            clear_logs()
            l, other = make([1]), make([2, 3])
            l.extend(other)
            self.assertEqual(list(l), [1, 2, 3])
            self.assertEqual(calls("Add"), 0)
            decline("SqInplaceConcat")
            try:
                l += other
            finally:
                decline("SqInplaceConcat", False)
            self.assertEqual(list(l), [1, 2, 3, 2, 3])
            self.assertEqual(calls("Add"), 2)
            self.assertEqual(calls("SqInplaceConcat"), 2)

    def test_managed_exceptions_surface_unchanged(self):
        cases = [
            ("SiApiCntCollection::SqLength", lambda l: len(l)),
            ("SiApiCntList::SqGetItem", lambda l: l[0]),
            ("SiApiCntList::SqGetItemNoCheck", lambda l: l[0:2]),
            ("SiApiCntList::Add", lambda l: l.append(1)),
            ("SiApiCntList::Pop", lambda l: l.pop()),
            ("SiApiCntList::MpRemoveItems", lambda l: l.__delitem__(slice(0, 2))),
            ("SiApiEnumerable::GetEnumerator", iter),
        ]
        for member, op in cases:
            with self.subTest(member=member):
                self.assert_managed_error(member, op, host.make(LIST, [1, 2, 3]))

    def assert_managed_error(self, member, op, target):
        throw_on("Vextra.BindKit.Interop." + member)
        try:
            with self.assertRaises(RuntimeError) as cm:
                op(target)
        finally:
            throw_off("Vextra.BindKit.Interop." + member)
        self.assertEqual(str(cm.exception), managed_error())

    def test_failing_length_comes_before_the_key_and_the_other_operand(self):
        for member, make in (("SiApiCntCollection::SqLength", lambda: host.make(LIST, [1])),
                             ("SiApiArrayList::SqLength", lambda: host.make(ARRAYLIST, [1])),
                             ("SiApiArray::SqLength", lambda: host.make(ARRAY, [1]))):
            for op in (lambda l: l[1.5], lambda l: l.__setitem__("a", 1), lambda l: l.__delitem__(None),
                       lambda l: l + 5):
                with self.subTest(member=member):
                    self.assert_managed_error(member, op, make())

    def test_other_operand_refused_before_any_element_is_read(self):
        for kind, wrap in ((LIST, None), (ARRAYLIST, None), (ARRAY, None), (QUEUE, interop._IColWrapper)):
            with self.subTest(kind=kind):
                l = host.make(kind, [1, 2], 0, wrap) if wrap else host.make(kind, [1, 2])
                clear_logs()
                with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                    l + 5
                self.assertEqual((calls("SqGetItemNoCheck"), calls("GetEnumerator")), (0, 0))

    def test_sort_of_values_that_do_not_compare(self):
        l = host.make(LIST, [1, "a"])
        with self.assertRaisesRegex(RuntimeError, "Failed to compare two elements"):
            l.sort()
        self.assertEqual(list(l), [1, "a"])


class SliceDeletion(ManagedTestCase):
    """The (start, count, step) handed to MpRemoveItems: the list class gets the highest index,
    the array-list class the lowest one for a contiguous range."""

    CASES = [  # slice of a 10-element list, list class, array-list class
        (slice(2, 5), "(4,3,-1)", "(2,3,-1)"),
        (slice(4, 1, -1), "(4,3,-1)", "(2,3,-1)"),
        (slice(0, 6, 2), "(4,3,-2)", "(4,3,-2)"),
        (slice(None, None, 2), "(8,5,-2)", "(8,5,-2)"),
        (slice(None), "(9,10,-1)", "(0,10,-1)"),
        (slice(5, 5), "(4,0,-1)", "(5,0,-1)"),
    ]

    def test_arguments(self):
        for key, list_args, arrlist_args in self.CASES:
            for kind, expected in ((LIST, list_args), (ARRAYLIST, arrlist_args)):
                with self.subTest(key=key, kind=kind):
                    l = host.make(kind, range(10))
                    reference = list(range(10))
                    del reference[key]
                    args_log_before = len(args_log("MpRemoveItems"))
                    del l[key]
                    self.assertEqual(args_log("MpRemoveItems")[args_log_before:], [expected])
                    self.assertEqual(list(l), reference)

    def test_collection_base_uses_the_list_class(self):
        cb = host.make(COLBASE, range(10), 0, interop._ColBaseWrapper)
        del cb[2:5]
        self.assertEqual(args_log(), ["Vextra.BindKit.Interop.SiApiCntList::MpRemoveItems(4,3,-1)"])
        self.assertEqual(calls("SiApiCntCollection::SqLength"), 1)


class ArgumentsPassed(ManagedTestCase):
    def test_index_flags_sort_capacity_and_repeat_count(self):
        l = host.make(ARRAYLIST, [1, 2, 3, 1])
        l.index(1)
        l.index(1, 2)
        l.index(1, 2, 5)
        l.index(1, -2 ** 40, 2 ** 40)
        self.assertEqual(args_log("IndexBy"), ["(0,0,0,0)", "(1,2,0,0)", "(1,2,1,5)",
                                               "(1,-2147483648,1,2147483647)"])
        l.sort(key=None, reverse=True)
        l.sort()
        self.assertEqual(args_log("Sort"), ["(1)", "(0)"])
        l.extend((1, 2, 3))
        l.extend(iter([1]))
        l.extend([])
        l.extend(range(2))
        self.assertEqual(args_log("EnsureCapacity"), ["(3)", "(0)", "(2)"])
        l.insert(2 ** 40, 0)
        l.insert(-2 ** 40, 0)
        self.assertEqual(args_log("Insert"), ["(2147483647)", "(-2147483648)"])
        l *= -1
        self.assertEqual(args_log("SqInplaceRepeat"), ["(0)"])

    def test_sizes_beyond_what_can_cross(self):
        class Huge:
            """A sequence claiming more items than any list can hold."""

            def __init__(self, n):
                self.n = n

            def __len__(self):
                return self.n

            def __getitem__(self, i):
                raise AssertionError("no item may be read")

        l = host.make(ARRAYLIST, [1])
        with self.assertRaisesRegex(OverflowError, "count too big to convert to 'Int32'"):
            l.extend(Huge(2 ** 31))
        self.assertEqual((args_log("EnsureCapacity"), calls("Add")), ([], 0))
        with self.assertRaises(MemoryError):
            l + Huge(sys.maxsize)

    def test_pop_arguments(self):
        l = host.make(LIST, [1, 2, 3])
        l.pop()
        l.pop(0)
        l.pop(None)
        self.assertEqual(args_log("Pop"), ["(0,0)", "(1,0)", "(0,0)"])
        with self.assertRaisesRegex(IndexError, "pop index out of range"):
            l.pop(-2 ** 31 - 1)
        self.assertEqual(len(args_log("Pop")), 3)

    def test_item_outside_int32_makes_no_managed_call(self):
        l = host.make(LIST, [1])
        for key in (2 ** 32, -2 ** 40):
            with self.assertRaisesRegex(IndexError, "list index out of range"):
                l[key]
        self.assertEqual(calls("SqGetItem"), 0)


class Arrays(ManagedTestCase):
    def test_fixed_size(self):
        a = host.make(ARRAY, [3, 1, 2])
        self.assertIsInstance(a, interop._ArrayWrapper)
        for op in (lambda: a.__delitem__(0), lambda: a.__delitem__(slice(1, 3)), lambda: a.__delitem__(slice(None))):
            with self.assertRaisesRegex(ValueError, "^elements removing not supported$"):
                op()
        with self.assertRaisesRegex(TypeError, "list indices must be integers or slices, not float"):
            del a[1.5]
        for name in ("append", "insert", "extend", "remove", "pop", "clear"):
            self.assertFalse(hasattr(a, name), name)
        with self.assertRaisesRegex(ValueError, "attempt to assign sequence of size 3 to extended slice of size 2"):
            a[0:2] = [1, 2, 3]
        a[0:2] = ["x", "y"]
        self.assertEqual(calls("SqSetItemNoChek"), 2)
        self.assertEqual(a.length, 3)
        self.assertEqual((a.index(2), a.count(2), 2 in a, a.contains("x")), (2, 1, True, True))
        self.assertEqual(list(reversed(a)), [2, "y", "x"])

    def test_in_place_operators_make_new_lists(self):
        a = host.make(ARRAY, [1, 2])
        b = a
        b += [3]
        self.assertEqual((type(b), b), (list, [1, 2, 3]))
        b = a
        b *= 2
        self.assertEqual(b, [1, 2, 1, 2])
        self.assertEqual(list(a), [1, 2])


if __name__ == "__main__":
    unittest.main()
