import gc
import io
import os
import subprocess
import sys
import textwrap
import types
import unittest
import uuid
import datetime
import decimal

from runtime.probe import standin, start

rt = start()
lib = standin()
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class ErrorBridgeTest(unittest.TestCase):
    def test_managed_exception_texts(self):
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(<unknown>\): <unknown>$"):
            rt.raise_managed(None, None)
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.X\): went wrong$"):
            rt.raise_managed("System.X", "went wrong")

    def test_traceback_text_reaches_managed_code(self):
        def fails():
            raise ValueError("bad")

        status, text = rt.catch_text(fails)
        self.assertEqual(status, 0)
        self.assertTrue(text.startswith("Traceback (most recent call last):\n"), text)
        self.assertTrue(text.endswith("ValueError: bad\n"), text)
        self.assertEqual(rt.catch_text(lambda: None), (-1, None))

    def test_failing_traceback_module_falls_back_to_the_short_text(self):
        def fails():
            raise ValueError("bad")

        saved = sys.modules.get("traceback")
        sys.modules["traceback"] = None
        seen = []
        old_hook = getattr(sys, "unraisablehook", None)
        if old_hook:
            sys.unraisablehook = seen.append
        try:
            status, text = rt.catch_text(fails)
        finally:
            sys.modules["traceback"] = saved
            if old_hook:
                sys.unraisablehook = old_hook
        self.assertEqual(status, 0)
        self.assertTrue(text.startswith("ValueError: bad\n<traceback object at "), text)
        if old_hook:
            self.assertEqual(len(seen), 1)
            self.assertIsInstance(seen[0].exc_value, ImportError)

    def test_chain_or_format_takes_the_text_literally(self):
        with self.assertRaisesRegex(ValueError, r"^100%s %d %n$"):
            rt.chain_or_format("100%s %d %n")

    def test_start_fails_without_every_table_entry(self):
        code = textwrap.dedent("""
            import sys
            from runtime.probe import rt
            try:
                rt.start_without_tables()
            except RuntimeError as e:
                print(e)
        """)
        out = subprocess.run([sys.executable, "-c", code], cwd=HERE, env=os.environ, stdout=subprocess.PIPE,
                             universal_newlines=True, check=True).stdout
        self.assertEqual(out.strip(),
                         "Proxy error(System.InvalidOperationException): InitServices: static table 6 entry 8 is not set")

    def test_start_fails_with_exchange_binding_text(self):
        env = dict(os.environ, VEXTRA_STANDIN_WITHHOLD="Vextra.BindKit.Interop.ExchangeHost::BoxStcTarget=-1")
        code = "from runtime.probe import rt\ntry:\n    rt.start()\nexcept TypeError as e:\n    print(e)\n"
        out = subprocess.run([sys.executable, "-c", code], cwd=HERE, env=env, stdout=subprocess.PIPE,
                             universal_newlines=True, check=True).stdout
        self.assertIn("Method 'BoxStcTarget' not found (error=-1)", out)


class EchoTest(unittest.TestCase):
    def test_every_value_kind_round_trips(self):
        cases = [
            ("int8", -128), ("uint8", 255), ("int16", -32768), ("uint16", 65535),
            ("int32", -2 ** 31), ("uint32", 2 ** 32 - 1), ("int64", -2 ** 63), ("uint64", 2 ** 64 - 1),
            ("single", 1.5), ("double", -2.25), ("bool", True), ("bool", False), ("char", "\u20ac"),
            ("string", "latin"), ("string", "\u20ac uro"), ("string", "\U0001F600 face"), ("string", None),
            ("string", ""), ("bytes", b"\x00\xff"), ("bytes", None),
            ("guid", uuid.UUID("12345678-1234-5678-1234-567812345678")),
            ("datetime", datetime.datetime(2020, 2, 29, 12, 30, 15, 123456)),
            ("datetimeoffset", datetime.datetime(2020, 2, 29, 12, 30, tzinfo=datetime.timezone(datetime.timedelta(hours=2)))),
            ("timespan", datetime.timedelta(days=-1, microseconds=7)),
            ("decimal", decimal.Decimal("-12.345")),
        ]
        for kind, value in cases:
            with self.subTest(kind=kind, value=value):
                result = rt.echo(kind, value)
                self.assertEqual(result, bytearray(value) if kind == "bytes" and value is not None else value)
                if kind == "bytes" and value is not None:
                    self.assertIs(type(result), bytearray)

    def test_variant_round_trips_through_the_read_and_write_tables(self):
        cases = [None, True, 7, 2 ** 40, 2 ** 64 - 1, 1.25, "text \U0001F600", b"ab", decimal.Decimal("1.50"),
                 uuid.UUID(int=5), datetime.timedelta(seconds=3), datetime.datetime(2001, 1, 1, 1, 1, 1),
                 datetime.date(1999, 12, 31), [1, "two", [3.0]], (1, (2, None))]
        for value in cases:
            with self.subTest(value=value):
                result = rt.echo("variant", value)
                expected = value
                if isinstance(value, bytes):
                    expected = bytearray(value)
                if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime):
                    expected = datetime.datetime(value.year, value.month, value.day)
                if isinstance(value, tuple):
                    expected = [1, [2, None]]
                self.assertEqual(result, expected)

    def test_variant_wrapper_goes_through_the_write_table(self):
        gc.collect()
        baseline = lib.vextra_standin_live_handles()
        page = rt.new_object("Vextra.Diagram.Page", rt.Base)
        self.assertIs(type(rt.echo("variant", page)), rt.Page)
        del page
        gc.collect()
        self.assertEqual(lib.vextra_standin_live_handles(), baseline)

    def test_refcounts_return_to_baseline(self):
        value = "a string that is not interned \u20ac"
        items = [value, value]
        before = sys.getrefcount(value)
        for _ in range(5):
            rt.echo("variant", items)
            rt.echo("variant", tuple(items))
            rt.echo("string", value)
        self.assertEqual(sys.getrefcount(value), before)


class ProtocolTest(unittest.TestCase):
    def test_version_attributes(self):
        v, t = rt.VERSION, rt._BACKWARD_COMPATIBILITY_THRESHOLD
        self.assertEqual(str(v), "23.5.0.0")
        self.assertEqual(repr(v), "<vextra.diagram._ModuleVersionType: 23.5.0.0>")
        self.assertEqual((v.major, v.minor, v.patch, v.sub, v.view), (23, 5, 0, 0, "23.5.0.0"))
        self.assertTrue(v > t and v != t and t <= v)
        self.assertFalse(v == (23, 5, 0, 0))
        with self.assertRaises(TypeError):
            v < (23, 5, 0, 0)
        with self.assertRaises(AttributeError):
            v.minor = 6
        with self.assertRaises(TypeError):
            type(v)()
        self.assertEqual(hash(v), hash(rt.make_version(23, 5, 0, 0, "other")))

    def sibling(self, name, version, threshold):
        mod = types.ModuleType(name)
        if version is not None:
            mod.VERSION = version
        if threshold is not None:
            mod._BACKWARD_COMPATIBILITY_THRESHOLD = threshold
        sys.modules[name] = mod
        self.addCleanup(sys.modules.pop, name, None)

    def test_version_protocol(self):
        ref = (22, 6, 1, 0)
        V = rt.make_version
        self.sibling("sib_ok", V(23, 5, 0, 0, "23.5.0.0"), V(22, 6, 1, 0, "22.6.1.0"))
        self.assertEqual(rt.import_ref_module("vextra.diagram", "sib_ok", ref).__name__, "sib_ok")
        self.sibling("sib_low", V(22, 6, 0, 9, "22.6.0.9"), V(22, 0, 0, 0, "22.0.0.0"))
        with self.assertRaisesRegex(ImportError, r"found has a version \('22.6.0.9'\) that is lower than the "
                                                 r"referenced version of that module \('22.6.1.0'\)\.$"):
            rt.import_ref_module("vextra.diagram", "sib_low", ref)
        self.sibling("sib_new", V(23, 5, 0, 0, "23.5.0.0"), V(22, 6, 1, 1, "22.6.1.1"))
        with self.assertRaisesRegex(ImportError, r"not compatible with the module versions < '22.6.1.1'\. "
                                                 r"Update dendend module 'vextra.diagram' to a latest version\.$"):
            rt.import_ref_module("vextra.diagram", "sib_new", ref)
        with self.assertRaisesRegex(ImportError, "Cannot import the sib_missing module. The module not found"):
            rt.import_ref_module("vextra.diagram", "sib_missing", ref)

    def test_version_attributes_that_are_not_version_objects(self):
        V = rt.make_version
        slots = type("Slots", (), {"__slots__": ("a", "b", "c")})()
        slots.a, slots.b, slots.c = 0, 0, 5   # a "view" that is not a str
        for bad in (None, 3, "23.5.0.0", slots):
            with self.subTest(bad=bad):
                self.sibling("sib_bad", bad, V(22, 0, 0, 0, "22.0.0.0"))
                with self.assertRaisesRegex(ImportError, "does not have 'VERSION' attribute"):
                    rt.import_ref_module("vextra.diagram", "sib_bad", (22, 6, 1, 0))
                self.sibling("sib_bad", V(23, 5, 0, 0, "23.5.0.0"), bad)
                with self.assertRaisesRegex(ImportError, "does not have 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute"):
                    rt.import_ref_module("vextra.diagram", "sib_bad", (22, 6, 1, 0))

    def test_import_type(self):
        self.assertIs(rt.import_type("decimal", "Decimal"), decimal.Decimal)
        with self.assertRaisesRegex(ImportError, "specified type Nope from the module decimal") as cm:
            rt.import_type("decimal", "Nope")
        self.assertIsInstance(cm.exception.__cause__, AttributeError)

    def test_argument_count_texts(self):
        for args, text in [((2, "pop", 0, 1), "pop() takes at most 1 argument (2 given)"),
                           ((0, "pop", 1, 2), "pop() takes at least 1 argument (0 given)"),
                           ((1, None, 2, 2), "function takes exactly 2 arguments (1 given)")]:
            with self.subTest(args=args):
                with self.assertRaises(TypeError) as cm:
                    rt.check_args(*args)
                self.assertEqual(str(cm.exception), text)
        self.assertFalse(rt.check_args(1, "pop", 0, 1))

    def test_static_field_descriptor(self):
        holder = rt.Holder()
        self.assertEqual(rt.Holder.answer, 42)
        self.assertEqual(holder.answer, 42)
        descr = rt.Holder.__dict__["answer"]
        self.assertEqual(descr.__get__(holder), 42)   # no owner argument
        self.assertEqual(repr(descr), "<attribute 'answer' of 'vextra.diagram.Holder' objects>")
        self.assertEqual(descr.__doc__, "The answer.")
        with self.assertRaisesRegex(TypeError, r"descriptor 'answer' needs a type, not 'int', as arg 2"):
            descr.__get__(holder, 5)

    def test_mixed_method_descriptor_and_method_objects(self):
        holder = rt.Holder()
        self.assertEqual(rt.Holder.describe(1, k=2), ("type", (1,), {"k": 2}))
        self.assertEqual(holder.describe(), ("instance", holder))
        with self.assertRaisesRegex(TypeError, r"^describe\(\) takes no arguments \(1 given\)$"):
            holder.describe(1)
        with self.assertRaisesRegex(TypeError, r"^describe\(\) takes no keyword arguments$"):
            holder.describe(k=1)
        descr = rt.Holder.__dict__["describe"]
        with self.assertRaisesRegex(TypeError, "doesn't apply to a 'int' object"):
            descr.__get__(5, int)
        a, b = holder.describe, holder.describe
        self.assertIsNot(a, b)
        self.assertTrue(a == b and hash(a) == hash(b))
        self.assertFalse(a == rt.Holder().describe)
        self.assertRegex(repr(a), r"^<extension method describe of vextra.diagram.Holder object at 0x[0-9a-f]+>$")
        self.assertEqual(repr(rt.Holder.describe), "<extension function describe>")
        self.assertEqual(a.__doc__, "Describes.")
        import weakref
        self.assertIs(weakref.ref(a)(), a)


class CallbackTest(unittest.TestCase):
    def test_list_and_sequence_callbacks(self):
        class BadEq:
            def __eq__(self, other):
                raise ArithmeticError("eq")

        cases = [
            (("olist_get_item", [1, 2], None, -1), -2, IndexError),
            (("olist_add", [1, 2, 3], 4), 4, None),
            (("olist_contains", [1], 9), 0, None),
            (("olist_remove", [1], 9), -1, ValueError),
            (("olist_index_of", [5, 6], 6), 1, None),
            (("olist_index_of", [5, 6], 7), -1, None),
            (("oseq_contains", (BadEq(),), 1), -1, ArithmeticError),
            (("oseq_contains", (), 1), 0, None),
            (("oseq_index_of", (), 1), -1, None),
            (("oseq_index_of", (4, 5), 5), 1, None),
            (("ucol_get_unicode_bytes", 5), 0, TypeError),
        ]
        for args, expected, error in cases:
            with self.subTest(args=args[0]):
                result, err = rt.callback(*args)
                self.assertEqual(result, expected)
                self.assertEqual(type(err) if error else err, error)
        self.assertEqual(rt.callback("oseq_get_item", (1, 2), None, -1), (0, 2))
        self.assertEqual(rt.callback("ucol_get_unicode_bytes", "ab"), (1, [0x61, 0x62]))
        self.assertEqual(rt.callback("ucol_get_unicode_bytes", ""), (1, []))
        items = [1, 2, 3]
        self.assertEqual(rt.callback("ucol_remove_at", items, None, -1), (0, None))
        self.assertEqual(items, [1, 2])

    def test_sequence_whose_length_fails_is_not_reported_as_not_found(self):
        class NoLen:
            def __getitem__(self, i):
                return i

            def __len__(self):
                raise OSError("len")

        self.assertEqual(rt.callback("oseq_contains", NoLen(), 1)[0], -1)
        self.assertEqual(rt.callback("oseq_index_of", NoLen(), 1)[0], -2)

    def test_raw_io_callbacks(self):
        f = io.BytesIO(b"0123456789ab")
        f.seek(5)
        self.assertEqual(rt.callback("rawio_length", f), (12, None))
        self.assertEqual(f.tell(), 5)
        self.assertEqual(rt.callback("rawio_readbyte", f), (ord("5"), None))
        self.assertEqual(rt.callback("rawio_read", f, None, 3), (3, b"678"))
        out = io.BytesIO()
        self.assertEqual(rt.callback("rawio_write_byte", out, None, 0x1FF), (1, None))
        self.assertEqual(out.getvalue(), b"\xff")
        f.close()
        self.assertEqual(rt.callback("rawio_length", f), (-3, None))

        class Odd:
            closed = 0

            def readinto(self, view):
                return None

            def write(self, view):
                return "x"

            def close(self):
                raise OSError("close")

        result, err = rt.callback("rawio_readable", Odd())
        self.assertEqual(result, -1)
        self.assertEqual(str(err), "An error occurred while checking if the stream is closed")
        self.assertIsInstance(err.__cause__, TypeError)
        result, err = rt.callback("rawio_readbyte", Odd())
        self.assertEqual((result, type(err), str(err)), (-2, OSError, "no bytes are available for reading"))
        self.assertEqual(rt.callback("rawio_write", Odd(), b"ab")[0], -1)
        rt.callback("rawio_close", Odd())   # reported as unraisable, nothing left pending


if __name__ == "__main__":
    unittest.main()
