"""What the stand-in's generated defaults make observable through described types: the argument
log, constructors that store their arguments, clones, collections that keep what is added, child
cells, the bounded call log and the route to objects Python cannot create."""
import io

import vextra.diagram as vd

from support import (DIAGRAM, DocTestCase, args, call_log_limit, calls, clear_log, live_handles,
                     new_object)

MARGIN = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Margin_F5750E84"
ROW = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Row_C1977AFE"
ROWS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_RowColle_6FA60964"


class ArgumentLog(DocTestCase):
    def test_each_kind_as_it_crossed(self):
        d, src = vd.Diagram(), vd.Diagram()
        d.add_shape(1, 2.5, None, 3)
        d.add_master(src, "a")
        d.add_master(src, "b")
        d.add_master(vd.Diagram(), "c")
        d.add_master(None, "")
        d.add_master(io.BytesIO(b"x"), "\u00e9")
        vd.Margin(2, 1)
        r = vd.Row()
        r.shape_id = 7.9
        self.assertEqual(args(DIAGRAM, "call_001_AddShape"), ['(1.0,2.5,null,3)'])
        first, second, other, null = args(DIAGRAM, "call_000_AddMaster")
        self.assertEqual(first.split(",")[0], second.split(",")[0])      # one object, one identity
        self.assertNotEqual(first.split(",")[0], other.split(",")[0])
        self.assertRegex(first, r'^\(#\d+,"a"\)$')
        self.assertEqual(null, '(null,"")')
        self.assertEqual(args(DIAGRAM, "call_001_AddMaster"), ['(file,"\u00e9")'])
        self.assertEqual(args(MARGIN, "ctor_000_Margin"), ["(2.0,1)"])
        self.assertEqual(args(ROW, "set_ShapeID"), ["(7)"])
        clear_log()
        self.assertEqual(args(MARGIN, "ctor_000_Margin"), [])

    def test_the_call_log_keeps_only_the_newest_calls(self):
        row = vd.Row()
        try:
            call_log_limit(3)
            for i in range(10):
                row.page_id = i
            self.assertEqual(len(calls()), 3)
            call_log_limit(0)
            row.page_id = 1
            self.assertEqual(len(calls()), 0)
        finally:
            call_log_limit(1 << 16)


class Construction(DocTestCase):
    def test_arguments_land_in_the_same_named_properties(self):
        cases = [
            (lambda: vd.Margin(0.5, 1), (0.5, 1)),
            (lambda: vd.Margin(unit=1, value=0.5), (0.5, 1)),
            (lambda: vd.Margin(3, unit=-2), (3.0, -2)),
        ]
        for make, (value, unit) in cases:
            m = make()
            self.assertEqual((m.value, m.unit), (value, unit))
            self.assertIs(type(m.value), float)
        self.assertEqual(args(MARGIN, "ctor_000_Margin"), ["(0.5,1)", "(0.5,1)", "(3.0,-2)"])
        x = vd.SolutionXML("n", "<a/>")
        self.assertEqual((x.name, x.xml_value), ("n", "<a/>"))
        self.assertEqual((vd.SolutionXML(None, None).name, vd.SolutionXML().name), (None, None))
        with self.assertRaises(TypeError):
            vd.Margin(True, 1)


class Clone(DocTestCase):
    def test_a_copy_of_the_same_type_independent_of_the_original(self):
        x = vd.SolutionXML("n", "<a/>")
        c = x.clone()
        self.assertIs(type(c), vd.SolutionXML)
        self.assertIsNot(c, x)
        self.assertFalse(c == x)
        self.assertEqual((c.name, c.xml_value), ("n", "<a/>"))
        c.name = "copy"
        x.xml_value = None
        self.assertEqual((x.name, c.xml_value), ("n", "<a/>"))
        self.assertEqual(c.clone().name, "copy")

    def test_a_derived_cell_record_keeps_its_type_and_every_level(self):
        u = vd.UnitFormulaErrV(7, "=1+1", None, "2")
        c = u.clone()
        self.assertIs(type(c), vd.UnitFormulaErrV)
        self.assertEqual((c.unit, c.f, c.err, c.v), (7, "=1+1", None, "2"))
        u.v = "changed"
        self.assertEqual(c.v, "2")


class Collections(DocTestCase):
    def test_add_and_remove_keep_the_order(self):
        rows = vd.DataRecordSet().row_maps
        made = []
        for i in range(3):
            r = vd.Row()
            r.row_id = 2 ** 40 + i
            made.append(r)
            self.assertEqual(rows.add(row=r), i)
        self.assertEqual([r.row_id for r in rows], [2 ** 40, 2 ** 40 + 1, 2 ** 40 + 2])
        rows.remove(made[1])
        rows.remove(vd.Row())                          # not there: nothing changes
        self.assertEqual([rows[i].row_id for i in range(rows.count)], [2 ** 40, 2 ** 40 + 2])
        self.assertEqual(rows[1], made[2])
        with self.assertRaises(IndexError):
            rows[2]
        xmls = vd.Diagram().solution_xm_ls
        xmls.add(vd.SolutionXML("a", None))
        xmls.add(xmls[0].clone())
        self.assertEqual([x.name for x in xmls], ["a", "a"])
        self.assertNotEqual(xmls[0], xmls[1])


class Children(DocTestCase):
    def test_a_writable_cell_property_gives_its_child(self):
        prop = vd.CustomProp()
        first, second = prop.custom_value, prop.custom_value
        self.assertIs(type(first), vd.CustomValue)
        self.assertIsNot(first, second)
        self.assertEqual(first, second)               # one managed child, a new wrapper each read
        other = vd.CustomProp().custom_value
        prop.custom_value = other
        self.assertEqual(prop.custom_value, other)
        prop.custom_value = None
        self.assertIsNone(prop.custom_value)
        self.assertIsNone(vd.Diagram().interrupt_monitor)   # a reference stays None until set


class UncreatableObjects(DocTestCase):
    def test_objects_of_any_known_run_time_type(self):
        cases = [
            ("Vextra.Diagram.IWarningCallback", vd.IWarningCallback),
            ("Vextra.Diagram.Saving.IStreamProvider", vd.saving.IStreamProvider),
            ("Vextra.Diagram.Saving.IPageSavingCallback", vd.saving.IPageSavingCallback),
            ("Vextra.Diagram.Saving.PdfDigitalSignatureDetails", vd.saving.PdfDigitalSignatureDetails),
            ("Vextra.Diagram.ActiveXControls.ScrollBarActiveXControl",
             vd.activexcontrols.ScrollBarActiveXControl),
            ("Vextra.Diagram.Annotation", vd.Annotation),
        ]
        for name, cls in cases:
            obj = new_object(name)
            self.assertIs(type(obj), cls)
            del obj
        with self.assertRaises(RuntimeError) as cm:
            new_object("Vextra.Diagram.NoSuchType")
        self.assertIn("NoSuchType", str(cm.exception))
        self.assertEqual(live_handles(), self._baseline)
