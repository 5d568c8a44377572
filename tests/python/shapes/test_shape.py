"""Shape, ShapeCollection, the transforms and the timeline helpers through the stand-in: overload
forms, the shape tree, values, cells and static methods."""
import datetime
import enum
import io
import json
import os
import sys
import tempfile
import unittest
import uuid

import vextra.diagram as vd

from shapekit import SHAPE, SHAPES, TIMELINE, XFORM, local_start, shape_control, shape_links
from support import DocTestCase, args, calls, clear_log, new_object, run_child

TICKS_PER_HOUR = 36000000000


class Code(enum.IntEnum):
    SEVEN = 7


def named(name, id_=None):
    s = vd.Shape()
    s.name = name
    if id_ is not None:
        s.id = id_
    return s


def forms(cls, member):
    """The overload forms of a member that ran, in call order ("000", "001")."""
    tail = "_" + member
    return [c.split("::")[1][5:8] for c in calls() if c.startswith(cls + "::call_") and c.endswith(tail)]


class Binding(unittest.TestCase):
    PROBE = r"""
import json, vextra.diagram as vd
out = {}
for name, fn in (("shape", vd.Shape), ("week_end", lambda: vd.TimeLineHelper.get_week_end()),
                 ("timeline", lambda: vd.TimeLineHelper(None)), ("xform_setter_free", vd.Diagram)):
    try:
        fn()
        out[name] = "ok"
    except TypeError as e:
        out[name] = str(e)
print(json.dumps(out))
"""

    def test_a_withheld_member_refuses_the_class_before_any_argument_is_read(self):
        withhold = "%s::get_Geoms;%s::set_TimeScale" % (SHAPE, TIMELINE)
        code, out = run_child(self.PROBE, {"VEXTRA_STANDIN_WITHHOLD": withhold})
        self.assertEqual(code, 0, out)
        r = json.loads(out.strip().splitlines()[-1])
        self.assertEqual(r["shape"], "While initializing the host for the '%s (Assembly=WrpInterop.Vextra.Diagram)' "
                                     "type, an error occurred - Method 'get_Geoms' not found (error=%d)"
                         % (SHAPE, -2146233069))
        # the static method's gate runs before its (missing) arguments are looked at
        for name in ("week_end", "timeline"):
            self.assertIn("'set_TimeScale' not found", r[name])
        self.assertEqual(r["xform_setter_free"], "ok")


class Overloads(DocTestCase):
    def test_rendering_forms(self):
        s = named("box", 12)
        with self.assertRaises(TypeError) as cm:
            s.to_pdf(1)
        self.assertEqual(cm.exception.args[0], ["can't build String from 'int'", "can't build Stream from 'int'"])
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "x.png")
            s.to_image(path, None)
            with open(path) as f:
                self.assertEqual(f.read(), "image null shape 12 box\n")
            stream = io.BytesIO()
            s.to_image(stream, new_object("Vextra.Diagram.Saving.ImageSaveOptions"))
            self.assertEqual(stream.getvalue(), b"image Vextra.Diagram.Saving.ImageSaveOptions shape 12 box\n")
            s.to_html(file_name=os.path.join(tmp, "x.html"), options=None)
            s.to_svg(image_file=os.path.join(tmp, "x.svg"), options=new_object("Vextra.Diagram.Saving.SVGSaveOptions"))
            with open(os.path.join(tmp, "x.svg")) as f:
                self.assertEqual(f.read(), "svg Vextra.Diagram.Saving.SVGSaveOptions shape 12 box\n")
            stream = io.BytesIO()
            s.to_pdf(stream)
            self.assertEqual(stream.getvalue(), b"pdf null shape 12 box\n")
        self.assertEqual(forms(SHAPE, "ToImage"), ["000", "001"])
        self.assertEqual(forms(SHAPE, "ToHTML") + forms(SHAPE, "ToPdf"), ["000", "001"])
        with self.assertRaises(TypeError) as cm:
            s.to_image("x.png", new_object("Vextra.Diagram.Saving.HTMLSaveOptions"))
        self.assertEqual(cm.exception.args[0][0], "can't build ImageSaveOptions value from "
                                                   "'vextra.diagram.saving.HTMLSaveOptions'")
        with self.assertRaises(RuntimeError) as cm:
            s.to_pdf(None)
        self.assertIn("ArgumentNullException", str(cm.exception))

    def test_lookups_try_the_name_then_the_id(self):
        shapes = vd.Shape().shapes
        first, second = named("a", 3), named("b", 2 ** 40)
        shapes.add(first)
        shapes.add(second)
        clear_log()
        cases = [
            # (args, kwargs, form of get_shape, found, form of get_shape_including_child, found)
            (("a",), {}, "000", "a", "000", "a"),
            ((3,), {}, "001", "a", "001", "a"),
            ((), {"id": 3}, "001", "a", "001", "a"),
            ((None,), {}, "000", None, "000", None),
            ((3.7,), {}, "001", "a", "001", "a"),
            ((2 ** 40,), {}, "001", "b", None, None),
            ((True,), {}, None, None, None, None),
        ]
        for pos, kwargs, top_form, top_hit, deep_form, deep_hit in cases:
            for method, member, form, hit in ((shapes.get_shape, "GetShape", top_form, top_hit),
                                              (shapes.get_shape_including_child, "GetShapeIncludingChild",
                                               deep_form, deep_hit)):
                clear_log()
                if form is None:
                    with self.assertRaises(TypeError) as cm:
                        method(*pos, **kwargs)
                    self.assertEqual(len(cm.exception.args[0]), 2, (member, pos))
                    self.assertEqual(forms(SHAPES, member), [])
                    continue
                found = method(*pos, **kwargs)
                self.assertEqual(forms(SHAPES, member), [form], (member, pos, kwargs))
                self.assertEqual(found.name if found is not None else None, hit, (member, pos))
        with self.assertRaises(TypeError) as cm:
            shapes.get_shape_including_child(2 ** 40)
        self.assertEqual(cm.exception.args[0], ["can't build String from 'int'",
                                                "value too big to convert to 'Int32'"])
        clear_log()
        shapes.get_shape(None)
        shapes.get_shape(3.7)
        shapes.get_shape_including_child(id=-3.7)
        self.assertEqual(args(SHAPES, "call_000_GetShape") + args(SHAPES, "call_001_GetShape") +
                         args(SHAPES, "call_001_GetShapeIncludingChild"), ["(null)", "(3)", "(-3)"])

    def test_keywords_are_the_listed_ones(self):
        s = vd.Shape()
        s.move(d_x=1.0, d_y=2)
        with self.assertRaises(TypeError):
            s.move(dx=1.0, dy=2.0)
        s.set_preset_theme_style_matrics(style_index=1, color_index=Code.SEVEN)
        with self.assertRaises(TypeError):
            s.ungroup(s)
        with self.assertRaises(TypeError):
            vd.Shape(1)


class Tree(DocTestCase):
    def setUp(self):
        # made before the baseline: the fixture lives until the test case is gone
        self.page_shapes = vd.Shape().shapes
        self.shapes = [named(n, i) for i, n in enumerate("abcd", 1)]
        for s in self.shapes:
            self.page_shapes.add(s)
        super().setUp()

    def names(self, collection=None):
        return [s.name for s in (collection or self.page_shapes)]

    def test_group_and_ungroup(self):
        a, b, c, d = self.shapes
        g1 = self.page_shapes.group([a, b])
        g2 = self.page_shapes.group((c,))
        self.assertEqual(self.page_shapes.count, 3)
        self.assertEqual([s.name for s in g1.shapes], ["a", "b"])
        self.assertEqual(self.page_shapes.get_shape_including_child("b").id, 2)
        self.assertEqual(self.page_shapes.get_shape_including_child(3).name, "c")
        self.assertIsNone(self.page_shapes.get_shape("b"))         # top level only
        self.assertIsNone(self.page_shapes.get_shape_including_child("zz"))
        child = self.page_shapes.get_shape_including_child("a")
        self.assertTrue(child.parent_shape == g1)
        self.assertTrue(child.root_shape == g1)
        self.assertTrue(g1.root_shape == g1)
        self.assertIsNone(g1.parent_shape)
        # a group of a group: the root is the outer one
        outer = self.page_shapes.group([g1, d])
        self.assertTrue(self.page_shapes.get_shape_including_child("a").root_shape == outer)
        self.assertTrue(g1.parent_shape == outer)
        outer.ungroup()
        self.assertIsNone(g1.parent_shape)
        self.page_shapes.un_group(g1)
        g2.ungroup()
        self.assertEqual(sorted(self.names()), ["a", "b", "c", "d"])
        self.assertTrue(all(s.parent_shape is None for s in self.page_shapes))
        with self.assertRaises(RuntimeError) as cm:
            self.page_shapes.un_group(a)
        self.assertIn("The shape is not a group.", str(cm.exception))

    def test_group_refusals_leave_the_collection_alone(self):
        a, b = self.shapes[:2]
        held = sys.getrefcount(a)
        for value in (1, {a: b}, {a}, (s for s in [a])):
            with self.assertRaises(TypeError) as cm:
                self.page_shapes.group(value)
            self.assertEqual(str(cm.exception), "can't build Array value from '%s'" % type(value).__name__)
        for value, text in (([a, 1], "can't build Shape value from 'int'"),
                            ((a, "x"), "can't build Shape value from 'str'"),
                            ([a, vd.Shape()], "The shape is not in this collection."),
                            ([a, a], "The shape is given twice."),
                            ([a, None], "Value cannot be null."),
                            ([], "There are no shapes to group."),
                            (None, "Value cannot be null.")):
            with self.assertRaises(RuntimeError) as cm:
                self.page_shapes.group(value)
            self.assertIn(text, str(cm.exception))
            self.assertEqual(self.names(), ["a", "b", "c", "d"])
            self.assertIsNone(a.parent_shape)
        del value, cm
        self.assertEqual(sys.getrefcount(a), held)     # the items the readers handed back

    def test_a_change_during_iteration_stops_it(self):
        a, c = self.shapes[0], self.shapes[2]

        def stops(shapes, change):
            it = iter(shapes)
            next(it)
            change()
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\): "
                                                      "Collection was modified"):
                next(it)

        stops(self.page_shapes, lambda: self.page_shapes.add(vd.Shape()))
        stops(self.page_shapes, lambda: self.page_shapes.remove(c))
        group = []      # a group of one, and undoing it, keep the count
        stops(self.page_shapes, lambda: group.append(self.page_shapes.group([a])))
        stops(self.page_shapes, lambda: self.page_shapes.un_group(group.pop()))
        self.assertEqual(self.names(), ["b", "d", None, "a"])
        page = vd.Page()
        page.draw_rectangle(0, 0, 1, 1)
        stops(page.shapes, lambda: page.draw_ellipse(0, 0, 1, 1))

    def test_indexing_iteration_and_removal(self):
        self.assertEqual(self.page_shapes[1].name, "b")
        self.assertIsNot(self.page_shapes[1], self.page_shapes[1])
        for index in (4, -1, 2 ** 31):
            with self.assertRaises(IndexError):
                self.page_shapes[index]
        with self.assertRaises(TypeError):
            len(self.page_shapes)
        self.page_shapes.remove(self.shapes[0])
        self.assertEqual(self.names(), ["b", "c", "d"])
        with self.assertRaises(TypeError) as cm:
            vd.ShapeCollection()
        self.assertEqual(str(cm.exception), "type has no available constructor")


class Values(DocTestCase):
    def test_plain_values(self):
        s = vd.Shape()
        s.id = 2 ** 40
        self.assertEqual(s.id, 2 ** 40)
        cases = [("id", 2 ** 63, OverflowError, None),
                 ("type", True, TypeError, "can't build 'Int32' from 'bool'"),
                 ("unique_id", str(uuid.uuid4()), TypeError, "can't build Guid from 'str'"),
                 ("two_d", 1, TypeError, "can't build bool from 'int'"),
                 ("master_shape", 1, TypeError, "can't build Shape value from 'int'"),
                 ("text", "a", TypeError, "can't build Text value from 'str'"),
                 ("x_form", 1, TypeError, "can't build XForm value from 'int'"),
                 ("line", None, AttributeError, None), ("geoms", None, AttributeError, None),
                 ("text_x_form", None, AttributeError, None), ("control_data", None, AttributeError, None)]
        for name, value, exc, text in cases:
            with self.assertRaises(exc) as cm:
                setattr(s, name, value)
            if text:
                self.assertEqual(str(cm.exception), text, name)
        s.type = Code.SEVEN
        self.assertIs(type(s.type), int)
        self.assertEqual(s.type, 7)
        guid = uuid.uuid4()
        s.unique_id = guid
        self.assertEqual(s.unique_id, guid)
        s.line_style = new_object("Vextra.Diagram.StyleSheet")
        s.line_style = None
        self.assertIsNone(s.line_style)

    def test_references_and_sections(self):
        s, other = vd.Shape(), vd.Shape()
        s.master_shape = other
        self.assertTrue(s.master_shape == other)
        self.assertIsNot(s.master_shape, s.master_shape)
        self.assertFalse(s.master_shape == 1)
        # writable sections are there from the start; read-only ones too
        for name, cls in (("text", vd.Text), ("x_form", vd.XForm), ("x_form_1d", vd.XForm1D),
                          ("event", vd.Event), ("text_x_form", vd.TextXForm), ("geoms", vd.GeomCollection),
                          ("chars", vd.CharCollection), ("three_d_format", vd.ThreeDFormat)):
            first, again = getattr(s, name), getattr(s, name)
            self.assertIs(type(first), cls, name)
            self.assertIsNot(first, again)
            self.assertTrue(first == again, name)
        s.x_form = other.x_form
        self.assertTrue(s.x_form == other.x_form)
        s.text = None
        self.assertIsNone(s.text)
        self.assertIs(type(s.get_connector_rule()), vd.ConnectorRule)

    def test_control_and_ready_objects(self):
        shape_control("Vextra.Diagram.ActiveXControls.CheckBoxActiveXControl")
        try:
            s = vd.Shape()
        finally:
            shape_control(None)
        ax = vd.activexcontrols
        first, again = s.active_x_control, s.active_x_control
        self.assertIs(type(first), ax.ActiveXControl)   # the declared class, never the concrete one
        self.assertIsNot(first, again)
        self.assertTrue(first == again)
        self.assertEqual(first.type, ax.ControlType.CHECK_BOX)
        self.assertIs(type(s.control_data), ax.CheckBoxActiveXControl)
        self.assertTrue(s.control_data == s.active_x_control)
        plain = vd.Shape()
        self.assertIsNone(plain.active_x_control)
        self.assertIsNone(plain.control_data)
        # however a shape was made, it carries a control only when one was given to it
        d, page = vd.Diagram(), vd.Page()
        d.pages.add(page)
        page.draw_rectangle(0, 0, 1, 1)
        page.add_shape(1, 2, "Box")
        page.add_shape(s, "Box")
        page.add_active_x_control(ax.ControlType.LIST_BOX, 0, 0, 1, 1)
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        none = type(None)
        for shapes in (page.shapes, vd.Diagram(buf).pages[0].shapes):
            self.assertEqual([type(x.active_x_control) for x in shapes],
                             [none, none, ax.ActiveXControl, ax.ActiveXControl])
            self.assertEqual([type(x.control_data) for x in shapes],
                             [none, none, ax.CheckBoxActiveXControl, ax.ListBoxActiveXControl])
            self.assertEqual(shapes[3].active_x_control.type, ax.ControlType.LIST_BOX)

    def test_shape_lists_are_int64_arrays(self):
        s = vd.Shape()
        shape_links([5, 2 ** 40])
        try:
            ids = s.connected_shapes(0, None)
            self.assertEqual(type(ids).__name__, "_ArrayWrapper_E7C32114")
            self.assertEqual(list(ids), [5, 2 ** 40])
            self.assertEqual(list(s.glued_shapes(flag=1, category_filter="c", other_shape=s)), [5, 2 ** 40])
            shape_links(None)
            self.assertIsNone(s.depends_on_shapes())
        finally:
            shape_links([])
        self.assertEqual(list(s.depends_on_shapes()), [])
        self.assertEqual(args(SHAPE, "call_000_ConnectedShapes"), ["(0,null)"])
        self.assertEqual(args(SHAPE, "call_000_GluedShapes")[0][:7], '(1,"c",')


class Transforms(DocTestCase):
    def test_cells_take_cell_objects_only(self):
        xf = vd.Shape().x_form
        cases = [("pin_x", 1.0, "can't build DoubleValue value from 'float'"),
                 ("flip_x", True, "can't build BoolValue value from 'bool'"),
                 ("resize_mode", 0, "can't build ResizeMode value from 'int'"),
                 ("pin_pos", True, "can't build 'Int32' from 'bool'")]
        for name, value, text in cases:
            with self.assertRaises(TypeError) as cm:
                setattr(xf, name, value)
            self.assertEqual(str(cm.exception), text)
        xf.pin_pos = Code.SEVEN
        self.assertEqual(xf.pin_pos, 7)
        xf.angle = None
        self.assertEqual(args(XFORM, "set_Angle"), ["(null)"])
        self.assertIsNone(xf.angle)
        width = xf.width
        self.assertIs(type(width), vd.DoubleValue)
        self.assertIsNot(width, xf.width)
        xf.pin_y = width
        self.assertTrue(xf.pin_y == width)
        one_d = vd.Shape().x_form_1d
        with self.assertRaises(TypeError):
            one_d.end_x = 2.0
        self.assertIs(type(one_d.begin_x), vd.DoubleValue)
        text_xf = vd.Shape().text_x_form
        with self.assertRaises(TypeError):
            text_xf.txt_angle = 0.5

    def test_no_constructor_and_clone(self):
        for cls in (vd.XForm, vd.XForm1D, vd.TextXForm):
            with self.assertRaises(TypeError) as cm:
                cls()
            self.assertEqual(str(cm.exception), "type has no available constructor")
        xf = vd.Shape().x_form
        copy = xf.clone()
        self.assertIs(type(copy), vd.XForm)
        self.assertFalse(copy == xf)
        with self.assertRaises(TypeError):
            xf.clone(1)


class Timeline(DocTestCase):
    def test_week_end_through_class_and_instance(self):
        helper = vd.TimeLineHelper(vd.Shape())
        wednesday = datetime.date(2024, 1, 3)
        utc = datetime.datetime(2024, 1, 3, 9, 30, tzinfo=datetime.timezone.utc)
        cases = [
            ((wednesday, 0), {}, datetime.datetime(2024, 1, 6)),
            ((), {"start_date": wednesday, "week_start": 1}, datetime.datetime(2024, 1, 7)),
            ((utc, 0), {}, datetime.datetime(2024, 1, 6, 9, 30, tzinfo=datetime.timezone.utc)),
            ((datetime.time(8, 15), 0), {}, datetime.datetime(1, 1, 6, 8, 15)),
        ]
        for target in (vd.TimeLineHelper, helper):
            for args, kwargs, expected in cases:
                got = target.get_week_end(*args, **kwargs)
                self.assertEqual(got, expected)
                self.assertEqual(got.tzinfo, expected.tzinfo)
        self.assertIsNone(vd.TimeLineHelper.get_double_string_from_date_time(date_time=wednesday))
        with self.assertRaises(TypeError) as cm:
            vd.TimeLineHelper.get_week_end("2024-01-03", 0)
        self.assertEqual(str(cm.exception), "can't build DateTime from 'str'")
        with self.assertRaises(OverflowError):
            vd.TimeLineHelper.get_week_end(wednesday, 2 ** 31)
        with self.assertRaises(RuntimeError):
            vd.TimeLineHelper.get_week_end(wednesday, 7)

    def test_helpers_and_time_periods(self):
        shape = vd.Shape()
        helper = vd.TimeLineHelper(shape)
        for bad in ((), (1,)):
            with self.assertRaises(TypeError):
                vd.TimeLineHelper(*bad)
        with self.assertRaises(TypeError):
            helper.refresh_time_line(1)
        helper.refresh_time_line()
        noon = datetime.datetime(2024, 5, 1, 12)
        helper.time_period_start = noon
        self.assertEqual(helper.time_period_start, noon)
        helper.time_period_start = noon.replace(tzinfo=datetime.timezone.utc)
        self.assertEqual(helper.time_period_start.tzinfo, datetime.timezone.utc)
        helper.time_period_start = noon
        local_start(2 * TICKS_PER_HOUR)
        try:
            offset = helper.time_period_start
        finally:
            local_start(None)
        self.assertEqual(offset.utcoffset(), datetime.timedelta(hours=2))
        helper.time_scale = Code.SEVEN
        self.assertEqual(helper.time_scale, 7)
        milestone = vd.MilestoneHelper(None)
        milestone.refresh_milestone(timeline=shape)
        milestone.milestone_date = datetime.date(2024, 2, 29)
        self.assertEqual(milestone.milestone_date, datetime.datetime(2024, 2, 29))
        with self.assertRaises(TypeError) as cm:
            vd.MilestoneHelper(shape.x_form)
        self.assertEqual(str(cm.exception), "can't build Shape value from 'vextra.diagram.XForm'")
