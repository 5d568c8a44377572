"""Element-typed arrays and enumerators, typed array arguments and the typed readers."""
import sys
import unittest

import _adapters_testkit as kit
from vextra.rasterkit import PointF

from support import (args_log, DOUBLES, FONTSOURCE, FONTSOURCES, INT64S, STRINGS, ManagedTestCase, calls, generic, host,
                     interop, live_handles)


def strings(items):
    return host.make(STRINGS, items, 0, generic._ArrayWrapper_CBE911FC)


def font_source():
    return host.make(FONTSOURCE, None, 0, host.FontSourceBase)


class TypedArrays(ManagedTestCase):
    def test_string_array(self):
        a = strings(["b", None, "a"])
        self.assertIsInstance(a, interop._ArrayWrapper)
        self.assertEqual(type(a).__name__, "_ArrayWrapper_CBE911FC")
        self.assertEqual((len(a), a.length, a[0], a[1], a[-1]), (3, 3, "b", None, "a"))
        self.assertEqual((a[::-1], a.copy(), a + ["x"], a * 2), (["a", None, "b"], ["b", None, "a"],
                                                                 ["b", None, "a", "x"], ["b", None, "a"] * 2))
        self.assertEqual((None in a, "a" in a, "z" in a, a.contains("b"), a.count(None), a.index("a")),
                         (True, True, False, True, 1, 2))
        with self.assertRaisesRegex(TypeError, "^can't build String from 'int'$"):
            5 in a
        with self.assertRaisesRegex(TypeError, "^can't build String from 'int'$"):
            a[0] = 5
        with self.assertRaisesRegex(ValueError, "^elements removing not supported$"):
            del a[0]
        with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
            a.sort(key=len)
        a[1] = "c"
        a.sort(reverse=True)
        self.assertEqual(list(a), ["c", "b", "a"])
        a.reverse()
        self.assertEqual(list(a), ["a", "b", "c"])

    def test_slice_assignment_from_a_typed_array_or_a_list(self):
        a, b = strings(["a", "b", "c"]), strings(["x", "y"])
        a[0:2] = b
        self.assertEqual((list(a), calls("MpSetItems"), calls("SqSetItemNoChek")), (["x", "y", "c"], 1, 0))
        a[1:] = ["p", "q"]
        self.assertEqual((list(a), calls("SqSetItemNoChek")), (["x", "p", "q"], 2))
        with self.assertRaisesRegex(TypeError, "^can't build String from 'int'$"):
            a[::2] = [1, 2]

    def test_int64_array(self):
        a = host.make(INT64S, [1, 2, 3], 0, generic._ArrayWrapper_E7C32114)
        with self.assertRaises(OverflowError):
            a[0] = 2 ** 63
        a[0] = 1.9
        a[1] = -2 ** 63
        self.assertEqual(list(a), [1, -2 ** 63, 3])
        self.assertEqual(type(iter(a)).__name__, "_IterWrapper_E7C32114")

    def test_font_source_array(self):
        fs = font_source()
        a = host.make(FONTSOURCES, [fs, None], 0, generic._ArrayWrapper_487D88D9)
        self.assertIs(type(a[0]), host.FontSourceBase)
        self.assertEqual(a[0], fs)
        self.assertEqual((a[1], a[1:], a.copy()[1], list(a)[1]), (None, [None], None, None))
        with self.assertRaisesRegex(TypeError, "^can't build FontSourceBase value from 'str'$"):
            a[1] = "x"
        a[1] = fs
        self.assertEqual(a.count(fs), 2)

    def test_enumerators(self):
        a = strings(["a", "b"])
        base = live_handles()
        it, other = iter(a), iter(a)
        self.assertIs(type(it), generic._IterWrapper_CBE911FC)
        self.assertEqual((next(it), list(other), list(it)), ("a", ["a", "b"], ["b"]))
        with self.assertRaises(StopIteration):
            next(it)
        with iter(a) as entered:
            self.assertEqual(next(entered), "a")
        self.assertEqual(calls("ObjectHost::Dispose"), 1)
        del it, other, entered
        self.assertEqual(live_handles(), base)

    def test_comparison_within_one_element_type(self):
        a = strings(["a"])
        self.assertTrue(a == a)
        self.assertFalse(a == host.make(INT64S, [1], 0, generic._ArrayWrapper_E7C32114))


class TypedArrayArguments(ManagedTestCase):
    def test_kinds(self):
        a = strings(["a"])
        ints = host.make(INT64S, [1], 0, generic._ArrayWrapper_E7C32114)
        doubles = host.make(DOUBLES, [1.5], 0, interop._ArrayWrapper)
        cases = [
            ("CBE911FC", None, (0, False, False)), ("CBE911FC", a, (0, False, True)),
            ("CBE911FC", ["a"], (2, True, False)), ("CBE911FC", "ab", (3, True, False)),
            ("CBE911FC", ("a",), (3, True, False)), ("1BA766B5", [1.0], (2, True, False)),
            ("1BA766B5", doubles, (0, False, True)), ("array", a, (0, False, True)),
        ]
        for name, obj, expected in cases:
            with self.subTest(name=name, obj=type(obj).__name__):
                self.assertEqual(host.convert(name, obj), expected)
        # Its own type and the untyped array converter need no managed answer.
        self.assertEqual(calls("IsAssignableTo"), 1)
        refused = [("CBE911FC", {}), ("CBE911FC", {"a"}), ("CBE911FC", (x for x in "a")), ("242040B0", 5),
                   ("CBE911FC", ints), ("1BA766B5", a), ("2A1D6ECF", doubles)]
        for name, obj in refused:
            with self.subTest(name=name, obj=type(obj).__name__):
                with self.assertRaises(TypeError) as cm:
                    host.convert(name, obj)
                self.assertEqual(str(cm.exception), "can't build Array value from '%s'" % type(obj).__name__
                                 if type(obj).__module__ == "builtins" else
                                 "can't build Array value from '%s.%s'" % (type(obj).__module__, type(obj).__name__))


class TypedReaders(ManagedTestCase):
    def test_managed_side_reads_lists_and_sequences(self):
        fs = font_source()
        shape = host.new_object("Vextra.Diagram.Shape", host.Shape)
        cases = [
            ("CBE911FC", ["a", None], ["a", None]), ("CBE911FC", "ab", ["a", "b"]), ("CBE911FC", [], []),
            ("1BA766B5", [1.5, 2], [1.5, 2.0]), ("1BA766B5", (0.5,), [0.5]),
            ("2A1D6ECF", [PointF(1, 2)], [[1.0, 2.0]]), ("2A1D6ECF", (PointF(3, 4),), [[3.0, 4.0]]),
            ("487D88D9", [fs, None], [fs, None]), ("487D88D9", (None, fs), [None, fs]),
            ("242040B0", [shape], [shape]),
        ]
        for name, source, expected in cases:
            with self.subTest(name=name, source=type(source).__name__):
                items = [x for x in source if x is not None]
                before = [sys.getrefcount(x) for x in items]
                self.assertEqual(host.echo_typed(name, source), expected)
                self.assertEqual([sys.getrefcount(x) for x in items], before)

    def test_the_argument_log_shows_what_was_read(self):
        host.echo_typed("CBE911FC", ["a", None])
        host.echo_typed("1BA766B5", (2, 0.5))
        self.assertEqual(args_log("EchoTyped"), ['(list["a",null])', "(sequence[2.0,0.5])"])

    def test_a_failing_element_fails_the_managed_read(self):
        for name, source, text in (("1BA766B5", [1.0, "x"], "can't build 'Double' from 'str'"),
                                   ("CBE911FC", ("a", 1), "can't build String from 'int'"),
                                   ("2A1D6ECF", [1], "can't build PointF value from 'int'"),
                                   ("242040B0", [font_source()], "can't build Shape value from")):
            with self.subTest(name=name):
                with self.assertRaisesRegex(RuntimeError, "^Proxy error\\(System.InvalidOperationException\\): .*" + text):
                    host.echo_typed(name, source)

    def test_reader_statuses(self):
        cases = [  # id, source, index, is_list -> status, value, pending error, item handed out
            ("CBE911FC", ["a"], 0, True, (0, "a", None, False)),
            ("CBE911FC", ["a"], 1, True, (-2, None, IndexError, False)),
            ("CBE911FC", ["a"], -1, True, (-2, None, IndexError, False)),
            ("CBE911FC", ("a",), -1, False, (0, "a", None, True)),
            ("CBE911FC", ("a",), 1, False, (-2, None, IndexError, False)),
            ("CBE911FC", [1], 0, True, (-1, None, TypeError, False)),
            ("CBE911FC", ("a",), 0, True, (-1, None, SystemError, False)),
            ("1BA766B5", [2], 0, True, (0, 2.0, None, False)),
            ("1BA766B5", ["x"], 0, False, (-1, None, TypeError, False)),
        ]
        for case in cases:
            with self.subTest(case=case[:4]):
                self.assertEqual(kit.reader(*case[:4]), case[4])


if __name__ == "__main__":
    unittest.main()
