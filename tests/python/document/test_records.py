"""Document records: windows, header and footer, margins, reviewers, event items, validation and
rules, row links, solution XML and snap-angle collections; how their values cross and what their
collections take."""
import datetime
import enum

import vextra.diagram as vd
from vextra.rasterkit import Color

from support import DocTestCase, args, calls, clear_log, members_called, throw_off, throw_on

HEADER_FOOTER = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_HeaderFo_514F1A1E"
SOLUTION_XML = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Solution_8365E111"
NUMBERS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_FloatPoi_0F5EFFBF"


class Code(enum.IntEnum):
    THREE = 3


UTC = datetime.timezone.utc


class Values(DocTestCase):
    def test_record_values_round_trip(self):
        big = 2 ** 40
        cases = [
            (vd.Window, "window_width", big, big),
            (vd.Window, "window_height", -big, -big),
            (vd.Window, "window_left", -5, -5),
            (vd.Window, "show_grid", 1, 1),
            (vd.Window, "window_type", Code.THREE, 3),
            (vd.Window, "stencil_group", None, None),
            (vd.Window, "page", None, None),
            (vd.Window, "view_scale", 2, 2.0),
            (lambda: vd.Diagram().header_footer.header_footer_font, "char_set", 2 ** 32 - 1, 2 ** 32 - 1),
            (lambda: vd.Diagram().header_footer.header_footer_font, "italic", -1, -1),
            (lambda: vd.Diagram().header_footer, "header_left", None, None),
            (vd.Row, "shape_id", 7.9, 7),
            (vd.Row, "row_id", big, big),
            (vd.Issue, "id", big, big),
            (lambda: vd.IssueTarget(0, 0), "page_id", -big, -big),
            (lambda: vd.RuleInfo(0, 0), "rule_id", big, big),
            (vd.Rule, "id", big, big),
            (vd.Rule, "rule_target", Code.THREE, 3),
            (vd.RuleSet, "id", big, big),
            (vd.EventItem, "target", None, None),
            (vd.EventItem, "target_args", "a=1", "a=1"),
            (vd.Reviewer, "ix", 4, 4),
        ]
        for make, name, value, expected in cases:
            with self.subTest(name=name, value=repr(value)):
                obj = make()
                setattr(obj, name, value)
                got = getattr(obj, name)
                self.assertEqual(got, expected)
                self.assertIs(type(got), type(expected))

    def test_refused_values_leave_the_record_alone(self):
        cases = [
            (vd.Window, "show_grid", True, TypeError, "can't build 'Int32' from 'bool'"),
            (vd.Window, "read_only", True, TypeError, "can't build 'Int32' from 'bool'"),
            (vd.Window, "window_left", 2 ** 40, OverflowError, None),
            (vd.Window, "page", vd.Master(), TypeError, "can't build Page value from 'vextra.diagram.Master'"),
            (lambda: vd.Diagram().header_footer.header_footer_font, "char_set", -1, OverflowError, None),
            (lambda: vd.Diagram().header_footer.header_footer_font, "strike_out", True, TypeError, None),
            (vd.Row, "row_id", True, TypeError, "can't build 'Int64' from 'bool'"),
            (vd.EventItem, "enabled", True, TypeError, "can't build 'Int32' from 'bool'"),
            (vd.EventItem, "target", 5, TypeError, "can't build String from 'int'"),
            (vd.RuleSet, "enabled", True, TypeError, "can't build 'Int32' from 'bool'"),
            (vd.Issue, "ignored", True, TypeError, "can't build 'Int32' from 'bool'"),
        ]
        for make, name, value, error, message in cases:
            with self.subTest(name=name, value=repr(value)):
                obj = make()
                before = getattr(obj, name)
                with self.assertRaises(error) as cm:
                    setattr(obj, name, value)
                if message:
                    self.assertEqual(str(cm.exception), message)
                self.assertEqual(getattr(obj, name), before)
        for obj, name in [(vd.Window(), "snap_angles"), (vd.Issue(), "issue_target"), (vd.Issue(), "rule_info"),
                          (vd.RuleSet(), "rules"), (vd.Reviewer(), "name"), (vd.Diagram().validation, "issues"),
                          (vd.Diagram().header_footer, "header_footer_font")]:
            with self.subTest(read_only=name):
                with self.assertRaises(AttributeError):
                    setattr(obj, name, None)
        for cls in (vd.HeaderFooter, vd.HeaderFooterFont, vd.Validation, vd.IssueCollection,
                    vd.WindowCollection, vd.ReviewerCollection):
            with self.assertRaises(TypeError) as cm:
                cls()
            self.assertEqual(str(cm.exception), "type has no available constructor")

    def test_validation_properties_keep_the_kind_of_a_date(self):
        naive = datetime.datetime(2021, 3, 4, 5, 6, 7)
        aware = datetime.datetime(2021, 3, 4, 5, 6, 7, tzinfo=UTC)
        a = vd.ValidationProperties(datetime.date(2021, 3, 4), 1)
        b = vd.ValidationProperties(show_ignored=1, last_validated=datetime.datetime(2021, 3, 4))
        self.assertEqual(a.last_validated, b.last_validated)
        self.assertEqual((a.last_validated, a.show_ignored), (datetime.datetime(2021, 3, 4), 1))
        a.last_validated = naive
        self.assertIsNone(a.last_validated.tzinfo)
        a.last_validated = aware
        self.assertEqual(a.last_validated, aware)
        self.assertIsNotNone(a.last_validated.tzinfo)
        with self.assertRaises(TypeError) as cm:
            a.last_validated = "2021-03-04"
        self.assertEqual(str(cm.exception), "can't build DateTime from 'str'")
        with self.assertRaises(TypeError):
            vd.ValidationProperties(naive)
        target, info = vd.IssueTarget(2 ** 40, -2 ** 40), vd.RuleInfo(rule_id=2 ** 41, rule_set_id=3)
        self.assertEqual((target.page_id, target.shape_id, info.rule_set_id, info.rule_id),
                         (2 ** 40, -2 ** 40, 3, 2 ** 41))
        for bad in ((1,), ("a", 1)):
            with self.assertRaises(TypeError):
                vd.RuleInfo(*bad)


class Collections(DocTestCase):
    def test_the_record_collections(self):
        d = vd.Diagram()
        cases = [
            (lambda: d.windows, vd.Window, "window"),
            (lambda: d.document_sheet.reviewers, vd.Reviewer, "item"),
            (lambda: d.event_items, vd.EventItem, "event_item"),
            (vd.EventItemCollection, vd.EventItem, "event_item"),
            (lambda: d.validation.issues, vd.Issue, "issue"),
            (lambda: vd.RuleSet().rules, vd.Rule, "rule"),
            (lambda: d.validation.rule_sets, vd.RuleSet, "rule_set"),
            (lambda: vd.DataRecordSet().row_maps, vd.Row, "row"),
            (lambda: d.solution_xm_ls, vd.SolutionXML, "solution_xml"),
        ]
        for make, element, keyword in cases:
            with self.subTest(element=element.__name__):
                coll = make()
                first, second = element(), element()
                self.assertEqual(coll.add(first), 0)
                self.assertEqual(coll.add(**{keyword: second}), 1)
                self.assertEqual(coll.count, 2)
                self.assertEqual(coll[1], second)
                coll.remove(**{keyword: first})
                self.assertEqual((coll.count, coll[0]), (1, second))
                with self.assertRaises(IndexError):
                    coll[1]
                with self.assertRaises(TypeError):
                    coll.add(value=first)
                clear_log()
                with self.assertRaises(TypeError) as cm:
                    coll.add(5)
                self.assertEqual(str(cm.exception), "can't build %s value from 'int'" % element.__name__)
                self.assertFalse([c for c in calls() if c.endswith("::call_000_Add")])
                with self.assertRaises(RuntimeError) as cm:
                    coll.add(None)
                self.assertIn("Value cannot be null", str(cm.exception))
                self.assertEqual([type(x) for x in coll], [element])

    def test_snap_angles(self):
        angles = vd.FloatPointNumCollection()
        self.assertEqual((angles.add(1), angles.add(number=0.5)), (0, 1))
        self.assertEqual(args(NUMBERS, "call_000_Add"), ["(1.0)", "(0.5)"])
        self.assertEqual((angles[0], angles[1]), (1.0, 0.5))
        self.assertIs(type(angles[0]), float)
        with self.assertRaises(TypeError) as cm:
            angles.add(True)
        self.assertEqual(str(cm.exception), "can't build 'Double' from 'bool'")
        angles.remove(1)
        self.assertEqual((angles.count, list(angles)), (1, [0.5]))
        with self.assertRaises(IndexError):
            angles[1]
        with self.assertRaises(TypeError):
            vd.FloatPointNumCollection(1)
        settings = vd.Diagram().document_settings
        settings.snap_angles = angles
        self.assertEqual(settings.snap_angles, angles)
        with self.assertRaises(TypeError) as cm:
            settings.snap_angles = [0.5]
        self.assertEqual(str(cm.exception), "can't build FloatPointNumCollection value from 'list'")
        self.assertEqual(settings.snap_angles, angles)
        self.assertIsInstance(vd.Window().snap_angles, vd.FloatPointNumCollection)


class HeaderAndFooter(DocTestCase):
    def test_colour(self):
        hf = vd.Diagram().header_footer
        hf.header_footer_color = Color(0x80102030)
        self.assertEqual(hf.header_footer_color, Color(0x80102030))
        clear_log()
        with self.assertRaises(TypeError):
            hf.header_footer_color = "red"
        self.assertEqual(members_called(HEADER_FOOTER), [])
        self.assertEqual(hf.header_footer_color, Color(0x80102030))
        throw_on(HEADER_FOOTER, "get_HeaderFooterColor", "no colour")
        try:
            with self.assertRaises(RuntimeError) as cm:
                hf.header_footer_color
            self.assertIn("no colour", str(cm.exception))
        finally:
            throw_off(HEADER_FOOTER, "get_HeaderFooterColor")

    def test_margins(self):
        hf = vd.Diagram().header_footer
        hf.header_margin = vd.Margin(unit=1, value=0.5)
        hf.footer_margin = vd.Margin(0.5, 1)
        read = [(m.value, m.unit) for m in (hf.header_margin, hf.footer_margin)]
        self.assertEqual(read, [(0.5, 1), (0.5, 1)])
        self.assertIs(type(vd.Margin(2, 0).value), float)
        self.assertIsNot(hf.header_margin, hf.header_margin)
        with self.assertRaises(TypeError) as cm:
            hf.header_margin = vd.Window()
        self.assertEqual(str(cm.exception), "can't build Margin value from 'vextra.diagram.Window'")
        hf.footer_margin = None
        self.assertIsNone(hf.footer_margin)
        for args in ((0.5,), (True, 1), (0.5, True)):
            with self.assertRaises(TypeError):
                vd.Margin(*args)


class SolutionXml(DocTestCase):
    def test_constructor_group(self):
        cases = [((), {}, "ctor_001_SolutionXML", (None, None)),
                 (("n", "<x/>"), {}, "ctor_000_SolutionXML", ("n", "<x/>")),
                 ((), {"xml_value": "<x/>", "name": "n"}, "ctor_000_SolutionXML", ("n", "<x/>")),
                 ((None, None), {}, "ctor_000_SolutionXML", (None, None))]
        for args, kwargs, binding, values in cases:
            with self.subTest(args=args, kwargs=kwargs):
                clear_log()
                x = vd.SolutionXML(*args, **kwargs)
                self.assertEqual([m for m in members_called(SOLUTION_XML) if m.startswith("ctor")], [binding])
                self.assertEqual((x.name, x.xml_value), values)
        for args in (("n",), ("n", "x", "y"), (1, "x")):
            with self.subTest(args=args):
                clear_log()
                with self.assertRaises(TypeError) as cm:
                    vd.SolutionXML(*args)
                self.assertEqual(len(cm.exception.args[0]), 2)
                self.assertEqual(members_called(SOLUTION_XML), [])
        with self.assertRaises(TypeError) as cm:
            vd.SolutionXML(1, "x")
        self.assertEqual(cm.exception.args[0][0], "can't build String from 'int'")


class Validation(DocTestCase):
    def test_a_run_reports_the_rules_of_enabled_sets(self):
        d = vd.Diagram()
        v = d.validation
        on, off = vd.RuleSet(), vd.RuleSet()
        on.id, on.enabled, off.id = 2 ** 40, 1, 9
        for rule_set, ids in ((on, (1, 2, 3)), (off, (4,))):
            for i in ids:
                rule = vd.Rule()
                rule.id, rule.ignored = i, 1 if i == 2 else 0
                rule_set.rules.add(rule)
            v.rule_sets.add(rule_set)
        issues = v.issues
        found = [(i.rule_info.rule_set_id, i.rule_info.rule_id) for i in issues]
        self.assertEqual(found, [(2 ** 40, 1), (2 ** 40, 3)])
        self.assertEqual(v.issues.count, 2)
        stamp = v.validation_properties.last_validated
        self.assertEqual(stamp.utcoffset(), datetime.timedelta(0))

    def test_a_rule_value_moves_as_the_same_object(self):
        source, target = vd.Rule(), vd.Rule()
        value = source.rule_filter
        self.assertIsInstance(value, vd.RuleValue)
        target.rule_test = value
        self.assertEqual(target.rule_test, value)
        self.assertEqual(target.rule_test, source.rule_filter)
        self.assertNotEqual(target.rule_filter, value)
        with self.assertRaises(TypeError) as cm:
            target.rule_test = vd.Rule()
        self.assertEqual(str(cm.exception), "can't build RuleValue value from 'vextra.diagram.Rule'")
