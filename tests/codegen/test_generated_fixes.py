"""Generated code over test doubles of the runtime: the overload group, argument storage,
re-initialisation, the indexer status and out-records."""
import os
import sys
import unittest

sys.path.insert(0, os.environ.get("VX_FIXTURE_DIR", "."))
import vx_fixture as fx  # noqa: E402


class Boom(object):
    def __init__(self, exc):
        self.exc = exc

    def __index__(self):
        raise self.exc

    __int__ = __index__


class OverloadGroup(unittest.TestCase):
    def test_forms_are_tried_in_order_and_failures_listed(self):
        t = fx.Thing()
        self.assertIsNone(t.take(b"x", 1))
        self.assertIsNone(t.take(b"x", "s"))
        with self.assertRaises(TypeError) as cm:
            t.take(b"x", 1.5)
        msgs = cm.exception.args[0]
        self.assertIsInstance(msgs, list)
        self.assertEqual(len(msgs), 2)
        self.assertIn("Int32", msgs[0])
        self.assertIn("String", msgs[1])

    def test_only_fit_errors_move_on_to_the_next_form(self):
        t = fx.Thing()
        for exc in (MemoryError("m"), KeyboardInterrupt(), ImportError("lazy")):
            with self.assertRaises(type(exc)):
                t.take(b"x", Boom(exc))
        with self.assertRaises(TypeError) as cm:
            t.take(b"x", Boom(OverflowError("big")))
        self.assertIn("big", cm.exception.args[0][0])

    def test_partly_parsed_buffers_are_released_between_forms(self):
        t = fx.Thing()
        b = bytearray(b"ab")
        t.take(b, "s")          # the first form locks b, then fails on "s"
        b.append(1)             # a leaked view would refuse the resize
        with self.assertRaises(TypeError):
            t.take(b, 1.5)
        b.append(2)
        self.assertEqual(b, bytearray(b"ab\x01\x02"))


class Construction(unittest.TestCase):
    def test_failed_second_init_keeps_the_object(self):
        t = fx.Thing()
        old = hash(t)
        with self.assertRaises(RuntimeError):
            t.__init__(-1)
        self.assertEqual(hash(t), old)
        self.assertFalse(fx.freed(old))
        t.__init__(3)
        self.assertNotEqual(hash(t), old)
        self.assertTrue(fx.freed(old))

    def test_constructor_group(self):
        with self.assertRaises(TypeError) as cm:
            fx.Thing("x")
        self.assertEqual(len(cm.exception.args[0]), 2)


class Indexer(unittest.TestCase):
    def test_statuses(self):
        c = fx.ThingCollection()
        self.assertIsInstance(c[0], fx.Thing)
        for i in (1, -1, 2 ** 40):
            with self.assertRaises(IndexError):
                c[i]
        with self.assertRaises(SystemError) as cm:
            c[5]
        self.assertIn("7", str(cm.exception))
        self.assertEqual(c.count, 3)
        with self.assertRaises(TypeError):
            len(c)


class OutRecords(unittest.TestCase):
    def test_unwritten_out_record_reads_as_zero(self):
        t = fx.Thing()
        for _ in range(3):
            self.assertEqual(t.id, bytes(16))

    def test_property_deletion_is_refused(self):
        t = fx.Thing()
        with self.assertRaises(AttributeError):
            del t.id
        t.id = bytes(range(16))


if __name__ == "__main__":
    unittest.main()
