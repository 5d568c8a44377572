"""Every enumeration class: its members in binding order with the stand-in's values, its names,
aliases, signed values, pickling, and members crossing as plain int32."""
import ctypes
import enum
import pickle
import unittest

import vextra.diagram as d
from support import ASSEMBLY, CLASSES, ENUMS, expected_members, standin_value


class EnumerationClasses(unittest.TestCase):
    def test_members_in_binding_order_with_the_standin_values(self):
        for e in ENUMS:
            cls = CLASSES[e]
            with self.subTest(enumeration=e.dotted):
                self.assertTrue(issubclass(cls, enum.IntEnum))
                self.assertEqual(cls.__name__, e.name)
                got = [(name, member.value) for name, member in cls.__members__.items()]
                self.assertEqual(got, expected_members(e))
                self.assertTrue(all(type(m.value) is int for m in cls))

    def test_each_value_read_once_in_creation_order(self):
        # Submodules first, byte order within a module, binding order within a class.
        lib = ctypes.CDLL(ASSEMBLY)
        lib.vextra_standin_call_log_entry.restype = ctypes.c_char_p
        binding_classes = {e.managed_class for e in ENUMS}
        log = [lib.vextra_standin_call_log_entry(i).decode()
               for i in range(lib.vextra_standin_call_log_size())]
        reads = [entry for entry in log if entry.split("::")[0] in binding_classes]
        self.assertEqual(reads, ["%s::%s" % (e.managed_class, b) for e in ENUMS for b in e.bindings])

    def test_pickle_names(self):
        # The submodules are not in sys.modules: every class names vextra.diagram and its path
        # below it.
        for e in ENUMS:
            with self.subTest(enumeration=e.dotted):
                self.assertEqual(CLASSES[e].__module__, "vextra.diagram")
                self.assertEqual(CLASSES[e].__qualname__,
                                 (e.module + "." if e.module else "") + e.name)

    def test_equal_values_make_the_later_member_an_alias(self):
        cls = CLASSES[next(e for e in ENUMS if e.name == "PixelOffsetMode")]
        self.assertIs(cls.NONE, cls.HIGH_SPEED)
        self.assertEqual([m.name for m in cls],
                         ["INVALID", "DEFAULT", "HIGH_SPEED", "HIGH_QUALITY", "HALF"])
        self.assertIs(cls(cls.NONE.value), cls.HIGH_SPEED)

    def test_negative_values_keep_their_sign(self):
        e = next(e for e in ENUMS if e.name == "BOOL")
        cls = CLASSES[e]
        self.assertLess(standin_value(e, "Undefined"), 0)
        self.assertEqual([m.name for m in cls], ["UNDEFINED", "FALSE", "TRUE"])
        self.assertEqual(cls.UNDEFINED, standin_value(e, "Undefined"))
        self.assertIs(cls(standin_value(e, "Undefined")), cls.UNDEFINED)


class ModuleEnumerations(unittest.TestCase):
    def test_each_module_holds_its_enumerations(self):
        counts = {"activexcontrols": 17, "autolayout": 2, "manipulation": 2, "printing": 0,
                  "saving": 12, "vba": 2, None: 116}
        for key, count in counts.items():
            module = getattr(d, key) if key else d
            with self.subTest(module=module.__name__):
                found = {name for name, value in vars(module).items()
                         if isinstance(value, type) and issubclass(value, enum.IntEnum)}
                self.assertEqual(found, {e.name for e in ENUMS if e.module == key})
                self.assertEqual(len(found), count)

    def test_members_pickle(self):
        # The root's under every protocol; the submodules' from protocol 4, the first that
        # looks a class up by its qualified name.
        for e in ENUMS:
            low = 4 if e.module else 0
            cls = CLASSES[e]
            members = list(cls.__members__.values())
            for proto in range(low, pickle.HIGHEST_PROTOCOL + 1):
                with self.subTest(enumeration=e.dotted, protocol=proto):
                    back = pickle.loads(pickle.dumps(members, proto))
                    self.assertTrue(all(a is b for a, b in zip(back, members)))
                    self.assertEqual(len(back), len(members))

    def test_members_cross_as_plain_int32(self):
        entry = d.ColorEntry()
        for member in (d.BOOL.UNDEFINED, d.AlignNameValue.ALIGN_TEXT_RIGHT,
                       d.saving.PdfCompliance.PDF_A1B):
            with self.subTest(member=repr(member)):
                entry.ix = member
                self.assertIs(type(entry.ix), int)
                self.assertEqual(entry.ix, member.value)


if __name__ == "__main__":
    unittest.main()
