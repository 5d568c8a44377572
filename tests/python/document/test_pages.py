"""Pages, their sheets and settings, masters, master shortcuts, style sheets and layers: which
form of an overload group runs, what reaches the document, and how values cross."""
import enum
import io
import unittest
import uuid

import vextra.diagram as vd
from vextra.rasterkit import PointF

from support import COLLECTION, DocTestCase, args, calls, clear_log, members_called, probe_withheld

PAGE = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Page_D86D7C46"
PAGES = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_PageColl_26DDC3A8"
MASTERS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_MasterCo_71DDFC84"
PAGE_SHEET = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_PageShee_D7384A19"
MASTER = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Master_6F54DD32"
RULER_GRID = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_RulerGri_674B4512"
DISPOSABLE = "Vextra.BindKit.Interop.SiApiDisposable"


class Code(enum.IntEnum):
    TWO = 2


class PageForms(DocTestCase):
    def setUp(self):
        super().setUp()
        self.page = vd.Page()
        self.shape = self.page.add_text(1, 1, 1, 1, "anchor")
        clear_log()

    def tearDown(self):
        del self.page, self.shape
        super().tearDown()

    def form(self, method, *args, **kwargs):
        """The page member that a call ran (its error, if any, is the managed side's)."""
        clear_log()
        try:
            getattr(self.page, method)(*args, **kwargs)
        except RuntimeError:
            pass
        ran = [m for m in members_called(PAGE) if m.startswith("call_")]
        self.assertEqual(len(ran), 1, ran)
        return ran[0]

    def test_each_call_takes_the_first_form_that_converts(self):
        s = self.shape
        cases = [
            ("add_shape", (1, 2, "Box"), {}, "call_000_AddShape"),
            ("add_shape", (1, 2, 3, 4, "Box"), {}, "call_001_AddShape"),
            ("add_shape", (1, 2, 3, 4, None), {}, "call_001_AddShape"),
            ("add_shape", (1, 2, 3, 4, io.BytesIO(b"data")), {}, "call_003_AddShape"),
            ("add_shape", (1, 2, 3, 4, io.BytesIO(b"img"), io.BytesIO(b"obj")), {}, "call_002_AddShape"),
            ("add_shape", (s, "Box"), {}, "call_004_AddShape"),
            ("add_shape", (None, "Box"), {}, "call_004_AddShape"),
            ("draw_line", (1, 2, 3, 4), {}, "call_000_DrawLine"),
            ("draw_line", (1, 2, 3, 4, [0.0, 1.0]), {}, "call_001_DrawLine"),
            ("draw_line", (1, 2, 3, 4, (0.0, 1.0)), {}, "call_001_DrawLine"),
            ("draw_line", (1, 2, 3, 4), {"points": [PointF(0, 1)]}, "call_002_DrawLine"),
            ("draw_polyline", (1, 2, 3, 4, [0.0, 1.0]), {}, "call_000_DrawPolyline"),
            ("draw_polyline", (1, 2, 3, 4), {"points": [PointF(0, 1)]}, "call_001_DrawPolyline"),
            ("add_comment", (5, "c"), {}, "call_000_AddComment"),
            ("add_comment", (s, "c"), {}, "call_001_AddComment"),
            ("add_comment", (None, "c"), {}, "call_001_AddComment"),
            ("add_comment", (1.5, 2.5, "c"), {}, "call_002_AddComment"),
            ("connect_shapes_via_connector", (s, 1, s, 2, s), {}, "call_000_ConnectShapesViaConnector"),
            ("connect_shapes_via_connector", (None, 1, None, 2, None), {}, "call_000_ConnectShapesViaConnector"),
            ("connect_shapes_via_connector", (1, 1, 2, 2, 3), {}, "call_001_ConnectShapesViaConnector"),
            ("connect_shapes_via_connector", (1, "a", 2, "b", 3), {}, "call_002_ConnectShapesViaConnector"),
            ("connect_shapes_via_connector_index", (1, 0, 2, 0, 3), {}, "call_000_ConnectShapesViaConnectorIndex"),
            ("connect_shapes_via_connector_index", (s, 0, s, 0, s), {}, "call_001_ConnectShapesViaConnectorIndex"),
            ("glue_shapes_in_container", (1, "a", "b", 2), {}, "call_000_GlueShapesInContainer"),
            ("glue_shapes_in_container", (1, None, None, 2), {}, "call_000_GlueShapesInContainer"),
            ("glue_shapes_in_container", (1, 0, 1, 2), {}, "call_001_GlueShapesInContainer"),
            ("glue_shapes", (s, Code.TWO, s), {}, "call_000_GlueShapes"),
            ("glue_shapes", (1, Code.TWO, 2), {}, "call_001_GlueShapes"),
        ]
        for method, args, kwargs, binding in cases:
            # (subtest parameters live until after tearDown: no wrappers among them)
            with self.subTest(method=method, args=repr(args), kwargs=repr(kwargs)):
                self.assertEqual(self.form(method, *args, **kwargs), binding)

    def test_a_list_of_points_still_takes_the_number_form(self):
        with self.assertRaises(RuntimeError) as cm:
            self.page.draw_line(1, 2, 3, 4, [PointF(0, 1)])
        self.assertIn("TypeError: can't build 'Double' from 'vextra.rasterkit.PointF'", str(cm.exception))
        self.assertEqual([m for m in members_called(PAGE) if m.startswith("call_")], ["call_001_DrawLine"])

    def test_calls_that_fit_no_form(self):
        with self.assertRaises(TypeError) as cm:
            self.page.add_shape()
        messages = cm.exception.args[0]
        self.assertEqual(len(messages), 5)
        self.assertEqual([m.split("'")[1] for m in messages], ["pin_x"] * 4 + ["new_shape"])
        with self.assertRaises(TypeError) as cm:
            self.page.bring_forward(True)
        self.assertEqual(str(cm.exception), "can't build 'Int64' from 'bool'")
        with self.assertRaises(TypeError) as cm:
            self.page.center_drawing(1)
        self.assertIn("takes no arguments", str(cm.exception))
        self.assertEqual([m for m in members_called(PAGE) if m.startswith("call_")], [])

    def test_arguments_as_they_crossed(self):
        image, data = io.BytesIO(b"image"), io.BytesIO(b"object data")
        self.page.add_shape(1, 2, 3, 4, image, data)
        self.assertEqual((image.tell(), data.tell()), (5, 11))     # read during the call
        self.page.add_shape(object_data_stream=io.BytesIO(b"od"), image_stream=io.BytesIO(b"i"),
                            pin_x=1, pin_y=2, width=3, height=4)
        self.assertEqual(args(PAGE, "call_002_AddShape"),
                         ["(1.0,2.0,3.0,4.0,file:5,file:11)", "(1.0,2.0,3.0,4.0,file:1,file:2)"])
        self.page.add_shape(1, 2, 3, 4, None)
        self.assertEqual(args(PAGE, "call_001_AddShape"), ["(1.0,2.0,3.0,4.0,null)"])
        with self.assertRaises(RuntimeError):
            self.page.add_shape(None, "Box")
        self.assertEqual(args(PAGE, "call_004_AddShape"), ['(null,"Box")'])
        self.page.draw_line(1, 2, 3, 4, (1, 2.5))
        self.page.draw_polyline(0, 0, 1, 1, points=[PointF(0.5, 1)])
        self.assertEqual(args(PAGE, "call_001_DrawLine"), ["(1.0,2.0,3.0,4.0,sequence[1.0,2.5])"])
        self.assertEqual(len(args(PAGE, "call_001_DrawPolyline")), 1)
        self.page.glue_shapes_in_container(1, None, None, 2)
        self.assertEqual(args(PAGE, "call_000_GlueShapesInContainer"), ["(1,null,null,2)"])
        with self.assertRaises(TypeError) as cm:
            self.page.add_shape(1, 2, 3, 4, 7)
        self.assertEqual(len(cm.exception.args[0]), 5)


class Connecting(DocTestCase):
    @staticmethod
    def connects(page):
        return [(c.from_sheet, c.from_cell, c.to_sheet, c.to_cell, c.to_part) for c in page.connects]

    def test_each_form_glues_the_connector_to_both_shapes_in_order(self):
        d, page = vd.Diagram(), vd.Page()
        d.pages.add(page)
        a, b, connector = (page.add_text(0, 0, 1, 1, t) for t in "abc")     # IDs 1, 2, 3
        made = [("connect_shapes_via_connector", (a, 4, b, 0, connector)),
                 ("connect_shapes_via_connector", (11, 5, 12, 6, 13)),
                 ("connect_shapes_via_connector", (21, "X1", 22, None, 23)),
                 ("connect_shapes_via_connector_index", (31, 7, 32, 8, 33)),
                 ("connect_shapes_via_connector_index", (b, 9, a, 10, connector))]
        for method, given in made:
            getattr(page, method)(*given)
        # from the connector's begin and end to each shape: the place, name or index given
        expected = [(3, "BeginX", 1, None, 4), (3, "EndX", 2, None, 0),
                    (13, "BeginX", 11, None, 5), (13, "EndX", 12, None, 6),
                    (23, "BeginX", 21, "X1", 0), (23, "EndX", 22, None, 0),
                    (33, "BeginX", 31, None, 7), (33, "EndX", 32, None, 8),
                    (3, "BeginX", 2, None, 9), (3, "EndX", 1, None, 10)]
        self.assertEqual(self.connects(page), expected)
        for method in ("connect_shapes_via_connector", "connect_shapes_via_connector_index"):
            for given in ((None, 1, b, 2, connector), (a, 1, b, 2, None)):
                with self.assertRaises(RuntimeError) as cm:
                    getattr(page, method)(*given)
                self.assertIn("ArgumentNullException", str(cm.exception))
        self.assertEqual(page.connects.count, len(expected))
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        self.assertEqual(self.connects(vd.Diagram(buf).pages[0]), expected)


class Drawing(DocTestCase):
    def test_shapes_reach_the_page(self):
        page = vd.Page()
        ids = [page.draw_rectangle(0, 0, 1, 1), page.draw_ellipse(0, 0, 1, 1),
               page.draw_bezier(0, 0, 1, 1, [PointF(0, 0), PointF(1, 1)]),
               page.add_active_x_control(Code.TWO, 0, 0, 1, 1), page.add_shape(1, 2, "Box")]
        self.assertEqual(ids, [1, 2, 3, 4, 5])
        self.assertEqual(page.shapes.count, 5)
        text = page.add_text(0, 0, 1, 1, "hello")
        self.assertIsInstance(text, vd.Shape)
        self.assertEqual(page.shapes.count, 6)

    def test_a_refused_item_adds_nothing(self):
        page = vd.Page()
        page.draw_line(0, 0, 1, 1)
        # the item reader's error, then the managed exception that the failed read gives
        for args, kwargs, message in [
                (([0, "x"],), {}, "can't build 'Double' from 'str'"),
                (([0, True],), {}, "can't build 'Double' from 'bool'"),
                ((), {"points": [PointF(0, 0), 1.5]}, "can't build PointF value from 'float'")]:
            with self.subTest(message=message):
                with self.assertRaises(RuntimeError) as cm:
                    page.draw_polyline(0, 0, 1, 1, *args, **kwargs)
                self.assertIn("TypeError: " + message, str(cm.exception))
                self.assertEqual(page.shapes.count, 1)
        with self.assertRaises(TypeError) as cm:
            page.draw_polyline(0, 0, 1, 1, 5)
        self.assertEqual(len(cm.exception.args[0]), 2)
        self.assertEqual(page.shapes.count, 1)


class PageCollection(DocTestCase):
    def test_pages_of_a_document(self):
        d = vd.Diagram()
        self.assertIsNone(d.active_page)
        pages = d.pages
        first, second = vd.Page(7), vd.Page(id=8)
        second.name = "n"
        self.assertEqual((pages.add(first), pages.add(second)), (0, 1))
        self.assertEqual(pages.count, 2)
        self.assertEqual(d.active_page, first)
        self.assertEqual(pages.get_page(7), first)
        self.assertEqual(pages.get_page(8.9), second)
        self.assertEqual(pages.get_page("n"), second)
        self.assertIsNone(pages.get_page(9))
        clear_log()
        self.assertIsNone(pages.get_page(None))
        self.assertEqual(members_called(PAGES), ["call_001_GetPage"])
        self.assertEqual(args(PAGES, "call_001_GetPage"), ["(null)"])
        with self.assertRaises(TypeError) as cm:
            pages.get_page(True)
        self.assertEqual(cm.exception.args[0], ["can't build 'Int32' from 'bool'", "can't build String from 'bool'"])
        self.assertEqual([p.id for p in pages], [7, 8])
        self.assertIsNot(pages[0], pages[0])
        with self.assertRaises(IndexError):
            pages[99]
        with self.assertRaises(TypeError):
            len(pages)
        pages.remove(first)
        self.assertEqual((pages.count, d.active_page), (1, second))

    def test_with_returns_the_page_and_disposes_it(self):
        page = vd.Page()
        with page as p:
            self.assertIs(p, page)
        with self.assertRaises(RuntimeError):
            page.id
        with vd.Diagram().pages as pages:
            pass
        with self.assertRaises(RuntimeError):
            pages.count

    def test_pages_masters_and_styles_survive_a_round_trip(self):
        d = vd.Diagram()
        page = vd.Page(3)
        page.name = "Plan"
        page.draw_rectangle(0, 0, 1, 1)
        d.pages.add(page)
        master = vd.Master()
        master.name, master.base_id = "Desk", uuid.UUID(int=5)
        d.masters.add(master)
        style = vd.StyleSheet()
        style.id, style.name = 4, "Thin"
        d.style_sheets.add(style)
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        back = vd.Diagram(buf)
        self.assertEqual((back.pages.get_page("Plan").id, back.pages[0].shapes.count), (3, 1))
        self.assertEqual(back.masters.get_master_by_name("Desk").base_id, uuid.UUID(int=5))
        self.assertEqual(back.style_sheets.get_style_sheet(4).name, "Thin")


class MasterLookups(DocTestCase):
    def setUp(self):
        super().setUp()
        self.d = vd.Diagram()
        self.masters = self.d.masters
        for i, name in enumerate(["a", "b", "c"]):
            m = vd.Master()
            m.id, m.name = 10 + i, name
            self.masters.add(m)

    def tearDown(self):
        del self.d, self.masters
        super().tearDown()

    def test_is_exist_by_name_then_by_index(self):
        mc = self.masters
        cases = [(("b",), {}, True, MASTERS), ((None,), {}, False, MASTERS), (("z",), {}, False, MASTERS),
                 ((2,), {}, True, COLLECTION), ((), {"index": 3}, False, COLLECTION),
                 ((2.9,), {}, True, COLLECTION), ((3.1,), {}, False, COLLECTION)]
        for given, kwargs, result, owner in cases:
            with self.subTest(given=given, kwargs=kwargs):
                clear_log()
                self.assertIs(mc.is_exist(*given, **kwargs), result)
                self.assertEqual([c.split("::")[0] for c in calls() if c.endswith("::call_000_IsExist")], [owner])
        clear_log()
        mc.is_exist(None)
        self.assertEqual(args(MASTERS, "call_000_IsExist"), ["(null)"])
        clear_log()
        self.assertTrue(vd.Collection.is_exist(mc, 1))
        self.assertEqual(members_called(MASTERS), [])

    def test_is_exist_fitting_neither(self):
        for args, first, second in [((), "name", "index"), ((True,), "String", "'Int32'")]:
            with self.subTest(args=args):
                with self.assertRaises(TypeError) as cm:
                    self.masters.is_exist(*args)
                messages = cm.exception.args[0]
                self.assertEqual(len(messages), 2)
                self.assertIn(first, messages[0])
                self.assertIn(second, messages[1])

    def test_get_master_and_shortcuts(self):
        mc = self.masters
        self.assertEqual(mc.get_master(11).name, "b")
        self.assertEqual(mc.get_master_by_name("c").id, 12)
        self.assertIsNone(mc.get_master_by_name(None))
        self.assertEqual([m.name for m in mc], ["a", "b", "c"])
        with self.assertRaises(IndexError):
            mc[3]
        with self.assertRaises(TypeError):
            mc.get_max_rel_id(1)
        shortcuts = mc.master_shortcuts
        shortcut = vd.MasterShortcut()
        shortcut.shortcut_url = "http://example.invalid/x"
        self.assertEqual(shortcuts.add(master_shortcut=shortcut), 0)
        with self.assertRaises(TypeError):
            shortcuts.add(item=shortcut)
        with self.assertRaises(TypeError) as cm:
            shortcuts.add(vd.Master())
        self.assertEqual(str(cm.exception), "can't build MasterShortcut value from 'vextra.diagram.Master'")
        self.assertEqual(shortcuts[0].shortcut_url, "http://example.invalid/x")


class Values(DocTestCase):
    def test_unique_id_of_a_page_sheet(self):
        sheet = vd.Page().page_sheet
        u = uuid.UUID("12345678-1234-5678-1234-567812345678")
        sheet.unique_id = u
        self.assertEqual(sheet.unique_id, u)
        clear_log()
        for bad in ("x", None):
            with self.assertRaises(TypeError) as cm:
                sheet.unique_id = bad
            self.assertEqual(str(cm.exception), "can't build Guid from '%s'" % type(bad).__name__)
        self.assertEqual(members_called(PAGE_SHEET), [])
        self.assertEqual(sheet.unique_id, u)

    def test_master_values(self):
        m = vd.Master()
        for value in (b"\x01\x02", bytearray(b"\x01\x02"), memoryview(b"\x01\x02")):
            m.icon = value
            self.assertEqual(m.icon, bytearray(b"\x01\x02"))
            self.assertIsInstance(m.icon, bytearray)
        with self.assertRaises(TypeError) as cm:
            m.base_id = "x"
        self.assertEqual(str(cm.exception), "can't build Guid from 'str'")
        with self.assertRaises(TypeError) as cm:
            vd.Diagram().masters.add("x")
        self.assertEqual(str(cm.exception), "can't build Master value from 'str'")
        m.name = "Desk"
        copy = m.clone()
        self.assertIsInstance(copy, vd.Master)
        self.assertIsNot(copy, m)
        self.assertEqual(copy.name, "Desk")
        # == is the managed equality: a copy is another managed object
        self.assertFalse(copy == m)
        self.assertTrue(m == m)

    def test_layer_flag_is_an_int32(self):
        layer = vd.Layer()
        layer.is_color_checked = Code.TWO
        self.assertEqual(layer.is_color_checked, 2)
        self.assertIs(type(layer.is_color_checked), int)
        with self.assertRaises(TypeError) as cm:
            layer.is_color_checked = True
        self.assertEqual(str(cm.exception), "can't build 'Int32' from 'bool'")
        self.assertEqual(layer.is_color_checked, 2)

    def test_read_only_members_and_fresh_wrappers(self):
        page = vd.Page()
        sheet = page.page_sheet
        layer = vd.Layer()
        for obj, name in [(page, "shapes"), (page, "page_sheet"), (sheet, "page_layout"),
                          (sheet.print_props, "scale_x"), (sheet.ruler_grid, "y_ruler_origin"),
                          (layer, "visible"), (vd.StyleSheet().style_prop, "enable_line_props")]:
            with self.subTest(name=name):
                with self.assertRaises(AttributeError):
                    setattr(obj, name, None)
        self.assertIsNot(sheet.page_layout, sheet.page_layout)
        self.assertIsNot(sheet.page_layout.enable_grid, sheet.page_layout.enable_grid)
        self.assertIsInstance(sheet.page_layout.plow_code, vd.BoolValue)
        self.assertIsInstance(sheet.page_layout.place_style, vd.PlaceStyle)
        self.assertIsInstance(sheet.print_props.print_page_orientation, vd.PrintPageOrientation)
        self.assertIsInstance(layer.name, vd.Str2Value)
        for cls in (vd.PageSheet, vd.PageProps, vd.StyleProp, vd.LayerCollection, vd.PageCollection):
            with self.assertRaises(TypeError):
                cls()

    def test_styles_and_pages_settable(self):
        sheet = vd.Page().page_sheet
        style = vd.StyleSheet()
        sheet.line_style = style
        self.assertEqual(sheet.line_style, style)
        self.assertIsNot(sheet.line_style, style)
        sheet.line_style = None
        self.assertIsNone(sheet.line_style)
        with self.assertRaises(TypeError) as cm:
            sheet.fill_style = vd.Page()
        self.assertEqual(str(cm.exception), "can't build StyleSheet value from 'vextra.diagram.Page'")
        page = vd.Page()
        page.pages = vd.Diagram().pages
        page.back_page = page
        self.assertEqual(page.back_page, page)
        page.pages = None
        self.assertIsNone(page.pages)


class SettingsCells(DocTestCase):
    def test_cell_values_of_a_page_sheet_are_kept_and_saved(self):
        d = vd.Diagram()
        page = vd.Page(1)
        d.pages.add(page)
        layer = vd.Layer()
        layer.name.value, layer.visible.value = "Walls", 1
        sheet = page.page_sheet
        sheet.layers.add(layer)
        sheet.page_props.page_width.value = 8.5
        sheet.ruler_grid.y_ruler_origin.value = 2.0
        sheet.page_layout.enable_grid.value = 1
        orientation = vd.PrintPageOrientation(sheet.print_props, 1)
        self.assertEqual(orientation.value, 1)

        def read(sheet):
            return (sheet.page_props.page_width.value, sheet.ruler_grid.y_ruler_origin.value,
                    sheet.page_layout.enable_grid.value, sheet.layers[0].name.value,
                    sheet.layers[0].visible.value)
        self.assertEqual(read(page.page_sheet), (8.5, 2.0, 1, "Walls", 1))
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        self.assertEqual(read(vd.Diagram(buf).pages[0].page_sheet), (8.5, 2.0, 1, "Walls", 1))


class DocumentSheetComparison(DocTestCase):
    def test_two_reads_are_equal_and_a_style_sheet_is_not(self):
        d = vd.Diagram()
        a, b = d.document_sheet, d.document_sheet
        self.assertIsNot(a, b)
        self.assertTrue(a == b)
        self.assertFalse(a != b)
        style = vd.StyleSheet()
        self.assertFalse(a == style)
        self.assertFalse(style == a)
        self.assertEqual(a.__eq__(style), NotImplemented)


ATTEMPTS = """
attempt("ruler grid", lambda: vd.Page().page_sheet.ruler_grid)
attempt("page layout", lambda: vd.Page().page_sheet.page_layout)
attempt("active page", lambda: vd.Diagram().active_page)
attempt("page", vd.Page)
attempt("layer", vd.Layer)
"""


def probe(withhold):
    return probe_withheld(withhold, ATTEMPTS)


class BindingFailures(unittest.TestCase):
    def test_the_ruler_grid_binds_its_origin_last(self):
        r = probe("%s::get_YRulerOrigin;%s::get_YGridOrigin" % (RULER_GRID, RULER_GRID))
        text, cause = r["ruler grid"]
        self.assertIn("'get_YGridOrigin' not found", text)
        self.assertIsNone(cause)
        r = probe(RULER_GRID + "::get_YRulerOrigin")
        self.assertIn("'get_YRulerOrigin' not found", r["ruler grid"][0])
        self.assertEqual((r["page layout"], r["layer"]), ("ok", "ok"))

    def test_a_withheld_disposable_adapter_refuses_pages(self):
        r = probe(DISPOSABLE)
        for name in ("active page", "page"):
            text, cause = r[name]
            self.assertEqual(text, "one or more refereced type is not initialized")
            self.assertIn(DISPOSABLE, cause)
        self.assertEqual(r["layer"], "ok")
