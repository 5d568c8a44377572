"""Text and its runs, the formatting rows, tabs, fields, shape data, user and scratch rows,
hyperlinks, actions, smart tags and annotations, through the stand-in."""
import io

import vextra.diagram as vd

from support import DocTestCase, called, calls, clear_log, new_collection as rows, run_child, throw_off, throw_on

NS = "WrpNs_Vextra.WrpNs_Diagram."
PROP = NS + "WrpCs_Prop_A65B3FC2"
PROPS = NS + "WrpCs_PropColl_A88B3009"
USERS = NS + "WrpCs_UserColl_9C1F0D6F"
TABS = NS + "WrpCs_TabsColl_E169DA8B"
FORMAT_TXT = NS + "WrpCs_FormatTx_00BEC0D8"


class Runs(DocTestCase):
    def test_runs_by_index_are_format_txt_and_by_iteration_their_own_class(self):
        runs = vd.Text().value
        self.assertIsInstance(runs, vd.FormatTxtCollection)
        self.assertEqual(runs.add(vd.Txt("Hello, ")), 0)
        self.assertEqual(runs.add(item=vd.Cp(1)), 1)
        self.assertEqual(runs.add(vd.Txt(value="world")), 2)
        self.assertEqual(runs.add(vd.Fld(ix=4, shape=None)), 3)
        self.assertEqual(runs.text, "Hello, world")
        first = runs[0]
        self.assertIs(type(first), vd.FormatTxt)
        self.assertEqual(first.value, "Hello, ")         # the ready object, as it is
        with self.assertRaises(AttributeError):
            first.text
        own = list(runs)
        self.assertEqual([type(r) for r in own], [vd.Txt, vd.Cp, vd.Txt, vd.Fld])
        self.assertEqual([r.value for r in own], ["Hello, ", 1, "world", 4])
        own[2].text = "there"
        self.assertEqual((runs.text, runs[2].value), ("Hello, there", "there"))
        own[2].text = None
        self.assertIsNone(own[2].text)
        self.assertTrue(own[1] == runs[1] and runs[1] == own[1])
        self.assertTrue(own[1] != runs[0] and runs[0] != own[1])
        self.assertIsInstance(own[0], vd.FormatTxt)
        with self.assertRaises(AttributeError):
            own[0].value = "x"
        self.assertIsNone(runs.remove(own[1]))
        self.assertEqual(runs.count, 3)
        with self.assertRaises(TypeError) as cm:
            runs.add("x")
        self.assertEqual(str(cm.exception), "can't build FormatTxt value from 'str'")

    def test_whole_text(self):
        runs = vd.Text().value
        runs.add(vd.Pp(0))
        runs.set_whole_text("abc")
        self.assertEqual((runs.count, runs.text, list(runs)[0].text), (1, "abc", "abc"))
        runs.set_whole_text(None)
        self.assertEqual((runs.count, runs.text), (0, ""))
        with self.assertRaises(TypeError) as cm:
            runs.set_whole_text(1)
        self.assertEqual(str(cm.exception), "can't build String from 'int'")

    def test_a_shape_keeps_the_text_it_was_given(self):
        shape, text = vd.Shape(), vd.Text()
        text.value.set_whole_text("label")
        shape.text = text
        self.assertEqual((shape.text, shape.text.value.text), (text, "label"))
        with self.assertRaises(TypeError) as cm:
            shape.text = "label"
        self.assertEqual(str(cm.exception), "can't build Text value from 'str'")
        self.assertEqual(type(shape.fields).__name__, "FieldCollection")
        with self.assertRaises(AttributeError):
            shape.text_block = None

    def test_a_shapes_text_survives_a_saved_document(self):
        d, page, shape, text = vd.Diagram(), vd.Page(3), vd.Shape(), vd.Text()
        for run in (vd.Txt("label "), vd.Cp(2), vd.Txt("two")):
            text.value.add(run)
        shape.text = text
        page.add_shape(shape, "Box")
        d.pages.add(page)
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        runs = vd.Diagram(buf).pages[0].shapes[0].text.value
        self.assertEqual(runs.text, "label two")
        self.assertEqual([(type(r), r.value) for r in runs], [(vd.Txt, "label "), (vd.Cp, 2), (vd.Txt, "two")])

    def test_constructors(self):
        for make in (vd.TextCollection, vd.FormatTxt, vd.FormatTxtCollection, vd.Tab,
                     vd.TabCollection, vd.TabsCollection, vd.TextBlock, vd.Annotation,
                     vd.CharCollection, vd.PropCollection, vd.UserCollection):
            with self.assertRaises(TypeError) as cm:
                make()
            self.assertEqual(str(cm.exception), "type has no available constructor")
        for make in (lambda: vd.Text(1), lambda: vd.Char(x=1), lambda: vd.Fld(1),
                     lambda: vd.Cp(), lambda: vd.Txt(1)):
            with self.assertRaises(TypeError):
                make()
        with self.assertRaises(TypeError) as cm:
            vd.Fld(1, "shape")
        self.assertEqual(str(cm.exception), "can't build Shape value from 'str'")

    def test_a_withheld_format_txt_member_refuses_every_run(self):
        code, out = run_child(
            "import vextra.diagram as vd\n"
            "try:\n    vd.Cp(1)\nexcept TypeError as e:\n"
            "    print(repr(str(e)), repr(str(e.__cause__)))\n"
            "print(type(vd.Text().value).__name__)\n",
            {"VEXTRA_STANDIN_WITHHOLD": FORMAT_TXT + "::get_Value"})
        self.assertEqual(code, 0, out)
        first, second = out.strip().splitlines()[-2:]
        self.assertTrue(first.startswith("'one or more refereced type is not initialized' "), first)
        self.assertIn("get_Value", first)
        self.assertEqual(second, "FormatTxtCollection")


class Lookups(DocTestCase):
    def filled(self, collection, element, keys):
        c = rows(collection, element, len(keys))
        for i, (number, name) in enumerate(keys):
            c[i].id = number
            c[i].name = name
        return c

    def test_get_prop_tries_the_id_first_and_get_user_the_name(self):
        # the row named "" is what None would find if it crossed as an empty text
        props = self.filled("PropCollection", "Prop", [(2, "5"), (5, "two"), (9, "")])
        users = self.filled("UserCollection", "User", [(2, "5"), (5, "two"), (9, "")])
        bool_int, bool_str = "can't build 'Int32' from 'bool'", "can't build String from 'bool'"
        # (arguments, keywords, the id or name found (None: no row), get_prop's binding, get_user's)
        cases = [
            ((5,), {}, 5, "call_000", "call_001"),
            ((2.9,), {}, 2, "call_000", "call_001"),
            (("5",), {}, "5", "call_001", "call_000"),
            ((None,), {}, None, "call_001", "call_000"),
            ((), {"id": 2}, 2, "call_000", "call_001"),
            ((), {"name": "two"}, "two", "call_001", "call_000"),
            ((7,), {}, None, "call_000", "call_001"),
        ]
        for args, kwargs, found, prop_form, user_form in cases:
            for c, method, owner, form in ((props, props.get_prop, PROPS, prop_form + "_GetProp"),
                                           (users, users.get_user, USERS, user_form + "_GetUser")):
                clear_log()
                row = method(*args, **kwargs)
                self.assertEqual(called(owner, form), 1, (args, kwargs, calls()))
                if found is None:
                    self.assertIsNone(row)
                else:
                    self.assertEqual(row.id if isinstance(found, int) else row.name, found)
        for args, kwargs in (((True,), {}), ((), {}), ((1, 2), {}), ((), {"id": 1, "name": "a"})):
            for method in (props.get_prop, users.get_user):
                with self.assertRaises(TypeError) as cm:
                    method(*args, **kwargs)
                self.assertEqual(len(cm.exception.args[0]), 2, (args, kwargs))
        with self.assertRaises(TypeError) as cm:
            props.get_prop(True)
        self.assertEqual(cm.exception.args[0], [bool_int, bool_str])
        with self.assertRaises(TypeError) as cm:
            users.get_user(True)
        self.assertEqual(cm.exception.args[0], [bool_str, bool_int])
        # a managed failure of the first form that fits is the outcome: the second is not tried
        for c, method, owner, first, second, arg in (
                (props, props.get_prop, PROPS, "call_000_GetProp", "call_001_GetProp", 1),
                (users, users.get_user, USERS, "call_000_GetUser", "call_001_GetUser", "a")):
            throw_on(owner, first)
            try:
                clear_log()
                with self.assertRaises(RuntimeError):
                    method(arg)
                self.assertEqual(called(owner, second), 0)
            finally:
                throw_off(owner, first)

    def test_rows_by_index(self):
        chars = rows("CharCollection", "Char", 2)
        chars[1].ix = 7
        self.assertEqual(chars.get_char(ix=7), chars[1])
        self.assertIsNone(chars.get_char(3))
        paras = rows("ParaCollection", "Para", 1)
        paras[0].ix = 4
        self.assertEqual(paras.get_para(4), paras[0])
        acts = self.filled("ActCollection", "Act", [(9, "go")])
        self.assertEqual(acts.get_act(9.5).name, "go")
        with self.assertRaises(TypeError) as cm:
            acts.get_act("9")
        self.assertEqual(str(cm.exception), "can't build 'Int32' from 'str'")


# A clone in a fresh interpreter, and the members it entered.
CLONE_CALLS = """
import vextra.diagram as vd
from support import calls, clear_log
p = vd.Prop()
clear_log()
copy = p.clone()
print(calls())
"""


class Rows(DocTestCase):
    def test_nested_tabs_and_the_assignability_check(self):
        tabs = rows("TabsCollection", "TabCollection", 1)
        row = tabs[0]
        self.assertIs(type(row), vd.TabCollection)
        stops = rows("TabCollection", "Tab", 1)
        tab = stops[0]
        self.assertEqual(row.add(tab), 0)
        self.assertIs(type(tabs[0][0]), vd.Tab)
        self.assertEqual(tabs[0][0], tab)
        row.ix = 3
        self.assertEqual((tabs[0].ix, tab.ix), (3, 0))
        clear_log()
        with self.assertRaises(TypeError) as cm:
            tabs.add(tab)          # a marked wrapper that the managed side does not take
        self.assertEqual(str(cm.exception), "can't build TabCollection value from 'vextra.diagram.Tab'")
        self.assertEqual(called(TABS, "call_000_Add"), 0)
        self.assertEqual(tabs.add(stops), 1)
        with self.assertRaises(TypeError) as cm:
            row.add(1)
        self.assertEqual(str(cm.exception), "can't build Tab value from 'int'")

    def test_cells_take_only_their_own_class(self):
        prompt = vd.Prop().prompt
        self.assertIs(type(prompt), vd.Str2Value)
        scratch, user = vd.Scratch(), vd.User()
        for target, name, value, text in (
                (scratch, "a", prompt, "can't build Value value from 'vextra.diagram.Str2Value'"),
                (scratch, "a", "x", "can't build Value value from 'str'"),
                (scratch, "x", 1.5, "can't build DoubleValue value from 'float'"),
                (user, "value", "x", "can't build Value value from 'str'"),
                (vd.Char(), "perpendicular", True, "can't build StrValue value from 'bool'"),
                (vd.Para(), "bullet_str", "•", "can't build Str2Value value from 'str'"),
                (vd.Para(), "ind_left", 1.0, "can't build DoubleValue value from 'float'")):
            with self.assertRaises(TypeError) as cm:
                setattr(target, name, value)
            self.assertEqual(str(cm.exception), text)
        user.prompt = prompt
        self.assertEqual(user.prompt, prompt)
        scratch.a = None
        self.assertIsNone(scratch.a)

    def test_read_only_members_and_missing_ones(self):
        annotation = rows("AnnotationCollection", "Annotation", 1)[0]
        for obj, names in (
                (vd.Prop(), ("label", "value", "type", "prompt")),
                (vd.Hyperlink(), ("address", "default", "sort_key")),
                (vd.Act(), ("menu", "action", "checked")),
                (vd.Field(), ("value", "format", "type", "calendar", "display_value")),
                (vd.SmartTagDef(), ("x", "tag_name", "display_mode", "disabled")),
                (annotation, ("x", "date", "comment", "reviewer_id")),
                (vd.Char(), ("is_bold", "is_underline")),
                (vd.Txt("a"), ("value",))):
            for name in names:
                with self.assertRaises(AttributeError, msg=(type(obj), name)):
                    setattr(obj, name, None)
        self.assertIs(vd.Char().is_bold, False)
        self.assertIs(type(vd.Act().action), vd.DoubleValue)
        self.assertIs(type(vd.SmartTagDef().display_mode), vd.DisplayModeSmartTagDef)
        self.assertIs(type(annotation.date), vd.DateValue)
        self.assertIsNone(vd.Field().display_value)
        for cls, name in ((vd.User, "ix"), (vd.Hyperlink, "ix"), (vd.Scratch, "name"),
                          (vd.SmartTagDef, "clone"), (vd.Annotation, "clone"),
                          (vd.Shape, "annotations")):
            self.assertFalse(hasattr(cls, name), (cls, name))
        annotation.shape_id = 2 ** 31 - 1
        with self.assertRaises(OverflowError):
            annotation.shape_id = 2 ** 31

    def test_prop_clone_is_a_prop(self):
        p = vd.Prop()
        p.name = "cost"
        copy = p.clone()
        self.assertIs(type(copy), vd.Prop)
        self.assertEqual(copy.name, "cost")
        # Prop's own conversion wraps the copy as it is; a route by the run-time type would ask the
        # managed side for the type's name, the first time a process meets it.
        code, out = run_child(CLONE_CALLS)
        self.assertEqual(code, 0, out)
        self.assertEqual(out.strip().splitlines()[-1], str([PROP + "::call_000_Clone"]))
