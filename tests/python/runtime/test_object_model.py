import sys
import unittest

from runtime.probe import Baseline, Unraisable, call_log, standin, start

rt = start()
lib = standin()


class WrapperSlotsTest(Baseline):
    def test_each_wrapper_owns_one_handle_released_once(self):
        shape = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        self.assertIs(type(shape), rt.Shape)
        self.assertEqual(lib.vextra_standin_live_handles(), self.baseline + 1)
        del shape
        self.assertEqual(lib.vextra_standin_live_handles(), self.baseline)

    def test_equality_and_hash(self):
        a = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        b = rt.copy_wrapper(a)            # another handle to the same managed object
        c = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        lib.vextra_standin_clear_call_log()
        self.assertTrue(a == a)
        self.assertFalse(a != a)
        self.assertEqual(call_log(lib), [])   # same handle: no managed call
        self.assertTrue(a == b)
        self.assertFalse(a == c)
        self.assertTrue(a != c)
        with self.assertRaises(TypeError):
            a < c
        rt.set_hash(a, -1)
        self.assertEqual(hash(a), -2)
        rt.set_hash(a, 77)
        self.assertEqual(hash(a), 77)

    def test_struct_slots_call_the_struct_services(self):
        # The stand-in answers the struct forms by value: text in braces, hash of the type,
        # equality of type and text; the object forms by reference.
        p, q = (rt.new_object("Vextra.Diagram.Point", rt.Point) for _ in range(2))
        a, b = (rt.new_object("Vextra.Diagram.Shape", rt.Shape) for _ in range(2))
        self.assertEqual((repr(p), repr(a)), ("{Vextra.Diagram.Point}", "Vextra.Diagram.Shape"))
        self.assertEqual(hash(p), hash(q))
        self.assertNotEqual(hash(a), hash(b))
        self.assertEqual((p == q, p != q, a == b), (True, False, False))
        rt.set_text(q, "moved")
        self.assertEqual((repr(q), p == q, p != q), ("{moved}", False, True))

    def test_text_form(self):
        a = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        self.assertEqual(repr(a), "Vextra.Diagram.Shape")
        rt.set_text(a, "a shape \u20ac")
        self.assertEqual(repr(a), "a shape \u20ac")
        rt.set_text(a, None)
        self.assertRegex(repr(a), r"^<vextra\.diagram\.Shape object at 0x[0-9a-f]+>$")

    def test_text_form_keeps_an_error_pending_on_entry(self):
        a = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        text, error = rt.repr_with_pending(a)
        self.assertEqual((text, type(error), error.args), ("Vextra.Diagram.Shape", KeyError, ("entry",)))
        member = b"Vextra.BindKit.Interop.ObjectHost::ToString"
        lib.vextra_standin_throw_on(member, b"no text")
        try:
            with Unraisable() as unraisable:
                text, error = rt.repr_with_pending(a)
        finally:
            lib.vextra_standin_throw_on(member, None)
        # Its own failure is reported as unraisable; the entry error comes back.
        self.assertEqual((text, type(error), error.args), (None, KeyError, ("entry",)))
        if unraisable.available:
            self.assertEqual([(type(e), o) for e, o in unraisable.seen], [(RuntimeError, "FormatCallbackException")])

    def test_managed_exception_in_slots(self):
        a = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        lib.vextra_standin_throw_on(b"Vextra.BindKit.Interop.ObjectHost::GetHash", b"no hash")
        try:
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): no hash$"):
                hash(a)
        finally:
            lib.vextra_standin_throw_on(b"Vextra.BindKit.Interop.ObjectHost::GetHash", None)

    def test_dealloc_with_an_error_in_flight(self):
        a = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        with self.assertRaisesRegex(ValueError, "^kept$"):
            try:
                raise ValueError("kept")
            finally:
                del a   # the release runs while the ValueError unwinds

    def test_wrapper_without_a_handle_dies_without_a_managed_call(self):
        lib.vextra_standin_clear_call_log()
        rt.hash_of_null()
        self.assertEqual(call_log(lib), [])

    def test_construction_is_refused(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            rt.Shape()


class ResultConversionTest(Baseline):
    def test_class_result_uses_the_declared_type(self):
        self.assertIs(type(rt.new_object("Vextra.Diagram.Shape", rt.Base)), rt.Base)
        self.assertIsNone(rt.null_result(rt.Base))

    def test_failed_creation_releases_the_handle(self):
        with self.assertRaisesRegex(TypeError, "^Broken cannot be used$"):
            rt.new_object("Vextra.Diagram.Broken", rt.Broken)

    def test_interface_result(self):
        # Shape lists IShape as implicit; Page does not.
        self.assertIs(type(rt.interface_result("Vextra.Diagram.Shape", rt.IShape)), rt.Shape)
        self.assertIs(type(rt.interface_result("Vextra.Diagram.Page", rt.IShape)), rt.IShape)
        self.assertIs(type(rt.interface_result("Vextra.Diagram.Unregistered", rt.IShape)), rt.IShape)

    def test_refinement_caches_misses(self):
        rt.interface_result("Vextra.Diagram.Unregistered", rt.IShape)
        lib.vextra_standin_clear_call_log()
        rt.interface_result("Vextra.Diagram.Unregistered", rt.IShape)
        self.assertNotIn("Vextra.BindKit.Interop.ExchangeHost::GetTypeName", call_log(lib))

    def test_kinded_results(self):
        marker = object()
        cases = [
            ("btp", 0, "Vextra.Diagram.Shape", rt.Base, rt.Base),
            ("btp", 1, "Vextra.Diagram.Shape", rt.Base, rt.Shape),
            ("abs", 0, "Vextra.Diagram.Page", rt.Base, rt.Page),
            ("abs", 0, "Vextra.Diagram.Unregistered", rt.Base, rt.Base),
            ("wps", 0, "Vextra.Diagram.Shape", rt.IShape, rt.Shape),
            ("wps", 1, "Vextra.Diagram.Page", rt.IShape, rt.IShape),
        ]
        for which, kind, name, declared, expected in cases:
            with self.subTest(which=which, kind=kind, name=name):
                self.assertIs(type(rt.collection_result(which, kind, name, declared)), expected)
        for which in ("btp", "abs", "wps"):
            with self.subTest(which=which, kind=2):
                before = sys.getrefcount(marker)
                self.assertIs(rt.collection_result(which, 2, marker, rt.Base), marker)
                self.assertEqual(sys.getrefcount(marker), before)

    def test_struct_result_is_boxed_for_the_declared_interface(self):
        box = "Vextra.BindKit.Interop.ExchangeHost::BoxStcTarget"
        free = "Vextra.BindKit.Interop.ExchangeHost::FreeInstance"
        lib.vextra_standin_clear_call_log()
        boxed = rt.collection_result("wps", 1, "Vextra.Diagram.Page", rt.IShape)
        log = call_log(lib)
        self.assertIs(type(boxed), rt.IShape)
        self.assertEqual(log[log.index(box):], [box, free])   # the struct handle goes once boxed
        self.assertEqual(lib.vextra_standin_live_handles(), self.baseline + 1)
        self.assertEqual(repr(boxed), "Vextra.Diagram.Page")
        # A struct whose run-time type qualifies keeps its own handle: no box.
        lib.vextra_standin_clear_call_log()
        self.assertIs(type(rt.collection_result("wps", 1, "Vextra.Diagram.Shape", rt.IShape)), rt.Shape)
        self.assertNotIn(box, call_log(lib))

    def test_failed_box_releases_the_struct(self):
        lib.vextra_standin_throw_on(b"Vextra.BindKit.Interop.ExchangeHost::BoxStcTarget", b"no box")
        try:
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): no box$"):
                rt.collection_result("wps", 1, "Vextra.Diagram.Page", rt.IShape)
        finally:
            lib.vextra_standin_throw_on(b"Vextra.BindKit.Interop.ExchangeHost::BoxStcTarget", None)

    def test_conversions_keep_reference_counts(self):
        marker = object()
        scenarios = [
            lambda: rt.new_object("Vextra.Diagram.Shape", rt.Base),
            lambda: rt.interface_result("Vextra.Diagram.Shape", rt.IShape),
            lambda: rt.collection_result("wps", 1, "Vextra.Diagram.Page", rt.IShape),
            lambda: rt.collection_result("abs", 2, marker, rt.Base),
        ]
        for i, scenario in enumerate(scenarios):
            with self.subTest(scenario=i):
                self.assertNoLeaks([marker, rt.Base, rt.Shape, rt.IShape], scenario)

    def test_objects_written_by_managed_code(self):
        page = rt.new_object("Vextra.Diagram.Page", rt.Base)
        self.assertIs(type(rt.write_object(page)), rt.Page)   # the run-time type, not Base
        unknown = rt.new_object("Vextra.Diagram.Unregistered", rt.Base)
        with self.assertRaisesRegex(TypeError, "^unknown wrapper type$"):
            rt.write_object(unknown)
        self.assertEqual(rt.try_write_object(unknown), (0, None))
        status, obj = rt.try_write_object(page)
        self.assertEqual((status, type(obj)), (1, rt.Page))

    def test_required_lookup_asks_again_for_a_miss(self):
        unknown = rt.new_object("Vextra.Diagram.Unregistered", rt.Base)
        for _ in range(2):
            lib.vextra_standin_clear_call_log()
            self.assertEqual(rt.try_write_object(unknown), (0, None))
            self.assertIn("Vextra.BindKit.Interop.ExchangeHost::GetTypeName", call_log(lib))

    def test_ready_result_missing_without_error(self):
        with self.assertRaisesRegex(SystemError, "returned no str"):
            rt.ready_result()

    def test_kept_python_object_is_a_strong_reference(self):
        shape = rt.new_object("Vextra.Diagram.Shape", rt.Shape)
        kept = ["kept"]
        before = sys.getrefcount(kept)
        rt.hold(shape, kept)
        self.assertEqual(sys.getrefcount(kept), before + 1)
        self.assertIs(rt.held(shape), kept)
        del shape
        self.assertEqual(sys.getrefcount(kept), before)


class MarksTest(unittest.TestCase):
    def test_host_mark_needs_the_wrapper_layout(self):
        class Impostor:
            _vextra_clr_host = None

        class SlotImpostor:
            __slots__ = ("a",)
            _vextra_clr_host = None

        for obj in (Impostor(), SlotImpostor()):
            with self.subTest(type=type(obj).__name__):
                self.assertEqual(rt.host_mark(obj), (False, None))
                with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                    rt.echo("variant", obj)
        self.assertEqual(rt.host_mark(rt.new_object("Vextra.Diagram.Shape", rt.Shape)), (True, 0))
        self.assertEqual(rt.host_mark(rt.new_object("Vextra.Diagram.Page", rt.Page)), (False, None))
        self.assertEqual(rt.clr_instance(rt.new_object("Vextra.Diagram.Page", rt.Page)), 0)
        self.assertIsNone(rt.clr_instance(object()))

    def test_larger_static_wrapper_passes(self):
        self.assertEqual(rt.host_mark(rt.new_object("Vextra.Diagram.Shape", rt.Big)), (True, 0))

    def test_host_mark_values(self):
        big = rt.new_object("Vextra.Diagram.Shape", rt.Big)
        try:
            for value, expected in ((None, (True, 0)), (Ellipsis, (True, 1)), (5, (True, None)),
                                    (False, (True, None)), ("None", (True, None))):
                with self.subTest(value=value):
                    rt.set_host_mark(rt.Big, value)
                    self.assertEqual(rt.host_mark(big), expected)
        finally:
            rt.set_host_mark(rt.Big, None)

    def test_interface_sets_and_ancestor(self):
        page = rt.new_object("Vextra.Diagram.Page", rt.Page)
        self.assertEqual(rt.test_marks(page, rt.IShape), (False, False, False))
        rt.set_marks(rt.Page, "additional", rt.IShape)
        rt.set_marks(rt.Page, "ancestor", rt.Base)
        self.assertEqual(rt.test_marks(page, rt.IShape), (True, False, False))
        self.assertEqual(rt.test_marks(page, rt.Base), (False, False, True))
        self.assertEqual(rt.test_marks(rt.Shape, rt.IShape), (False, True, False))
        self.assertEqual(rt.test_marks(rt.Shape, None), (False, False, False))   # absent mark, null ancestor
        self.assertIn(rt.IShape, rt.Page.__dict__["_additional_interfaces"])
        self.assertNotIn("_additional_interfaces", rt.Base.__dict__)


if __name__ == "__main__":
    unittest.main()
