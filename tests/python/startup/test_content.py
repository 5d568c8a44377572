"""What the module creators publish from the generated registration table."""
import enum
import unittest

vd = None

FIXED_ROOT_ENTRIES = {"_FieldDescrType", "_MixMethodDescrType", "activexcontrols", "autolayout",
                      "manipulation", "printing", "saving", "vba", "_bindkit", "_ModuleVersionType",
                      "VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD"}


def setUpModule():
    # Imported here, not at discovery, so that suites running earlier in this process see no
    # started host.
    global vd
    import vextra.diagram as vd


def classes_and_enums(module):
    classes, enums = set(), set()
    for name, value in vars(module).items():
        if isinstance(value, type) and not name.startswith("_"):
            (enums if issubclass(value, enum.IntEnum) else classes).add(name)
    return classes, enums


class ContentTest(unittest.TestCase):
    def test_counts_per_module(self):
        for path, n_classes, n_enums in (("", 255, 116), ("activexcontrols", 14, 17), ("autolayout", 1, 2),
                                         ("manipulation", 0, 2), ("printing", 1, 0), ("saving", 20, 12),
                                         ("vba", 5, 2)):
            with self.subTest(module=path or "root"):
                module = getattr(vd, path) if path else vd
                classes, enums = classes_and_enums(module)
                self.assertEqual((len(classes), len(enums)), (n_classes, n_enums))

    def test_root_holds_nothing_else(self):
        classes, enums = classes_and_enums(vd)
        rest = {n for n in vars(vd) if not n.startswith("__")} - classes - enums
        self.assertEqual(rest, FIXED_ROOT_ENTRIES)

    def test_every_class_carries_the_host_mark_and_its_dotted_name(self):
        for path in ("", "activexcontrols", "autolayout", "printing", "saving", "vba"):
            module = getattr(vd, path) if path else vd
            for name in classes_and_enums(module)[0]:
                cls = getattr(module, name)
                with self.subTest(cls=name):
                    self.assertIsNone(cls.__dict__["_vextra_clr_host"])
                    self.assertEqual(cls.__module__ + "." + cls.__name__, module.__name__ + "." + name)

    def test_interface_marks(self):
        interop = vd._bindkit._interop
        iterable, disposable = interop._IterableWrapper, interop._IDisposableWrapper
        lst, col = interop._IListWrapper, interop._IColWrapper
        for cls, marks in ((vd.PageCollection, {iterable, disposable}), (vd.ShapeCollection, {iterable}),
                           (vd.Collection, {iterable}), (vd.Diagram, {disposable}), (vd.Page, {disposable}),
                           (vd.printing.VextraDiagramPrintDocument, {disposable}),
                           (vd.vba.VbaModuleCollection, {lst, col, iterable}),
                           (vd.vba.VbaProjectReferenceCollection, {lst, col, iterable})):
            with self.subTest(cls=cls.__name__):
                self.assertEqual(cls.__dict__["_additional_interfaces"], marks)
                self.assertEqual(cls.__dict__["_implicit_interfaces"], marks)
        for cls in (vd.Shape, vd.saving.SaveOptions, vd.vba.VbaModule):
            with self.subTest(unmarked=cls.__name__):
                self.assertNotIn("_additional_interfaces", cls.__dict__)

    def test_static_fields_are_installed(self):
        for field in ("ASSEMBLY_VERSION", "FILE_VERSION", "PRODUCT"):
            with self.subTest(field=field):
                self.assertIsInstance(vd.BuildVersionInfo.__dict__[field], vd._FieldDescrType)


if __name__ == "__main__":
    unittest.main()
