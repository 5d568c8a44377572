"""Statuses of the callbacks through which managed code drives Python lists, sequences and
iterators, and what becomes of every reference handed across."""
import sys
import unittest
from decimal import Decimal

import _adapters_testkit as kit

from support import LIST, ManagedTestCase, host


class ManagedSideHolds(ManagedTestCase):
    def test_held_values_are_released_with_their_place(self):
        v = Decimal("2.5")
        base = sys.getrefcount(v)
        l = host.make(LIST, [])
        l.append(v)
        l.insert(0, v)
        self.assertEqual(sys.getrefcount(v), base + 2)
        self.assertIs(l[0], v)
        l.remove(v)
        self.assertEqual(sys.getrefcount(v), base + 1)
        l[0] = 1
        self.assertEqual(sys.getrefcount(v), base)
        l.append(v)
        l.clear()
        self.assertEqual(sys.getrefcount(v), base)
        l.extend([v, v])
        del l
        self.assertEqual(sys.getrefcount(v), base)

    def test_reads_give_back_every_reference(self):
        v = Decimal("3.5")
        both = [v, v]   # iterators below drop their hold on it when exhausted; this list keeps it
        for conv, source in (("ilist", [v, v]), ("ilist", (v, v)), ("array", range(2)), ("iterable", iter(both)),
                             ("iterable", (x for x in both)), ("icollection", {v: 1}), ("iter", iter(both))):
            with self.subTest(conv=conv, source=type(source).__name__):
                base = sys.getrefcount(v)
                echoed = host.echo(conv, source)
                self.assertTrue(all(x is v for x in echoed) or echoed == [0, 1])
                del echoed
                self.assertEqual(sys.getrefcount(v), base)

    def test_failing_python_sides_become_managed_exceptions(self):
        def broken():
            yield 1
            raise KeyError("midway")

        class BadLength:
            def __len__(self):
                raise ValueError("no length")

            def __getitem__(self, i):
                return i

        cases = [
            ("iterable", broken(), "KeyError: 'midway'"),
            ("ilist", [object()], "TypeError: unknown variant type"),
            ("ilist", (1, object()), "TypeError: unknown variant type"),
            ("ilist", BadLength(), "ValueError: no length"),
        ]
        for conv, source, text in cases:
            with self.subTest(text=text):
                with self.assertRaises(RuntimeError) as cm:
                    host.echo(conv, source)
                message = str(cm.exception)
                self.assertTrue(message.startswith("Proxy error(System.InvalidOperationException): "), message)
                self.assertIn(text, message)


class ListCallbacks(unittest.TestCase):
    def test_statuses_and_the_value_taken_over(self):
        V = "the value"   # stands for the value itself in a target
        cases = [  # name, target, index -> status, pending error, the change of the value's references
            ("set_item", [0], 0, 0, None, 1), ("set_item", [0], 1, -2, IndexError, 0),
            ("set_item", [0], -1, -2, IndexError, 0), ("set_item", (0,), 0, -1, SystemError, 0),
            ("add", [0, 0, 0], 0, 4, None, 1), ("add", (), 0, -1, SystemError, 0),
            ("insert", [0], -1, 0, None, 1), ("insert", [0], 9, 0, None, 1), ("insert", (), 0, -1, SystemError, 0),
            ("remove", [V], 0, 0, None, -1), ("remove", [], 0, -1, ValueError, 0),
            ("contains", [V], 0, 1, None, 0), ("contains", [], 0, 0, None, 0),
            ("contains", 5, 0, -1, AttributeError, 0),
            ("index_of", [0, V], 0, 1, None, 0), ("index_of", [], 0, -1, None, 0),
            ("index_of", 5, 0, -2, AttributeError, 0),
            ("remove_at", [1, 2], -1, 0, None, 0), ("remove_at", [1], 5, -2, IndexError, 0),
            ("clear", [1], 0, 0, None, 0), ("clear", 5, 0, -1, AttributeError, 0),
        ]
        for name, target, index, status, error, change in cases:
            with self.subTest(name=name, target=target, index=index):
                v = Decimal("4.5")
                if isinstance(target, list):
                    target = [v if x is V else x for x in target]
                base = sys.getrefcount(v)
                self.assertEqual(kit.olist(name, target, index, v), (status, error))
                self.assertEqual(sys.getrefcount(v), base + change)


if __name__ == "__main__":
    unittest.main()
