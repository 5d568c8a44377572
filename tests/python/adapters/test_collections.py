"""Collection, enumerable, enumerator and disposable adapters over the stand-in's managed objects."""
import unittest

from support import (ENUMERATE_ONE_MORE, LIST, NULL_ENUMERATOR, QUEUE, RESOURCE, ROCOLBASE, SEQUENCE,
                     ManagedTestCase, calls, clear_logs, host, interop, live_handles, managed_error, throw_off,
                     throw_on)


def collection(items, flags=0, wrap=None, kind=QUEUE):
    return host.make(kind, items, flags, wrap or interop._IColWrapper)


class CollectionAdapters(ManagedTestCase):
    def test_protocol(self):
        for kind, wrap in ((QUEUE, interop._IColWrapper), (ROCOLBASE, interop._RoColBaseWrapper)):
            with self.subTest(wrap=wrap.__name__):
                c = collection([1, "a", 1], wrap=wrap, kind=kind)
                self.assertIs(type(c), wrap)
                self.assertEqual((len(c), c.length, bool(c)), (3, 3, True))
                self.assertEqual((1 in c, 2 in c, c.contains("a"), c.count(1)), (True, False, True, 2))
                self.assertEqual(list(c), [1, "a", 1])
                self.assertEqual(c + [2], [1, "a", 1, 2])
                self.assertEqual(c + (2,), [1, "a", 1, 2])
                self.assertEqual(c + range(2), [1, "a", 1, 0, 1])
                self.assertEqual(c + iter([2]), [1, "a", 1, 2])
                self.assertEqual(c * 2, [1, "a", 1] * 2)
                self.assertEqual(2 * c, [1, "a", 1] * 2)
                self.assertEqual((c * -3, c.copy()), ([], [1, "a", 1]))
                self.assertFalse(collection([], wrap=wrap, kind=kind))
                with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                    c + 5
                with self.assertRaisesRegex(TypeError, "not subscriptable|does not support indexing"):
                    c[0]
                with self.assertRaises(TypeError):
                    reversed(c)

    def test_repetition_by_zero_still_enumerates(self):
        c = collection([1, 2])
        self.assertEqual(c * 0, [])
        self.assertEqual(calls("GetEnumerator"), 1)

    def test_enumeration_that_disagrees_with_the_length(self):
        c = collection([1, 2], ENUMERATE_ONE_MORE)
        for op in (lambda: c + [], lambda: c * 2, c.copy):
            with self.assertRaisesRegex(ValueError, "^argument must be iterable or sequence$"):
                op()

    def test_enumeration_that_cannot_start(self):
        c = collection([1, 2], NULL_ENUMERATOR)
        for op in (lambda: c + [], lambda: c * 2, c.copy):
            with self.assertRaisesRegex(ValueError, "^the collection was modified during the operation$"):
                op()
        with self.assertRaisesRegex(TypeError, "NoneType"):
            iter(c)

    def test_managed_failures(self):
        c = collection([1, 2])
        for member, op in (("SiApiCntCollection::SqLength", len), ("SiApiCntCollection::CountOf", lambda c: c.count(1)),
                           ("SiApiEnumerator::MoveNext", list)):
            throw_on("Vextra.BindKit.Interop." + member)
            try:
                with self.assertRaises(RuntimeError) as cm:
                    op(c)
            finally:
                throw_off("Vextra.BindKit.Interop." + member)
            self.assertEqual(str(cm.exception), managed_error())


class Enumeration(ManagedTestCase):
    def test_independent_enumerators_freed_with_their_wrappers(self):
        s = host.make(SEQUENCE, "abc", 0, interop._IterableWrapper)
        base = live_handles()
        a, b = iter(s), iter(s)
        self.assertIs(type(a), interop._IterWrapper)
        self.assertIs(iter(a), a)
        self.assertEqual(live_handles(), base + 2)
        self.assertEqual(next(a), "a")
        self.assertEqual(list(b), ["a", "b", "c"])
        self.assertEqual(list(a), ["b", "c"])
        for _ in range(2):
            with self.assertRaises(StopIteration):
                next(a)
        del a, b
        self.assertEqual(live_handles(), base)
        self.assertFalse(hasattr(interop._IterWrapper, "__enter__"))

    def test_change_during_enumeration(self):
        l = host.make(LIST, [1, 2])
        it = iter(l)
        next(it)
        l.append(3)
        with self.assertRaisesRegex(RuntimeError, "Collection was modified"):
            next(it)


class Disposable(ManagedTestCase):
    def test_with_block(self):
        r = host.make(RESOURCE, None, 0, interop._IDisposableWrapper)
        with r as entered:
            self.assertIs(entered, r)
            self.assertEqual(calls("ObjectHost::Dispose"), 0)
        self.assertEqual(calls("ObjectHost::Dispose"), 1)
        with self.assertRaisesRegex(KeyError, "inside"):
            with r:
                raise KeyError("inside")
        self.assertEqual(calls("ObjectHost::Dispose"), 2)
        self.assertIsNone(r.__exit__())
        self.assertIsNone(r.__exit__(None, None, None))

    def test_failed_dispose_is_raised(self):
        r = host.make(RESOURCE, None, 0, interop._IDisposableWrapper)
        throw_on("Vextra.BindKit.Interop.ObjectHost::Dispose")
        try:
            with self.assertRaises(RuntimeError):
                with r:
                    pass
        finally:
            throw_off("Vextra.BindKit.Interop.ObjectHost::Dispose")


class SharedSlots(ManagedTestCase):
    def test_equality_hash_repr_and_construction(self):
        l = host.make(LIST, [0])
        outer = host.make(LIST, [l])
        same = outer[0]
        self.assertIsNot(same, l)
        clear_logs()
        self.assertTrue(l == l)
        self.assertFalse(l != l)
        self.assertEqual(calls("IsEquals"), 0)
        self.assertTrue(same == l)
        self.assertEqual(calls("IsEquals"), 1)
        self.assertEqual(hash(same), hash(l))
        other = host.make(LIST, [0])
        self.assertNotEqual(other, l)
        self.assertFalse(collection([0]) == l)   # another adapter type: identity
        with self.assertRaises(TypeError):
            l < l
        self.assertTrue(repr(l).startswith("<vextra.diagram._bindkit._interop._IListWrapper object at 0x"))
        for t in (interop._IListWrapper, interop._StreamWrapper, interop._ArrayWrapper):
            with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
                t()


if __name__ == "__main__":
    unittest.main()
