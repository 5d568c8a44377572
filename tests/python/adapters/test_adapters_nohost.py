"""Adapter runtime pieces that need no managed side: converters, raw-I/O callbacks, list callbacks."""
import io
import sys
import unittest

import _adapters_testkit as kit


class InterfaceConverters(unittest.TestCase):
    def test_kinds_and_refusals(self):
        gen = (x for x in [])
        cases = [
            (kit.conv_ilist, None, (0, False)), (kit.conv_ilist, [1], (2, True)),
            (kit.conv_ilist, (1,), (3, True)), (kit.conv_ilist, range(3), (3, True)),
            (kit.conv_icollection, {1}, (2, True)), (kit.conv_icollection, {}, (2, True)),
            (kit.conv_iter, gen, (2, True)), (kit.conv_iterable, "ab", (2, True)),
            (kit.conv_iterable, gen, (2, True)), (kit.conv_array, [1], (2, True)),
            (kit.conv_array, "ab", (3, True)),
        ]
        for conv, obj, expected in cases:
            with self.subTest(conv=conv.__name__, obj=type(obj).__name__):
                self.assertEqual(conv(obj), expected)
        refusals = [
            (kit.conv_ilist, {1}, "can't build List value from 'set'"),
            (kit.conv_ilist, {}, "can't build List value from 'dict'"),
            (kit.conv_icollection, 5, "can't build List value from 'int'"),
            (kit.conv_iter, [1], "can't build IEnumerator value from 'list'"),
            (kit.conv_array, gen, "can't build Array value from 'generator'"),
        ]
        for conv, obj, text in refusals:
            with self.subTest(conv=conv.__name__, obj=type(obj).__name__):
                with self.assertRaises(TypeError) as cm:
                    conv(obj)
                self.assertEqual(str(cm.exception), text)


class StreamConverter(unittest.TestCase):
    def test_accepted_and_refused(self):
        self.assertEqual(kit.conv_stream(None), (0, False))
        for obj in (io.BytesIO(b"x"), io.FileIO(sys.executable, "rb")):
            with self.subTest(obj=type(obj).__name__):
                before = sys.getrefcount(obj)
                self.assertEqual(kit.conv_stream(obj), (2, True))
                self.assertEqual(sys.getrefcount(obj), before)   # borrowed
            obj.close()


class File(io.RawIOBase):
    """A Python file whose write/readinto answers are chosen by the test; it keeps its buffers."""

    def __init__(self, answer):
        self.answer = answer
        self.kept = []

    def write(self, b):
        self.kept.append(b)
        return self.answer(len(memoryview(b)))

    def readinto(self, b):
        self.kept.append(b)
        m = memoryview(b)
        m[:1] = b"Z"
        return self.answer(len(m))


class RawIoCallbacks(unittest.TestCase):
    def test_counts_returned_by_the_file(self):
        cases = [  # answer -> status of write and of read
            (lambda n: n, 4, None), (lambda n: None, 0, None), (lambda n: 2, 2, None),
            (lambda n: -1, -1, OSError), (lambda n: -100, -1, OSError), (lambda n: n + 1, -1, OSError), (lambda n: "x", -1, TypeError),
        ]
        for answer, status, error in cases:
            with self.subTest(status=status, error=error):
                rc, pending = kit.rawio_write(File(answer), b"abcd")
                self.assertEqual((rc, pending), (status, error is not None))
                rc, data, exc = kit.rawio_read(File(answer), 4)
                self.assertEqual(rc, status)
                self.assertEqual(type(exc) if exc is not None else None, error)

    def test_kept_view_is_refused_after_the_call(self):
        f = File(lambda n: n)
        kit.rawio_write(f, b"abcd")
        with self.assertRaises(BufferError):
            memoryview(f.kept[0])

    def test_readbyte_keeps_its_own_rule(self):
        self.assertEqual(kit.rawio_readbyte(File(lambda n: 1)), ord("Z"))
        self.assertEqual(kit.rawio_readbyte(File(lambda n: -100)), ord("Z"))
        self.assertEqual(kit.rawio_readbyte(File(lambda n: 0)), -1)
        self.assertEqual(kit.rawio_readbyte(File(lambda n: None)), -2)


class ListCallbacks(unittest.TestCase):
    def test_fast_list_of_zero_items_is_a_list(self):
        self.assertEqual(kit.fast_list(0), [])
        self.assertEqual(kit.fast_list(3), [None, None, None])

    def test_sequence_search_when_the_length_fails(self):
        class NoLen:
            def __len__(self):
                raise RuntimeError("no length")

            def __getitem__(self, i):
                raise IndexError

        value = object()
        before = sys.getrefcount(value)
        self.assertEqual(kit.oseq("contains", NoLen(), value), (-1, True))
        self.assertEqual(kit.oseq("index_of", NoLen(), value), (-2, True))
        self.assertEqual(kit.oseq("index_of", (1, value), value), (1, False))
        self.assertEqual(kit.oseq("contains", (), value), (0, False))
        self.assertEqual(sys.getrefcount(value), before)


class InteropModule(unittest.TestCase):
    def test_types_and_marks(self):
        m = kit.interop()
        self.assertNotIn(m.__name__, sys.modules)
        self.assertEqual(m._IListWrapper.__name__, "_IListWrapper")
        self.assertEqual(repr(m._StreamWrapper), "<class 'vextra.diagram._bindkit._interop._StreamWrapper'>")
        self.assertEqual(set(m._IListWrapper.__dict__["_additional_interfaces"]),
                         {m._IterableWrapper, m._IColWrapper})
        self.assertTrue(issubclass(m._ArrayWrapper, object))
        with self.assertRaises(TypeError):
            class Sub(m._IListWrapper):
                pass


if __name__ == "__main__":
    unittest.main()
