"""Geometry sections, the coordinate collection and the fifteen row kinds through the stand-in:
the sixteen forms of add and remove, the typed views, the row classes and their cells."""
import io
import unittest

import vextra.diagram as vd

from shapekit import COORDINATES
from support import DocTestCase, calls, clear_log, probe_withheld

ROWS = [("MoveTo", "x y"), ("LineTo", "x y"), ("ArcTo", "x y a"), ("InfiniteLine", "x y a b"),
        ("Ellipse", "x y a b c d"), ("EllipticalArcTo", "x y a b c d"), ("SplineStart", "x y a b c d"),
        ("SplineKnot", "x y a"), ("PolylineTo", "x y a"), ("NURBSTo", "x y a b c d e"),
        ("RelCubBezTo", "x y a b c d"), ("RelQuadBezTo", "x y a b"), ("RelMoveTo", "x y"),
        ("RelLineTo", "x y"), ("RelEllipticalArcTo", "x y a b c d")]
VIEWS = {"MoveTo": "move_to_col", "LineTo": "line_to_col", "ArcTo": "arc_to_col",
         "InfiniteLine": "infinite_line_col", "Ellipse": "ellipse_col",
         "EllipticalArcTo": "elliptical_arc_to_col", "SplineStart": "spline_start_col",
         "SplineKnot": "spline_knot_col", "PolylineTo": "polyline_to_col", "NURBSTo": "nurbs_to_col",
         "RelCubBezTo": "rel_cub_bez_to_col", "RelQuadBezTo": "rel_quad_bez_to_col",
         "RelMoveTo": "rel_move_to_col", "RelLineTo": "rel_line_to_col",
         "RelEllipticalArcTo": "rel_elliptical_arc_to_col"}
SPECIAL_CELLS = {("NURBSTo", "e"): vd.StrValue, ("PolylineTo", "a"): vd.StrValue, ("SplineStart", "d"): vd.IntValue}


def coordinates():
    return vd.Geom().coordinate_col


def forms_run(member):
    return [c.split("::")[1][5:8] for c in calls() if c.startswith(COORDINATES + "::call_") and c.endswith(member)]


class Forms(DocTestCase):
    def test_a_misfit_lists_every_form(self):
        cc = coordinates()
        with self.assertRaises(TypeError) as cm:
            cc.add(1)
        self.assertEqual(cm.exception.args[0],
                         ["can't build %s value from 'int'" % name for name in ["Coordinate"] + [r for r, _ in ROWS]])
        for call in (lambda: cc.add(), lambda: cc.remove(1, 2), lambda: cc.add(row=vd.MoveTo())):
            with self.assertRaises(TypeError) as cm:
                call()
            messages = cm.exception.args[0]
            self.assertEqual(len(messages), 16)
            self.assertEqual(len(set(messages)), 1, messages)
        self.assertEqual(forms_run("_Add") + forms_run("_Remove"), [])

    def test_every_row_runs_the_first_form(self):
        cc = coordinates()
        clear_log()
        rows = [getattr(vd, name)() for name, _ in ROWS]
        for row in rows:
            self.assertIsInstance(row, vd.Coordinate)
            self.assertEqual(cc.add(item=row), cc.count - 1)
        for row in rows:
            cc.remove(row)
        self.assertEqual(forms_run("_Add"), ["000"] * 15)
        self.assertEqual(forms_run("_Remove"), ["000"] * 15)
        self.assertEqual(cc.count, 0)
        with self.assertRaises(RuntimeError):
            cc.add(None)


class Views(DocTestCase):
    def test_views_follow_adds_and_removes(self):
        cc = coordinates()
        move, line, rel_move, line2 = vd.MoveTo(), vd.LineTo(), vd.RelMoveTo(), vd.LineTo()
        for row in (move, line, rel_move, line2):
            cc.add(row)
        cc.remove(line)
        self.assertEqual([type(r).__name__ for r in cc], ["MoveTo", "RelMoveTo", "LineTo"])
        expected = {"MoveTo": [move], "LineTo": [line2], "RelMoveTo": [rel_move]}
        for name, prop in VIEWS.items():
            view = getattr(cc, prop)
            self.assertIs(type(view), getattr(vd, name + "Collection"))
            want = expected.get(name, [])
            self.assertEqual(view.count, len(want), name)
            self.assertEqual(list(view), want, name)
            for i, row in enumerate(want):
                self.assertIs(type(view[i]), getattr(vd, name))
                self.assertTrue(view[i] == row)
            with self.assertRaises(IndexError):
                view[len(want)]
            with self.assertRaises(AttributeError):
                setattr(cc, prop, None)
        # an index read is the declared Coordinate; iteration and the views give the row class
        first = cc[0]
        self.assertIs(type(first), vd.Coordinate)
        self.assertFalse(hasattr(first, "x"))
        self.assertIs(type(list(cc)[0]), vd.MoveTo)
        self.assertIs(type(cc.move_to_col[0].x), vd.DoubleValue)
        self.assertTrue(first == cc[0])
        with self.assertRaises(TypeError):
            len(cc)

    def test_sections_and_their_collection(self):
        geoms = vd.Shape().geoms
        g = vd.Geom()
        self.assertEqual(geoms.add(g), 0)
        self.assertTrue(geoms[0] == g)
        self.assertIsNot(g.coordinate_col, g.coordinate_col)
        self.assertTrue(g.coordinate_col == g.coordinate_col)
        with self.assertRaises(TypeError) as cm:
            geoms.add(vd.MoveTo())
        self.assertEqual(str(cm.exception), "can't build Geom value from 'vextra.diagram.MoveTo'")
        with self.assertRaises(TypeError) as cm:
            g.no_fill = True
        self.assertEqual(str(cm.exception), "can't build BoolValue value from 'bool'")
        g.no_fill = None
        self.assertIsNone(g.no_fill)
        g.ix = 3
        self.assertEqual(g.ix, 3)
        for cls in (vd.GeomCollection, vd.CoordinateCollection, vd.Coordinate, vd.MoveToCollection):
            with self.assertRaises(TypeError) as cm:
                cls()
            self.assertEqual(str(cm.exception), "type has no available constructor")
        geoms.remove(g)
        self.assertEqual(geoms.count, 0)


class Rows(DocTestCase):
    def test_cells_of_every_row_kind(self):
        for name, cells in ROWS:
            cls = getattr(vd, name)
            row = cls()
            with self.assertRaises(TypeError):
                cls(1)
            row.ix = 2
            self.assertEqual(row.ix, 2)
            for cell in cells.split():
                kind = SPECIAL_CELLS.get((name, cell), vd.DoubleValue)
                value = getattr(row, cell)
                self.assertIs(type(value), kind, (name, cell))
                self.assertIsNot(value, getattr(row, cell))
                bad = {vd.StrValue: "text", vd.IntValue: 1}.get(kind, 1.0)
                with self.assertRaises(TypeError) as cm:
                    setattr(row, cell, bad)
                self.assertEqual(str(cm.exception),
                                 "can't build %s value from '%s'" % (kind.__name__, type(bad).__name__))
                setattr(row, cell, None)
                self.assertIsNone(getattr(row, cell))
            copy = row.clone()
            self.assertIs(type(copy), cls)
            self.assertEqual(copy.ix, 2)
        self.assertFalse(hasattr(vd.RelQuadBezTo(), "c"))
        self.assertNotIsInstance(vd.RelMoveTo(), vd.MoveTo)

    def test_rows_of_different_kinds_compare_by_identity(self):
        clear_log()
        move, line = vd.MoveTo(), vd.LineTo()
        self.assertFalse(move == line)
        self.assertTrue(move != line)
        self.assertFalse([c for c in calls() if "Equals" in c])
        as_coordinate = coordinates()
        as_coordinate.add(move)
        self.assertTrue(as_coordinate[0] == move)


class SavedGeometry(DocTestCase):
    def test_cells_come_back_after_a_save_and_load(self):
        d = vd.Diagram()
        page = vd.Page()
        d.pages.add(page)
        shape = vd.Shape()
        page.shapes.add(shape)
        section = vd.Geom()
        shape.geoms.add(section)
        rows = section.coordinate_col
        move, spline, nurbs = vd.MoveTo(), vd.SplineStart(), vd.NURBSTo()
        for row in (move, spline, nurbs):
            rows.add(row)
        move.x = vd.DoubleValue(1.5, 0)
        spline.d = vd.IntValue(7, 0)
        nurbs.e = vd.StrValue("NURBS(1, 3)")
        stream = io.BytesIO()
        d.save(stream, vd.SaveFileFormat.VSDX)
        stream.seek(0)
        again = vd.Diagram(stream).pages[0].shapes[0].geoms[0].coordinate_col
        self.assertEqual([type(r).__name__ for r in again], ["MoveTo", "SplineStart", "NURBSTo"])
        self.assertEqual(again.move_to_col[0].x.value, 1.5)
        self.assertEqual(again.spline_start_col[0].d.value, 7)
        self.assertEqual(again.nurbs_to_col[0].e.value, "NURBS(1, 3)")


class Binding(unittest.TestCase):
    def test_a_withheld_base_member_refuses_every_row(self):
        r = probe_withheld("WrpNs_Vextra.WrpNs_Diagram.WrpCs_Coordina_1966A762::set_IX",
                           "attempt('move', vd.MoveTo)\nattempt('geom', vd.Geom)")
        text, cause = r["move"]
        self.assertEqual(text, "one or more refereced type is not initialized")
        self.assertIn("'set_IX' not found", cause)
        self.assertEqual(r["geom"], "ok")
