"""A successful import: the module tree and the version attributes."""
import importlib
import operator
import sys
import unittest

vd = None


def setUpModule():
    # Imported here, not at discovery, so that suites running earlier in this process see no
    # started host.
    global vd
    import vextra.diagram as vd

SUBMODULES = ("activexcontrols", "autolayout", "manipulation", "printing", "saving", "vba")


class ModuleTreeTest(unittest.TestCase):
    def test_submodules_are_attributes_only(self):
        for name in SUBMODULES:
            with self.subTest(submodule=name):
                dotted = "vextra.diagram." + name
                sub = getattr(vd, name)
                self.assertEqual(sub.__name__, dotted)
                self.assertNotIn(dotted, sys.modules)
                # The root is no package: the dotted name cannot be imported on its own.
                with self.assertRaises(ImportError):
                    importlib.import_module(dotted)

    def test_bindkit_holds_interop_and_generic(self):
        for dotted in ("vextra.diagram._bindkit", "vextra.diagram._bindkit._interop",
                       "vextra.diagram._bindkit._generic"):
            with self.subTest(module=dotted):
                module = vd
                for part in dotted.split(".")[2:]:
                    module = getattr(module, part)
                self.assertEqual(module.__name__, dotted)
                self.assertNotIn(dotted, sys.modules)

    def test_generic_element_types_and_their_marks(self):
        generic = vd._bindkit._generic
        interop = vd._bindkit._interop
        array_marks = {interop._IListWrapper, interop._IColWrapper, interop._IterableWrapper}
        iter_marks = {interop._IDisposableWrapper, interop._IterWrapper}
        for element in ("CBE911FC", "487D88D9", "E7C32114"):
            for kind, marks in (("_ArrayWrapper_", array_marks), ("_IterWrapper_", iter_marks)):
                with self.subTest(type=kind + element):
                    cls = getattr(generic, kind + element)
                    self.assertEqual(cls.__module__ + "." + cls.__name__,
                                     "vextra.diagram._bindkit._generic." + kind + element)
                    self.assertEqual(cls.__dict__["_additional_interfaces"], marks)
                    self.assertEqual(cls.__dict__["_implicit_interfaces"], marks)
                    self.assertIsNone(cls.__dict__["_vextra_clr_host"])

    def test_descriptor_types_are_published(self):
        self.assertEqual(vd._FieldDescrType.__name__, "_FieldDescrType")
        self.assertEqual(vd._MixMethodDescrType.__name__, "_MixMethodDescrType")


class VersionAttributesTest(unittest.TestCase):
    def test_values_and_texts(self):
        for attr, numbers, text in (("VERSION", (23, 5, 0, 0), "23.5.0.0"),
                                    ("_BACKWARD_COMPATIBILITY_THRESHOLD", (22, 6, 0, 0), "22.6.0.0")):
            with self.subTest(attr=attr):
                version = getattr(vd, attr)
                self.assertIs(type(version), vd._ModuleVersionType)
                self.assertEqual((version.major, version.minor, version.patch, version.sub), numbers)
                self.assertEqual(str(version), text)
                self.assertEqual(version.view, text)

    def test_version_objects_compare_by_their_numbers(self):
        v, t = vd.VERSION, vd._BACKWARD_COMPATIBILITY_THRESHOLD
        self.assertEqual((v.major, v.minor, v.patch, v.sub), (23, 5, 0, 0))   # the expected version
        # every operator gives its own answer, in both directions
        ops = [operator.eq, operator.ne, operator.lt, operator.le, operator.gt, operator.ge]
        self.assertEqual([op(v, v) for op in ops], [True, False, False, True, False, True])
        self.assertEqual([op(v, t) for op in ops], [False, True, False, False, True, True])
        self.assertEqual([op(t, v) for op in ops], [False, True, True, True, False, False])
        self.assertIs(v.__eq__((23, 5, 0, 0)), NotImplemented)

    def test_version_type_is_the_runtime_one(self):
        self.assertEqual(vd._ModuleVersionType.__module__ + "." + vd._ModuleVersionType.__name__,
                         "vextra.diagram._ModuleVersionType")


if __name__ == "__main__":
    unittest.main()
