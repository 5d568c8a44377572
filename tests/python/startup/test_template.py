"""The module template over hand-made rows: order of its phases, its codes and their chains."""
import unittest

import _startup_fixture as fixture

def chain(exc):
    """(type name, text) of the error and its causes, outermost first."""
    out = []
    while exc is not None:
        out.append((type(exc).__name__, str(exc)))
        exc = exc.__cause__
    return out


class TemplateTest(unittest.TestCase):
    def build_fails(self, case):
        with self.assertRaises(ImportError) as caught:
            fixture.build(case)
        return chain(caught.exception)

    def test_publishes_registers_and_marks(self):
        sub = fixture.build("ok")
        self.assertEqual(sub.__name__, "fixture.sub")
        self.assertEqual([sub.Colour.RED, sub.Colour.GREEN], [1, 2])
        for name in ("Alpha", "Beta"):
            with self.subTest(type=name):
                cls = getattr(sub, name)
                self.assertIs(fixture.registered("Fixture.Sub." + name), cls)
                # The host mark lives in the type's own dictionary.
                self.assertIn("_vextra_clr_host", cls.__dict__)
                self.assertIsNone(cls.__dict__["_vextra_clr_host"])
                self.assertNotIn("_additional_interfaces", cls.__dict__)
        self.assertIs(sub.Beta.FIELD, True, "the static-field installer ran after the type was added")

    def test_interface_marks_hold_the_same_set(self):
        delta = fixture.build("interface_marks").Delta
        names = {"vextra.diagram._bindkit._interop." + n for n in ("_IListWrapper", "_IColWrapper", "_IterableWrapper")}
        for mark in ("_additional_interfaces", "_implicit_interfaces"):
            with self.subTest(mark=mark):
                self.assertEqual({t.__module__ + "." + t.__name__ for t in delta.__dict__[mark]}, names)

    def test_type_that_cannot_be_readied(self):
        links = self.build_fails("unready_type")
        self.assertEqual(links[0], ("ImportError", "Type initialization internal error (-1015) <fixture.sub.Unready>"))
        self.assertEqual(links[1][0], "UnicodeDecodeError")

    def test_unbound_enumeration_fails_before_any_type_is_registered(self):
        links = self.build_fails("unbound_enum")
        self.assertEqual(links, [
            ("ImportError", "Type initialization internal error (-1013) <fixture.sub.Unbound>"),
            ("ImportError", "enum type 'fixture.sub.Unbound' is not initialized"),
            ("TypeError", "member 'getsa_Red' of 'WrpCs_Unbound' not found"),
        ])
        self.assertIsNone(fixture.registered("Fixture.Sub.Gamma"))

    def test_no_memory_for_a_registry_key_fails_the_module(self):
        # The key is the template's first C++ allocation; it must not take the process down.
        with self.assertRaises(MemoryError):
            fixture.build_starved("ok")
        self.assertEqual(fixture.build("ok").__name__, "fixture.sub")

    def test_no_memory_for_a_binding_text_is_memory_error_at_the_gate(self):
        # A generated type binds its proxy inside the gate: no C++ exception may reach the
        # interpreter, and the next use computes the state again.
        with self.assertRaises(MemoryError):
            fixture.gate(True)
        with self.assertRaises(TypeError) as cm:
            fixture.gate(False)
        self.assertEqual(str(cm.exception), "member 'get_Value' of 'WrpCs_Unbound_12345678' not found")

    def test_failing_static_field_installer(self):
        links = self.build_fails("failing_installer")
        self.assertEqual(links[0], ("ImportError", "Type initialization internal error (-1020) <fixture.sub.Beta,FIELD>"))


if __name__ == "__main__":
    unittest.main()
