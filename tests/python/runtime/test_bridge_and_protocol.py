import functools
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
import weakref

from runtime.probe import Baseline, Unraisable, standin, start

rt = start()
lib = standin()
HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class ErrorBridgeTest(Baseline):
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
        try:
            with Unraisable() as unraisable:
                status, text = rt.catch_text(fails)
        finally:
            sys.modules["traceback"] = saved
        self.assertEqual(status, 0)
        self.assertTrue(text.startswith("ValueError: bad\n<traceback object at "), text)
        if unraisable.available:
            self.assertEqual(len(unraisable.seen), 1)
            self.assertIsInstance(unraisable.seen[0][0], ImportError)

    def test_lone_surrogates_cross_in_exception_texts_and_results(self):
        # Managed strings are UTF-16 and may hold a lone surrogate: it reads back as stored.
        with self.assertRaises(RuntimeError) as cm:
            rt.raise_managed("System.X", "a\ud800")
        self.assertEqual(cm.exception.args[0], "Proxy error(System.X): a\ud800")
        self.assertIsNone(cm.exception.__context__)
        self.assertEqual(rt.echo("string", "a\ud800"), "a\ud800")

    def test_full_text_is_what_managed_code_reads(self):
        def fails():
            raise ValueError("b\u20ac\U0001F600")   # the view is 4 bytes a character

        line = fails.__code__.co_firstlineno + 1
        expected = ('Traceback (most recent call last):\n  File "%s", line %d, in fails\n'
                    '    raise ValueError("b\\u20ac\\U0001F600")   # the view is 4 bytes a character\n'
                    'ValueError: b\u20ac\U0001F600\n' % (__file__, line))
        self.assertEqual(rt.catch_text(fails), (0, expected))
        # No traceback object (raised and caught in C): the exception line alone.
        self.assertEqual(rt.catch_text(functools.partial(int, "x")),
                         (0, "ValueError: invalid literal for int() with base 10: 'x'\n"))

        def chained():
            try:
                {}["k"]
            except KeyError as e:
                raise ValueError("outer") from e
        status, text = rt.catch_text(chained)
        self.assertIn("KeyError: 'k'\n\nThe above exception was the direct cause", text)
        self.assertTrue(text.endswith("ValueError: outer\n"), text)

    def test_short_text_without_the_traceback_module(self):
        class Unprintable(Exception):
            def __str__(self):
                raise OSError("no text")

        class Boom(Exception):
            pass

        def raising(exc):
            def fails():
                raise exc
            return fails

        tb_text = "\n<traceback object at 0x"
        cases = [   # (function, status, text or its start, errors written as unraisable)
            (functools.partial(int, "x"), 0, "ValueError: invalid literal for int() with base 10: 'x'",
             [ImportError]),
            (raising(Boom("x")), 0, Boom.__qualname__ + ": x" + tb_text, [ImportError]),
            (raising(KeyError("k")), 0, "KeyError: 'k'" + tb_text, [ImportError]),
            # Formatting fails as well: its own error wins over the import error.
            (raising(Unprintable()), -1, None, [OSError]),
        ]
        saved = sys.modules.get("traceback")
        try:
            sys.modules["traceback"] = None
            for func, status, text, errors in cases:
                with self.subTest(text=text):
                    with Unraisable() as unraisable:
                        got_status, got_text = rt.catch_text(func)
                    self.assertEqual(got_status, status)
                    if text is not None and text.endswith(tb_text):
                        self.assertTrue(got_text.startswith(text), got_text)
                    else:
                        self.assertEqual(got_text, text)
                    if unraisable.available:
                        self.assertEqual(len(unraisable.seen), len(errors))
                        for (error, obj), expected in zip(unraisable.seen, errors):
                            self.assertIsInstance(error, expected)
                            self.assertEqual(obj, "FormatCallbackException")
        finally:
            sys.modules["traceback"] = saved

    def test_format_function_that_is_not_callable(self):
        import traceback
        saved = traceback.format_exception_only
        traceback.format_exception_only = "not callable"
        try:
            status, text = rt.catch_text(functools.partial(int, "x"))
        finally:
            traceback.format_exception_only = saved
        self.assertEqual((status, text), (0, "ValueError: invalid literal for int() with base 10: 'x'"))

    def test_catch_and_clear_releases_the_error(self):
        error = ValueError("kept")

        def fails():
            raise error
        self.assertNoLeaks([error], lambda: rt.catch_text(fails))
        self.assertNoLeaks([error], lambda: rt.catch_text(functools.partial(int, "x")))

    def test_reporters_texts_and_chaining(self):
        cases = [   # (reporter and arguments, text)
            (("module0", -1020), "Module initialization internal error (-1020)"),
            (("module1", -1006, "saving"), "Module initialization internal error (-1006) <saving>"),
            (("module2", -1006, "vextra.diagram", "saving"),
             "Module initialization internal error (-1006) <vextra.diagram,saving>"),
            (("type1", -1015, "vextra.diagram.Diagram"), "Type initialization internal error (-1015) <vextra.diagram.Diagram>"),
            (("type2", -1014, "vextra.diagram", "vextra.diagram.Diagram"),
             "Type initialization internal error (-1014) <vextra.diagram,vextra.diagram.Diagram>"),
            (("pyinit", -1007, "vextra.diagram"), "One or more errors occurred while loading the module 'vextra.diagram' (-1007)"),
            (("dependency", 0, "vextra.objtrack"), "Unable to import module dependencies. Cannot import the vextra.objtrack "
                                                   "module. The module not found or errors occurred while initializing it."),
            (("module", 0, "decimal"), "Unable to import the specified module decimal. The module not found or errors "
                                       "occurred while initializing it."),
            (("type", 0, "Decimal", "decimal"), "Unable to import the specified type Decimal from the module decimal. "
                                                "The type not found or errors occurred while initializing it."),
            (("capsule", 0, "vextra.rasterkit.PointF"), "can't import capsule 'vextra.rasterkit.PointF'"),
        ]
        for args, text in cases:
            for pending in (None, "first"):
                with self.subTest(reporter=args[0], pending=pending):
                    with self.assertRaises(ImportError) as cm:
                        rt.report(pending, *args)
                    self.assertEqual(str(cm.exception), text)
                    cause = cm.exception.__cause__
                    if pending is None:
                        self.assertIsNone(cause)
                    else:
                        self.assertEqual((type(cause), str(cause)), (TypeError, "first"))
                        self.assertIs(cm.exception.__context__, cause)
        with self.assertRaises(ImportError) as cm:
            rt.report(None, "enum", 0, "While initializing the host ...", "vextra.diagram.AlignNameValue")
        self.assertEqual(str(cm.exception), "enum type 'vextra.diagram.AlignNameValue' is not initialized")
        self.assertEqual(str(cm.exception.__cause__), "While initializing the host ...")
        self.assertIs(cm.exception.__context__, cm.exception.__cause__)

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


class ProtocolTest(Baseline):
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
        with self.assertRaises(ImportError) as cm:
            rt.import_ref_module("vextra.diagram", "sib_missing", ref)
        self.assertEqual(str(cm.exception), "Unable to import module dependencies. Cannot import the sib_missing "
                                            "module. The module not found or errors occurred while initializing it.")
        self.assertIsInstance(cm.exception.__cause__, ImportError)   # the interpreter's own, chained
        self.assertIs(cm.exception.__context__, cm.exception.__cause__)

    def test_version_protocol_bounds_and_texts(self):
        V = rt.make_version
        head = "Unable to import module dependencies. Cannot import the sib_b module. "
        lower = head + ("The sib_b module found has a version ('%s') that is lower than the referenced version "
                        "of that module ('22.6.1.0').")
        incompatible = head + ("The installed version of the module ('%s') is not compatible with the referenced "
                               "vesion of the module ('22.6.1.0'). The installed version of the module is not "
                               "compatible with the module versions < '%s'. Update dendend module 'vextra.diagram' "
                               "to a latest version.")
        missing = head + "The sib_b module found does not have '%s' attribute to check version compatibility."
        cases = [   # (VERSION, threshold, expected text or None for accepted)
            ((22, 6, 1, 0), (22, 6, 1, 0), None),               # both bounds are inclusive
            ((99, 0, 0, 0), (0, 0, 0, 0), None),
            ((22, 6, 0, 99), (22, 0, 0, 0), lower % "22.6.0.99"),
            ((22, 6, 1, -1), (22, 0, 0, 0), lower % "22.6.1.-1"),  # numbers are signed
            ((22, 6, 1, 0), (22, 6, 1, 1), incompatible % ("22.6.1.0", "22.6.1.1")),
            ((23, 5, 0, 0), (23, 0, 0, 0), incompatible % ("23.5.0.0", "23.0.0.0")),
            ((22, 6, 0, 9), None, lower % "22.6.0.9"),          # VERSION is checked first
            (None, (22, 0, 0, 0), missing % "VERSION"),
            ((23, 5, 0, 0), None, missing % "BACKWARD_COMPATIBILITY_THRESHOLD"),
        ]
        for version, threshold, text in cases:
            with self.subTest(version=version, threshold=threshold):
                attrs = [None if n is None else V(*n, ".".join(map(str, n))) for n in (version, threshold)]
                self.sibling("sib_b", *attrs)
                module = sys.modules["sib_b"]
                run = lambda: rt.import_ref_module("vextra.diagram", "sib_b", (22, 6, 1, 0))
                if text is None:
                    self.assertIs(run(), module)
                    self.assertNoLeaks([module] + [a for a in attrs if a is not None], run)
                    continue
                with self.assertRaises(ImportError) as cm:
                    run()
                self.assertEqual(str(cm.exception), text)
                self.assertIsNone(cm.exception.__cause__)     # the attribute error is replaced
                self.assertIsNone(cm.exception.__context__)

                def refused():
                    with self.assertRaises(ImportError):
                        run()
                self.assertNoLeaks([module] + [a for a in attrs if a is not None], refused)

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

    def test_argument_helpers(self):
        class Index:
            def __index__(self):
                return 9

        for value, expected in ((None, -7), (5, 5), (-(2 ** 63), -(2 ** 63)), (True, 1), (Index(), 9)):
            with self.subTest(value=value):
                self.assertEqual(rt.optional_size(value), expected)
        with self.assertRaisesRegex(TypeError, r"^argument should be integer or None, not 'float'$"):
            rt.optional_size(1.0)
        with self.assertRaises(OverflowError):
            rt.optional_size(2 ** 63)
        for items, after in (([], [1]), ([None], [1]), ([41], [42]), ([41, "kept"], [42, "kept"])):
            with self.subTest(items=items):
                rt.by_ref(items)
                self.assertEqual(items, after)
        for value, text in (((1,), r"^argument should be empty list or list contains default value, not 'tuple'$"),
                            (type("L", (list,), {})(), "not 'L'$")):
            with self.assertRaisesRegex(TypeError, text):
                rt.by_ref(value)
        with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'str'$"):
            rt.by_ref(["x"])
        self.assertEqual((rt.nullable(None), rt.nullable(7)), ((0, 0), (1, 7)))
        with self.assertRaises(OverflowError):
            rt.nullable(2 ** 40)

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
        self.assertIs(weakref.ref(a)(), a)

    def test_method_objects_behave_alike_on_every_call_path(self):
        holder = rt.Holder()
        m = holder.describe   # no-argument method bound to holder
        no_args = "^describe\\(\\) takes no arguments \\(%d given\\)$"
        no_keywords = "^describe\\(\\) takes no keyword arguments$"
        calls = [   # (call, result or (error, text))
            (lambda: m(), ("instance", holder)),
            (lambda: m.__call__(), ("instance", holder)),
            (lambda: functools.partial(m)(), ("instance", holder)),
            (lambda: m(*(), **{}), ("instance", holder)),
            (lambda: m(1), (TypeError, no_args % 1)),
            (lambda: m.__call__(1, 2), (TypeError, no_args % 2)),
            (lambda: type(m).__call__(m, 1), (TypeError, no_args % 1)),
            (lambda: functools.partial(m, 1)(), (TypeError, no_args % 1)),
            (lambda: m(k=1), (TypeError, no_keywords)),
            (lambda: m.__call__(k=1), (TypeError, no_keywords)),
            (lambda: rt.Holder.describe(1, k=2), ("type", (1,), {"k": 2})),
            (lambda: rt.Holder.describe.__call__(1, k=2), ("type", (1,), {"k": 2})),
            (lambda: rt.method_object(holder, False)(3), ("type", (3,), None)),
        ]
        for i, (call, expected) in enumerate(calls):
            with self.subTest(call=i):
                if isinstance(expected[0], type):
                    with self.assertRaisesRegex(*expected):
                        call()
                else:
                    self.assertEqual(call(), expected)
        self.assertNoLeaks([holder, rt.Holder], lambda: [c() for c, e in calls if not isinstance(e[0], type)])

    def test_method_object_equality_hash_and_collection(self):
        one, two = rt.Holder(), rt.Holder()
        bound = rt.method_object(one, True)
        cases = [   # (left, right, equal)
            (bound, rt.method_object(one, True), True),
            (bound, rt.method_object(two, True), False),
            (bound, rt.method_object(one, False), False),       # another function
            (rt.method_object(None, False), rt.Holder.describe, True),
            (rt.method_object(None, False), rt.method_object(one, False), False),
        ]
        for left, right, equal in cases:
            with self.subTest(left=left, right=right):
                self.assertEqual(left == right, equal)
                self.assertEqual(left != right, not equal)
                if equal:
                    self.assertEqual(hash(left), hash(right))
        self.assertFalse(bound == one)
        with self.assertRaises(TypeError):
            bound < rt.method_object(one, True)
        # The method object takes part in cycle collection: a cycle through it is freed.
        owner = []
        method = rt.method_object(owner, False)
        owner.append(method)
        gone = weakref.ref(method)
        del owner, method
        gc.collect()
        self.assertIsNone(gone())
        self.assertNoLeaks([one, rt.Holder], lambda: rt.method_object(one, True))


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
