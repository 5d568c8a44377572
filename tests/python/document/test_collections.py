"""The typed collections: every one indexes into its declared element class, refuses len() and
indexes beyond 32 bits, and constructs only where it has a constructor; item assignment of
gradient stops; MasterCollection.is_exist joined with the base overload; a redeclared method
that hides its base's."""
import vextra.diagram as vd

import support
from support import DocTestCase, calls, clear_log, item_status

MASTERS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_MasterCo_71DDFC84"
COLLECTION = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Collecti_E53CF92E"
UFE = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_UnitForm_AEAEFB0F"
UFEV = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_UnitForm_B8F38CAD"

# collection: element class (None: float)
ELEMENTS = {
    "ActCollection": "Act", "AnnotationCollection": "Annotation", "ArcToCollection": "ArcTo",
    "CharCollection": "Char", "ColorEntryCollection": "ColorEntry", "ConnectCollection": "Connect",
    "ConnectionABCDCollection": "ConnectionABCD", "ConnectionCollection": "Connection",
    "ControlCollection": "Control", "CoordinateCollection": "Coordinate",
    "CustomPropCollection": "CustomProp", "DataColumnCollection": "DataColumn",
    "DataConnectionCollection": "DataConnection", "DataRecordSetCollection": "DataRecordSet",
    "EllipseCollection": "Ellipse", "EllipticalArcToCollection": "EllipticalArcTo",
    "EventItemCollection": "EventItem", "FieldCollection": "Field",
    "FloatPointNumCollection": None, "FontCollection": "Font", "FormatTxtCollection": "FormatTxt",
    "GeomCollection": "Geom", "GradientStopCollection": "GradientStop",
    "HyperlinkCollection": "Hyperlink", "InfiniteLineCollection": "InfiniteLine",
    "IssueCollection": "Issue", "LayerCollection": "Layer", "LineToCollection": "LineTo",
    "MasterCollection": "Master", "MasterShortcutCollection": "MasterShortcut",
    "MoveToCollection": "MoveTo", "NURBSToCollection": "NURBSTo", "PageCollection": "Page",
    "ParaCollection": "Para", "PolylineToCollection": "PolylineTo", "PropCollection": "Prop",
    "RelCubBezToCollection": "RelCubBezTo", "RelEllipticalArcToCollection": "RelEllipticalArcTo",
    "RelLineToCollection": "RelLineTo", "RelMoveToCollection": "RelMoveTo",
    "RelQuadBezToCollection": "RelQuadBezTo", "ReviewerCollection": "Reviewer",
    "RowCollection": "Row", "RuleCollection": "Rule", "RuleSetCollection": "RuleSet",
    "ScratchCollection": "Scratch", "ShapeCollection": "Shape", "SmartTagDefCollection": "SmartTagDef",
    "SolutionXMLCollection": "SolutionXML", "SplineKnotCollection": "SplineKnot",
    "SplineStartCollection": "SplineStart", "StyleSheetCollection": "StyleSheet",
    "TabCollection": "Tab", "TabsCollection": "TabCollection", "TextCollection": "Text",
    "UserCollection": "User", "WindowCollection": "Window",
}
CONSTRUCTIBLE = {"CustomPropCollection", "EventItemCollection", "FloatPointNumCollection",
                 "FontCollection"}


def new_collection(name, element, count, item_class=None):
    return support.new_collection(name, item_class or element, count)


class TypedCollections(DocTestCase):
    def test_the_pattern_on_every_typed_collection(self):
        self.assertEqual(len(ELEMENTS), 57)
        declared = sorted(n for n, t in vars(vd).items()
                          if isinstance(t, type) and t.__base__ is vd.Collection)
        self.assertEqual(declared, sorted(ELEMENTS))
        for name, element in sorted(ELEMENTS.items()):
            with self.subTest(name):
                cls = getattr(vd, name)
                c = new_collection(name, element, 2)
                self.assertIs(type(c), cls)
                self.assertEqual(c.count, 2)
                if element is None:
                    self.assertEqual([c[0], c[1]], [0.5, 1.5])
                    self.assertIs(type(c[0]), float)
                else:
                    self.assertIs(type(c[0]), getattr(vd, element))
                    self.assertEqual(c[1], c[1])       # two wrappers of one managed item
                # a negative index is the managed side's to refuse; one beyond 32 bits is refused here
                for index, reaches in ((2, True), (-1, True), (2 ** 31, False), (-2 ** 31 - 1, False)):
                    clear_log()
                    with self.assertRaises(IndexError) as cm:
                        c[index]
                    self.assertEqual(str(cm.exception), "list index out of range")
                    reached = [e for e in calls() if e.endswith("::btp_SqGetItem")]
                    self.assertEqual(len(reached), 1 if reaches else 0, index)
                with self.assertRaises(TypeError):
                    len(c)
                with self.assertRaises(ValueError if name == "GradientStopCollection" else TypeError):
                    del c[0]
                self.assertEqual(len(list(c)), 2)
                if name in CONSTRUCTIBLE:
                    made = cls()
                    self.assertEqual(made.count, 0)
                    with self.assertRaises(TypeError):
                        cls(1)
                else:
                    with self.assertRaises(TypeError) as cm:
                        cls()
                    self.assertEqual(str(cm.exception), "type has no available constructor")

    def test_indexing_gives_the_declared_class_iteration_the_run_time_class(self):
        c = new_collection("CoordinateCollection", "Coordinate", 1, item_class="MoveTo")
        self.assertIs(type(c[0]), vd.Coordinate)
        self.assertEqual([type(i) for i in c], [vd.MoveTo])

    def test_a_failure_status_releases_an_element_written_with_it(self):
        c = new_collection("PageCollection", "Page", 1)
        for status, error in ((2, IndexError), (5, SystemError)):
            item_status(status)
            try:
                with self.assertRaises(error):
                    c[0]
            finally:
                item_status(0)
        # tearDown: no handle left behind

    def test_gradient_stops_take_assignment(self):
        c = new_collection("GradientStopCollection", "GradientStop", 2)
        second = c[1]
        c[0] = second
        self.assertEqual(c[0], second)
        self.assertNotEqual(c[0], new_collection("GradientStopCollection", "GradientStop", 1)[0])
        c[1] = None
        self.assertIsNone(c[1])
        for index, value, error, text in (
                (2, None, IndexError, "list index out of range"),
                (2 ** 31, None, IndexError, "list index out of range"),
                (0, "x", TypeError, "can't build GradientStop value from 'str'"),
                (0, vd.Diagram(), TypeError, "can't build GradientStop value from 'vextra.diagram.Diagram'")):
            with self.assertRaises(error) as cm:
                c[index] = value
            self.assertEqual(str(cm.exception), text)
        with self.assertRaises(ValueError) as cm:
            del c[0]
        self.assertEqual(str(cm.exception), "elements removing not supported")
        self.assertEqual(c[0], second)


class OverloadsAcrossBases(DocTestCase):
    def test_master_collection_is_exist_tries_its_own_form_then_the_base(self):
        masters = vd.Diagram().masters
        for name in ("a", "b"):
            master = vd.Master()
            master.name = name
            masters.add(master)
        own, base = MASTERS + "::call_000_IsExist", COLLECTION + "::call_000_IsExist"
        for args, kwargs, reached, exists in (
                (("a",), {}, own, True), ((None,), {}, own, False), ((), {"name": "c"}, own, False),
                ((0,), {}, base, True), ((), {"index": 2}, base, False), ((1.9,), {}, base, True)):
            clear_log()
            self.assertIs(masters.is_exist(*args, **kwargs), exists, (args, kwargs))
            self.assertEqual([c for c in calls() if c.endswith("IsExist")], [reached], (args, kwargs))
        for args in ((True,), ()):
            with self.assertRaises(TypeError) as cm:
                masters.is_exist(*args)
            self.assertEqual(len(cm.exception.args[0]), 2)
        with self.assertRaises(TypeError) as cm:
            masters.is_exist(True)
        self.assertEqual(cm.exception.args[0][0], "can't build String from 'bool'")
        clear_log()
        vd.Collection.is_exist(masters, 1)
        self.assertEqual([c for c in calls() if c.endswith("IsExist")], [base])
        with self.assertRaises(TypeError):
            vd.Collection.is_exist(masters, "a")      # the base alone knows no name

    def test_a_redeclared_clone_hides_the_base_clone(self):
        v = vd.UnitFormulaErrV(1, "f", "e", "v")
        with self.assertRaises(TypeError) as cm:
            v.clone(1)
        # the interpreter's own text for a method without parameters (no list of forms)
        self.assertTrue(str(cm.exception).endswith("clone() takes no arguments (1 given)"), cm.exception)
        clear_log()
        v.clone()
        vd.UnitFormulaErr.clone(v)
        self.assertEqual([c for c in calls() if c.endswith("Clone")],
                         [UFEV + "::call_000_Clone", UFE + "::call_000_Clone"])
