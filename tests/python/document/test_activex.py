"""ActiveX controls: the class tree, how values of each kind cross, the members a class declares
again, the unrecognised control's data, and a control whose base cannot be bound."""
import enum

import vextra.diagram as vd

from support import ACTIVEX, DocTestCase, _lib, activex_control, calls, called, clear_log, probe_withheld

ax = vd.activexcontrols

# Class, binding class, ControlType member, direct base.
CLASSES = [
    ("ActiveXControlBase", "WrpCs_ActiveXC_53B2F764", "UNKNOWN", None),
    ("ActiveXControl", "WrpCs_ActiveXC_B60C0853", "UNKNOWN", "ActiveXControlBase"),
    ("CheckBoxActiveXControl", "WrpCs_CheckBox_ADBE3325", "CHECK_BOX", "ActiveXControl"),
    ("ComboBoxActiveXControl", "WrpCs_ComboBox_57D2AD59", "COMBO_BOX", "ActiveXControl"),
    ("CommandButtonActiveXControl", "WrpCs_CommandB_2F6262D3", "COMMAND_BUTTON", "ActiveXControl"),
    ("ImageActiveXControl", "WrpCs_ImageAct_21641E91", "IMAGE", "ActiveXControl"),
    ("LabelActiveXControl", "WrpCs_LabelAct_D8E9DC92", "LABEL", "ActiveXControl"),
    ("ListBoxActiveXControl", "WrpCs_ListBoxA_71B4677F", "LIST_BOX", "ActiveXControl"),
    ("TextBoxActiveXControl", "WrpCs_TextBoxA_467BABE6", "TEXT_BOX", "ActiveXControl"),
    ("ToggleButtonActiveXControl", "WrpCs_ToggleBu_526C7D6F", "TOGGLE_BUTTON", "ActiveXControl"),
    ("RadioButtonActiveXControl", "WrpCs_RadioBut_F97BDCA2", "RADIO_BUTTON",
     "ToggleButtonActiveXControl"),
    ("SpinButtonActiveXControl", "WrpCs_SpinButt_CCEF477A", "SPIN_BUTTON", "ActiveXControl"),
    ("ScrollBarActiveXControl", "WrpCs_ScrollBa_2A52A7CF", "SCROLL_BAR", "SpinButtonActiveXControl"),
    ("UnknownControl", "WrpCs_UnknownC_1AD9B401", "UNKNOWN", "ActiveXControl"),
]
BINDING = {name: ACTIVEX + binding for name, binding, _, _ in CLASSES}
BASE, CONTROL = BINDING["ActiveXControlBase"], BINDING["ActiveXControl"]


class Tree(DocTestCase):
    def test_each_class_through_the_test_route(self):
        for name, _, member, base in CLASSES:
            with self.subTest(name):
                cls = getattr(ax, name)
                c = activex_control(name)
                self.assertIs(type(c), cls)
                self.assertIs(cls.__base__, getattr(ax, base) if base else object)
                self.assertIsInstance(c, ax.ActiveXControlBase)
                clear_log()
                value = c.type
                owner = BASE if name in ("ActiveXControlBase", "ActiveXControl") else BINDING[name]
                self.assertEqual(calls(), [owner + "::get_Type"])
                self.assertIs(type(value), int)
                self.assertEqual(value, getattr(ax.ControlType, member))
                with self.assertRaises(TypeError) as cm:
                    cls()
                self.assertEqual(str(cm.exception), "type has no available constructor")
                with self.assertRaises(TypeError):
                    type("Sub", (cls,), {})
                del c

    def test_the_base_getter_answers_on_a_concrete_control(self):
        c = activex_control("ListBoxActiveXControl")
        self.assertEqual(ax.ActiveXControlBase.type.__get__(c), ax.ControlType.LIST_BOX)
        self.assertEqual(called(BASE, "get_Type"), 1)

    def test_read_only_members_call_nothing(self):
        for name, attr in [("CheckBoxActiveXControl", "type"), ("ActiveXControl", "data"),
                           ("UnknownControl", "data"), ("UnknownControl", "persistence_type"),
                           ("ActiveXControlBase", "data")]:
            with self.subTest(name=name, attr=attr):
                c = activex_control(name)
                clear_log()
                with self.assertRaises(AttributeError):
                    setattr(c, attr, 1)
                self.assertEqual(calls(), [])

    def test_two_wrappers_of_one_control_compare_by_the_managed_object(self):
        _lib.vextra_standin_shape_control(b"Vextra.Diagram.ActiveXControls.ImageActiveXControl")
        try:
            shape = vd.Shape()
        finally:
            _lib.vextra_standin_shape_control(None)
        a, b = shape.control_data, shape.active_x_control     # each read a new wrapper
        self.assertIsNot(a, b)
        self.assertTrue(a == b)
        self.assertFalse(a != b)
        self.assertNotEqual(a, activex_control("ImageActiveXControl"))
        self.assertIs(a.__eq__(1), NotImplemented)


class Pointer(enum.IntEnum):
    HAND = 7


def noncontiguous():
    return memoryview(b"abcdef")[::2]


OK, REFUSED = "ok", "refused"

# Class, member, value, then what reads back (OK with the value read) or the error and its text.
VALUES = [
    # int32
    ("ActiveXControlBase", "mouse_pointer", Pointer.HAND, (OK, 7)),
    ("ActiveXControlBase", "mouse_pointer", ax.ControlMousePointerType.CUSTOM,
     (OK, int(ax.ControlMousePointerType.CUSTOM))),
    ("ActiveXControlBase", "mouse_pointer", 3.9, (OK, 3)),
    ("ActiveXControlBase", "mouse_pointer", -2 ** 31, (OK, -2 ** 31)),
    ("ActiveXControlBase", "mouse_pointer", True, (TypeError, "can't build 'Int32' from 'bool'")),
    ("ActiveXControlBase", "mouse_pointer", 2 ** 31,
     (OverflowError, "value too big to convert to 'Int32'")),
    ("CheckBoxActiveXControl", "value", None, (TypeError, "can't build 'Int32' from 'NoneType'")),
    ("ToggleButtonActiveXControl", "value", 1, (OK, 1)),
    # float64
    ("ActiveXControlBase", "width", 10, (OK, 10.0)),
    ("ListBoxActiveXControl", "column_widths", 2.5, (OK, 2.5)),
    ("ActiveXControlBase", "width", "10", (TypeError, "can't build 'Double' from 'str'")),
    ("ComboBoxActiveXControl", "column_widths", [1.0],
     (TypeError, "can't build 'Double' from 'list'")),
    # bool
    ("ActiveXControl", "is_enabled", False, (OK, False)),
    ("ActiveXControl", "is_enabled", 1, (TypeError, "can't build bool from 'int'")),
    ("TextBoxActiveXControl", "is_multi_line", 0, (TypeError, "can't build bool from 'int'")),
    # str
    ("CheckBoxActiveXControl", "caption", "OK", (OK, "OK")),
    ("CheckBoxActiveXControl", "caption", None, (OK, None)),
    ("ComboBoxActiveXControl", "value", None, (OK, None)),
    ("TextBoxActiveXControl", "text", 5, (TypeError, "can't build String from 'int'")),
    # bytes
    ("ActiveXControlBase", "mouse_icon", b"\x00\x01", (OK, bytearray(b"\x00\x01"))),
    ("LabelActiveXControl", "picture", bytearray(b"pic"), (OK, bytearray(b"pic"))),
    ("ImageActiveXControl", "picture", memoryview(b"view"), (OK, bytearray(b"view"))),
    ("ImageActiveXControl", "picture", None, (OK, None)),
    ("ActiveXControlBase", "mouse_icon", noncontiguous(),
     (BufferError, "can't get internal buffer")),
    ("ActiveXControlBase", "mouse_icon", "icon", (TypeError, "can't build byte[] from 'str'")),
    # char
    ("CommandButtonActiveXControl", "accelerator", "A", (OK, "A")),
    ("TextBoxActiveXControl", "password_char", "\u20ac", (OK, "\u20ac")),
    ("LabelActiveXControl", "accelerator", "",
     (TypeError, "string must contain one UTF-16 code unit")),
    ("CheckBoxActiveXControl", "accelerator", "AB",
     (TypeError, "string must contain one UTF-16 code unit")),
    ("TextBoxActiveXControl", "password_char", "\U0001F600",
     (TypeError, "string must contain one UTF-16 code unit")),
    ("ToggleButtonActiveXControl", "accelerator", None,
     (TypeError, "can't build Char from 'NoneType'")),
    ("CommandButtonActiveXControl", "accelerator", 65, (TypeError, "can't build Char from 'int'")),
]


class Values(DocTestCase):
    def test_value_kinds(self):
        for name, attr, value, (outcome, expected) in VALUES:
            with self.subTest(name=name, attr=attr, value=value):
                c = activex_control(name)
                if outcome is OK:
                    setattr(c, attr, value)
                    got = getattr(c, attr)
                    self.assertEqual(got, expected)
                    self.assertIs(type(got), type(expected))
                    if isinstance(expected, bytearray):
                        self.assertIsNot(getattr(c, attr), got)   # a new object per read
                    continue
                before = getattr(c, attr)
                clear_log()
                with self.assertRaises(outcome) as cm:
                    setattr(c, attr, value)
                self.assertEqual(str(cm.exception), expected)
                self.assertEqual(calls(), [])   # refused before the managed setter
                self.assertEqual(getattr(c, attr), before)

    def test_data_is_the_controls_bytes_or_none(self):
        for name in ("ActiveXControlBase", "ActiveXControl", "UnknownControl"):
            with self.subTest(name):
                self.assertIsNone(activex_control(name).data)
                c = activex_control(name, data=b"\x00ocx")
                self.assertEqual(c.data, bytearray(b"\x00ocx"))
                self.assertIs(type(c.data), bytearray)


class Shadowing(DocTestCase):
    # Class, attribute, the binding class its own row reaches, the base class whose row reaches
    # the base's binding on the same handle.
    CASES = [
        ("ImageActiveXControl", "is_auto_size", "ImageActiveXControl", "ActiveXControl"),
        ("UnknownControl", "data", "UnknownControl", "ActiveXControl"),
        ("ActiveXControl", "data", "ActiveXControl", "ActiveXControlBase"),
        ("RadioButtonActiveXControl", "type", "RadioButtonActiveXControl",
         "ToggleButtonActiveXControl"),
        ("RadioButtonActiveXControl", "value", "ToggleButtonActiveXControl", None),
        ("RadioButtonActiveXControl", "is_triple_state", "ToggleButtonActiveXControl", None),
        ("ScrollBarActiveXControl", "small_change", "SpinButtonActiveXControl", None),
        ("ScrollBarActiveXControl", "large_change", "ScrollBarActiveXControl", None),
        ("ListBoxActiveXControl", "is_enabled", "ActiveXControl", None),
    ]

    def test_the_most_derived_row_serves_and_the_base_row_stays_reachable(self):
        for name, attr, owner, base in self.CASES:
            with self.subTest(name=name, attr=attr):
                c = activex_control(name)
                clear_log()
                getattr(c, attr)
                self.assertEqual(calls(), [BINDING[owner] + "::get_" + managed(attr)])
                if base is not None:
                    clear_log()
                    getattr(ax, base).__dict__[attr].__get__(c)
                    self.assertEqual(calls(), [BINDING[base] + "::get_" + managed(attr)])

    def test_the_image_sets_its_own_auto_size(self):
        img = activex_control("ImageActiveXControl")
        clear_log()
        img.is_auto_size = True
        ax.ActiveXControl.is_auto_size.__set__(img, False)
        self.assertEqual(calls(), [BINDING["ImageActiveXControl"] + "::set_IsAutoSize",
                                   CONTROL + "::set_IsAutoSize"])

    def test_members_of_one_kind_only(self):
        self.assertTrue(hasattr(ax.RadioButtonActiveXControl, "is_word_wrapped"))
        self.assertFalse(hasattr(ax.ToggleButtonActiveXControl, "is_word_wrapped"))
        self.assertNotIn("is_auto_size", vars(ax.CheckBoxActiveXControl))


def managed(attr):
    return {"is_auto_size": "IsAutoSize", "data": "Data", "type": "Type", "value": "Value",
            "is_triple_state": "IsTripleState", "small_change": "SmallChange",
            "large_change": "LargeChange", "is_enabled": "IsEnabled"}[attr]


class Unknown(DocTestCase):
    def test_relationship_data(self):
        c = activex_control("UnknownControl", relationships={"rId1": b"\x01\x02", "rId2": b""})
        self.assertEqual(c.get_relationship_data("rId1"), bytearray(b"\x01\x02"))
        self.assertEqual(c.get_relationship_data(rel_id="rId2"), bytearray())
        self.assertIsNone(c.get_relationship_data("rId3"))
        with self.assertRaises(RuntimeError) as cm:
            c.get_relationship_data(None)
        self.assertIn("ArgumentNullException", str(cm.exception))
        self.assertIs(type(c.persistence_type), int)

    def test_wrong_calls_reach_nothing(self):
        c = activex_control("UnknownControl")
        clear_log()
        for args, kwargs, text in [((), {}, None), (("a", "b"), {}, None),
                                   ((), {"id": "a"}, None),
                                   ((3,), {}, "can't build String from 'int'")]:
            with self.subTest(args=args, kwargs=kwargs):
                with self.assertRaises(TypeError) as cm:
                    c.get_relationship_data(*args, **kwargs)
                if text:
                    self.assertEqual(str(cm.exception), text)
        self.assertEqual(calls(), [])


# Lines for the withheld-member probe: each class wrapped once, and the handles left behind.
WITHHELD = """
from support import activex_control, live_handles
before = live_handles()
for name in ("RadioButtonActiveXControl", "ToggleButtonActiveXControl", "CheckBoxActiveXControl"):
    attempt(name, lambda: activex_control(name))
out["leaked"] = live_handles() - before
"""


class Withheld(DocTestCase):
    def test_a_withheld_toggle_button_member_disables_the_radio_button(self):
        toggle = BINDING["ToggleButtonActiveXControl"]
        r = probe_withheld(toggle + "::set_IsTripleState", WITHHELD)
        text, cause = r["RadioButtonActiveXControl"]
        self.assertEqual(text, "one or more refereced type is not initialized")
        self.assertIn("set_IsTripleState", cause)
        self.assertIn(toggle, cause)
        own, no_cause = r["ToggleButtonActiveXControl"]
        self.assertIn("set_IsTripleState", own)
        self.assertIsNone(no_cause)
        self.assertEqual(r["CheckBoxActiveXControl"], "ok")
        self.assertEqual(r["leaked"], 0)
