"""Rows and sections of a shape: the gradient stops (the one writable indexer), control-handle
lookups, connection collections, foreign data, read-only and cell-valued members, and a section
shared between shapes."""
import vextra.diagram as vd

import shapekit  # noqa: F401  (puts the document support module on the path)
from support import DocTestCase, args, calls, called, clear_log, new_object

NS = "WrpNs_Vextra.WrpNs_Diagram."
STOPS = NS + "WrpCs_Gradient_13ADCE77"
CONNECTS = NS + "WrpCs_ConnectC_F332B1F7"


def cell(x=1.5):
    return vd.DoubleValue(x, 0)


def stops_with(n):
    stops = vd.Shape().fill.gradient_fill.gradient_stops
    for i in range(n):
        stops.add(cell(i / 2), vd.ColorValue("#%06x" % i, 0))
    return stops


class GradientStops(DocTestCase):
    def test_read_and_replace(self):
        stops = stops_with(2)
        self.assertEqual(stops.count, 2)
        first = stops[1]
        self.assertIs(type(first), vd.GradientStop)
        self.assertEqual((first.position.value, first.color.value), (0.5, "#000001"))
        new = vd.GradientStop()
        new.position = cell(0.25)
        stops[1] = new
        self.assertEqual(stops[1], new)
        self.assertEqual(stops[1].position.value, 0.25)
        stops[0] = None
        self.assertIsNone(stops[0])
        self.assertEqual(stops.count, 2)
        self.assertEqual([type(s) for s in stops], [type(None), vd.GradientStop])

    def test_refusals(self):
        stops = stops_with(1)
        # (operation, error, text, reaches the managed indexer)
        cases = [
            ("set float", TypeError, "can't build GradientStop value from 'float'", False),
            ("set a cell", TypeError, "can't build GradientStop value from "
             "'vextra.diagram.DoubleValue'", False),
            ("del", ValueError, "elements removing not supported", False),
            ("get 1", IndexError, "list index out of range", True),
            ("set 1", IndexError, "list index out of range", True),
            ("get -2", IndexError, "list index out of range", True),
            ("set -2", IndexError, "list index out of range", True),
            ("get 2**31", IndexError, "list index out of range", False),
            ("set 2**31", IndexError, "list index out of range", False),
        ]
        ops = {
            "set float": lambda: stops.__setitem__(0, 0.5),
            "set a cell": lambda: stops.__setitem__(0, cell()),
            "del": lambda: stops.__delitem__(0),
            "get 1": lambda: stops[1],
            "set 1": lambda: stops.__setitem__(1, vd.GradientStop()),
            "get -2": lambda: stops[-2],
            "set -2": lambda: stops.__setitem__(-2, None),
            "get 2**31": lambda: stops[2 ** 31],
            "set 2**31": lambda: stops.__setitem__(2 ** 31, None),
        }
        for name, error, text, reaches in cases:
            with self.subTest(name):
                clear_log()
                with self.assertRaises(error) as cm:
                    ops[name]()
                self.assertEqual(str(cm.exception), text)
                member = "btp_SqGetItem" if name.startswith("get") else "btp_SqSetItem"
                if not reaches:
                    self.assertEqual([c for c in calls() if c.startswith(STOPS)], [])
                else:
                    self.assertEqual(called(STOPS, member), 1)
                self.assertEqual(stops.count, 1)
        with self.assertRaises(TypeError):
            len(stops)
        self.assertFalse(hasattr(stops, "remove"))

    def test_add_takes_cells_only(self):
        stops = stops_with(0)
        with self.assertRaises(TypeError) as cm:
            stops.add(0.5, vd.ColorValue("#fff", 0))
        self.assertEqual(str(cm.exception), "can't build DoubleValue value from 'float'")
        self.assertIsNone(stops.add(position=None, color=None))
        self.assertIsNone(stops[0].position)
        self.assertEqual(stops.count, 1)


class Controls(DocTestCase):
    def controls(self):
        controls = vd.Shape().controls
        for ix, id_, name in [(0, 7, "Handle"), (1, 9, None), (2, -3, "Knob")]:
            c = vd.Control()
            c.ix, c.id, c.name = ix, id_, name
            controls.add(item=c)
        return controls

    def test_lookups(self):
        controls = self.controls()
        cases = [
            ("get_control", {"ix": 1}, 9),
            ("get_control", {"ix": 5}, None),
            ("get_control_from_id", {"id": -3}, -3),
            ("get_control_from_id", {"id": 8}, None),
            ("get_control_from_name", {"name": "Handle"}, 7),
            ("get_control_from_name", {"name": "handle"}, None),
            ("get_control_from_name", {"name": None}, None),
        ]
        for method, kwargs, found in cases:
            with self.subTest(method=method, kwargs=kwargs):
                for call in (lambda: getattr(controls, method)(**kwargs),
                             lambda: getattr(controls, method)(*kwargs.values())):
                    got = call()
                    if found is None:
                        self.assertIsNone(got)
                    else:
                        self.assertIs(type(got), vd.Control)
                        self.assertEqual(got.id, found)

    def test_wrong_arguments_reach_nothing(self):
        controls = self.controls()
        cases = [
            ("get_control_from_id", (2 ** 31,), {}, OverflowError),
            ("get_control_from_id", (-2 ** 31 - 1,), {}, OverflowError),
            ("get_control_from_id", (), {"ix": 1}, TypeError),
            ("get_control", (), {"id": 1}, TypeError),
            ("get_control_from_name", (3,), {}, TypeError),
        ]
        for method, args, kwargs, error in cases:
            with self.subTest(method=method, args=args, kwargs=kwargs):
                clear_log()
                with self.assertRaises(error):
                    getattr(controls, method)(*args, **kwargs)
                self.assertEqual(calls(), [])

    def test_cells_are_writable_but_take_cells_only(self):
        c = vd.Control()
        c.x = cell(2.0)
        self.assertEqual(c.x.value, 2.0)
        c.can_glue = None
        self.assertIsNone(c.can_glue)
        for attr, value, cls in [("x", 2.0, "DoubleValue"), ("x_con", 1, "ConType"),
                                 ("can_glue", True, "BoolValue"), ("prompt", "p", "Str2Value")]:
            with self.subTest(attr):
                clear_log()
                with self.assertRaises(TypeError) as cm:
                    setattr(c, attr, value)
                self.assertEqual(str(cm.exception), "can't build %s value from '%s'" %
                                 (cls, type(value).__name__))
                self.assertEqual(calls(), [])


class Connections(DocTestCase):
    def test_collections_add_and_remove(self):
        shape = vd.Shape()
        for coll, cls, keyword in [(shape.connections, vd.Connection, "item"),
                                   (shape.connection_abc_ds, vd.ConnectionABCD, "item")]:
            with self.subTest(type(coll).__name__):
                row = cls()
                row.name = "P"
                self.assertEqual(coll.add(**{keyword: row}), 0)
                self.assertEqual(coll[0].name, "P")
                coll.remove(**{keyword: row})
                self.assertEqual(coll.count, 0)
        with self.assertRaises(TypeError) as cm:
            shape.connections.add(vd.ConnectionABCD())
        self.assertEqual(str(cm.exception),
                         "can't build Connection value from 'vextra.diagram.ConnectionABCD'")

    def test_connects(self):
        c = vd.Connect()
        c.from_sheet, c.to_sheet, c.from_cell, c.to_part = 2 ** 40, -1, None, 5
        self.assertEqual((c.from_sheet, c.to_sheet, c.from_cell, c.to_part), (2 ** 40, -1, None, 5))
        with self.assertRaises(OverflowError):
            c.from_part = 2 ** 31
        self.assertEqual(c.from_part, 0)
        connects = vd.Page().connects
        self.assertIs(type(connects), vd.ConnectCollection)
        self.assertEqual(connects.add(connect=c), 0)
        self.assertEqual(connects[0], c)
        with self.assertRaises(TypeError) as cm:
            connects.add(item=c)
        self.assertIn("connect", str(cm.exception))
        connects.remove(connect=c)
        self.assertEqual(connects.count, 0)
        clear_log()
        with self.assertRaises(RuntimeError):   # the null crosses; the managed side refuses it
            connects.add(None)
        connects.remove(None)
        self.assertEqual(args(CONNECTS, "call_000_Add") + args(CONNECTS, "call_000_Remove"),
                         ["(null)", "(null)"])
        with self.assertRaises(TypeError):
            vd.ConnectCollection()

    def test_connector_rule(self):
        rule = vd.Shape().get_connector_rule()
        self.assertIs(type(rule), vd.ConnectorRule)
        self.assertEqual([n for n in vars(vd.ConnectorRule) if not n.startswith("_")],
                         ["start_shape_id", "start_shape_connection", "end_shape_connection",
                          "end_shape_id"])
        self.assertIs(type(rule.start_shape_connection), vd.Connection)
        clear_log()
        with self.assertRaises(AttributeError):
            rule.start_shape_id = 1
        self.assertEqual(calls(), [])


class ForeignData(DocTestCase):
    def test_bytes(self):
        fd = vd.Shape().foreign_data
        for value, read in [(b"\x00img", bytearray(b"\x00img")), (bytearray(b"b"), bytearray(b"b")),
                            (memoryview(b"mv"), bytearray(b"mv")), (None, None)]:
            with self.subTest(value=value):
                fd.image_data = value
                self.assertEqual(fd.image_data, read)
        fd.value = b"raw"
        for value, error in [("text", TypeError), (memoryview(b"abcd")[::2], BufferError)]:
            with self.subTest(value=value):
                clear_log()
                with self.assertRaises(error):
                    fd.value = value
                self.assertEqual(calls(), [])
                self.assertEqual(fd.value, bytearray(b"raw"))
        fd.show_as_icon, fd.compression_level = 1, 3
        self.assertEqual((fd.show_as_icon, fd.compression_level), (1, 3.0))
        with self.assertRaises(TypeError):
            fd.show_as_icon = True


class Sections(DocTestCase):
    def test_read_only_members_call_nothing(self):
        shape = vd.Shape()
        cases = [(shape.line, "gradient_line"), (shape.fill, "gradient_fill"),
                 (shape.fill.gradient_fill, "gradient_stops"), (shape.image, "gamma"),
                 (shape.layer_mem, "layer_member"), (shape.foreign, "img_width"),
                 (shape.group, "select_mode"), (shape.protection, "lock_width"),
                 (shape.layout, "display_level"), (shape.misc, "comment"),
                 (vd.Connection(), "x"), (vd.ConnectionABCD(), "a")]
        for section, attr in cases:
            with self.subTest(type(section).__name__ + "." + attr):
                clear_log()
                with self.assertRaises(AttributeError):
                    setattr(section, attr, None)
                self.assertEqual(calls(), [])

    def test_cell_setters_refuse_plain_values(self):
        shape = vd.Shape()
        cases = [(shape.line, "line_weight", 1.0, "DoubleValue"),
                 (shape.fill, "fill_foregnd", "#fff", "ColorValue"),
                 (shape.three_d_format, "bevel_top_type", 1, "BevelType"),
                 (shape.layout, "shape_place_style", 1, "ShapePlaceStyle"),
                 (shape.event, "the_data", 1.0, "DoubleValue")]
        for section, attr, value, cls in cases:
            with self.subTest(attr):
                clear_log()
                with self.assertRaises(TypeError) as cm:
                    setattr(section, attr, value)
                self.assertEqual(str(cm.exception), "can't build %s value from '%s'" %
                                 (cls, type(value).__name__))
                self.assertEqual(calls(), [])
        td = shape.three_d_format
        td.bevel_top_type = vd.BevelType(2)
        self.assertEqual(td.bevel_top_type.value, 2)
        td.keep_text_flat = None
        self.assertIsNone(td.keep_text_flat)

    def test_glow_size_is_a_plain_float(self):
        self.assertEqual([n for n in vars(vd.GlowEffect) if not n.startswith("_")], ["size"])
        glow = new_object("Vextra.Diagram.GlowEffect")
        for value in (2.5, 3):
            glow.size = value
            self.assertIs(type(glow.size), float)
            self.assertEqual(glow.size, value)
        for value in (True, cell(4.0)):
            with self.assertRaises(TypeError):
                glow.size = value
        self.assertEqual(glow.size, 3.0)
        for cls in (vd.Bevel, vd.GlowEffect, vd.Image, vd.Help, vd.ThreeDFormat):
            with self.assertRaises(TypeError):
                cls()
        for cls in (vd.Image, vd.Help, vd.LayerMem):
            self.assertFalse(hasattr(cls, "clone"))

    def test_an_event_section_moves_between_shapes_as_one_object(self):
        a, b = vd.Shape(), vd.Shape()
        event = a.event
        b.event = event
        self.assertEqual(b.event, event)
        b.event.the_data = cell(4.0)
        self.assertEqual(a.event.the_data.value, 4.0)
        with self.assertRaises(TypeError) as cm:
            b.event = a.misc
        self.assertEqual(str(cm.exception), "can't build Event value from 'vextra.diagram.Misc'")
