"""A successful import: the module tree and the version attributes."""
import importlib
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
        self.assertEqual(vd.VERSION, vd.VERSION)
        self.assertGreater(vd.VERSION, vd._BACKWARD_COMPATIBILITY_THRESHOLD)
        self.assertNotEqual(vd.VERSION, vd._BACKWARD_COMPATIBILITY_THRESHOLD)

    def test_version_type_is_the_runtime_one(self):
        self.assertEqual(vd._ModuleVersionType.__module__ + "." + vd._ModuleVersionType.__name__,
                         "vextra.diagram._ModuleVersionType")


if __name__ == "__main__":
    unittest.main()
