"""Cell values, their unit-formula-error records and the enumeration-carrying cells."""
import datetime
import enum

import vextra.diagram as vd

from support import DocTestCase, args as arg_log, calls, clear_log, last_ctor, new_object

NS = "WrpNs_Vextra.WrpNs_Diagram."
UFE_V = NS + "WrpCs_UnitForm_B8F38CAD"
MANAGED = {
    "UnitFormulaErr": "WrpCs_UnitForm_AEAEFB0F", "DoubleValue": "WrpCs_DoubleVa_ADAC8F44",
    "IntValue": "WrpCs_IntValue_8B4B5A8B", "StrValue": "WrpCs_StrValue_7D8C27A0",
    "Str2Value": "WrpCs_Str2Valu_DF691E2F", "PrintPageOrientation": "WrpCs_PrintPag_E7D45A2D",
}


class Code(enum.IntEnum):
    SEVEN = 7


def logged_args(ctor):
    """The logged arguments of each call of a constructor binding, "(a,b)"."""
    return arg_log(NS + MANAGED[ctor.split("_", 2)[2]], ctor)


# The enumeration-carrying cells and what each adds to the common shape: "1" conversion to
# managed (seen through the row properties that take them), "2" a writable ufe, "3" clone(),
# "4" is_themed.
ENUM_CELLS = {
    "Alignment": "1", "ArrowSize": "14", "BevelLightingType": "1", "BevelMaterialType": "1",
    "BevelType": "1", "Bullet": "1", "Calendar": "23", "Case": "123", "CompoundType": "1",
    "ConFixedCode": "", "ConLineJumpCode": "", "ConLineJumpDirX": "", "ConLineJumpDirY": "",
    "ConLineJumpStyle": "", "ConLineRouteExt": "", "ConType": "123", "DisplayMode": "",
    "DisplayModeSmartTagDef": "", "DrawingResizeType": "", "DrawingScaleType": "",
    "DrawingSizeType": "", "DynFeedback": "", "GlueType": "", "GridDensity": "", "HorzAlign": "1",
    "LineAdjustFrom": "", "LineAdjustTo": "", "LineJumpCode": "", "LineJumpStyle": "",
    "LineRouteExt": "", "LocalizeFont": "123", "ObjType": "", "ObjectKind": "3",
    "OutputFormat": "", "PageLineJumpDirX": "", "PageLineJumpDirY": "", "PlaceDepth": "",
    "PlaceFlip": "", "PlaceStyle": "", "Pos": "123", "PreviewScope": "",
    "PrintPageOrientation": "", "ResizeMode": "123", "RotationType": "1", "RouteStyle": "",
    "RulerDensity": "", "SelectMode": "", "ShapeFixedCode": "", "ShapePlaceFlip": "",
    "ShapePlaceStyle": "1", "ShapePlowCode": "", "ShapeRouteStyle": "", "ShapeShdwShow": "1",
    "ShapeShdwType": "1", "ShdwType": "", "Style": "123", "TextDirection": "123",
    "TypeConnection": "3", "TypeField": "3", "TypeProp": "2", "UIVisibility": "",
    "VerticalAlign": "123", "WalkPreference": "", "XJustify": "", "YJustify": "",
}


def make_enum_cell(name, *code, **kwargs):
    cls = getattr(vd, name)
    if name == "PrintPageOrientation":     # its print-properties object comes first
        return cls(None, *code, **kwargs)
    return cls(*code, **kwargs)


class Constructors(DocTestCase):
    def test_overload_groups_choose_by_converters_in_order(self):
        ufe = vd.UnitFormulaErr()
        cases = [
            (vd.UnitFormulaErr, (), {}, "ctor_001_UnitFormulaErr", None),
            (vd.UnitFormulaErr, (0, None, None), {}, "ctor_000_UnitFormulaErr", "(0,null,null)"),
            (vd.UnitFormulaErr, (), {"unit": 0, "f": None, "err": None}, "ctor_000_UnitFormulaErr",
             "(0,null,null)"),
            (vd.DoubleValue, (), {}, "ctor_001_DoubleValue", None),
            (vd.DoubleValue, (2, 0), {}, "ctor_000_DoubleValue", "(2.0,0)"),
            (vd.IntValue, (2.9, Code.SEVEN), {}, "ctor_000_IntValue", "(2,7)"),
            (vd.StrValue, (None,), {}, "ctor_000_StrValue", "(null)"),
            (vd.StrValue, ("a", None), {}, "ctor_001_StrValue", '("a",null)'),
            (vd.StrValue, ("a", ufe), {}, "ctor_001_StrValue", None),
            (vd.StrValue, ("a", 3), {}, "ctor_002_StrValue", '("a",3)'),
            (vd.StrValue, (), {"value": "a", "unit": 3}, "ctor_002_StrValue", '("a",3)'),
            (vd.Str2Value, ("a",), {}, "ctor_000_Str2Value", '("a")'),
            (vd.Str2Value, ("a", None), {}, "ctor_001_Str2Value", '("a",null)'),
            (vd.PrintPageOrientation, (), {"value": 3, "pp": None}, "ctor_000_PrintPageOrientation",
             "(null,3)"),
        ]
        for cls, args, kwargs, binding, logged in cases:
            clear_log()
            cls(*args, **kwargs)
            self.assertEqual(last_ctor(), binding, (cls, args, kwargs))
            if logged:
                self.assertEqual(logged_args(binding), [logged], (cls, args, kwargs))

    def test_a_group_that_fits_nowhere_lists_every_form(self):
        cases = [
            (vd.UnitFormulaErr, (1, "x"), 2, None),
            (vd.UnitFormulaErr, (True, "a", "b"), 2, "can't build 'Int32' from 'bool'"),
            (vd.DoubleValue, (True, 0), 2, "can't build 'Double' from 'bool'"),
            (vd.DoubleValue, (1.5,), 2, None),
            (vd.StrValue, ("a", True), 3, None),
            (vd.Str2Value, ("a", 3), 2, None),
        ]
        for cls, args, count, first in cases:
            clear_log()
            with self.assertRaises(TypeError) as cm:
                cls(*args)
            messages = cm.exception.args[0]
            self.assertIsInstance(messages, list, (cls, args))
            self.assertEqual(len(messages), count, (cls, args))
            if first:
                self.assertEqual(messages[0], first)
            self.assertIsNone(last_ctor())
        with self.assertRaises(TypeError) as cm:
            vd.StrValue("a", True)
        self.assertEqual(cm.exception.args[0][1:], ["can't build UnitFormulaErr value from 'bool'",
                                                    "can't build 'Int32' from 'bool'"])
        with self.assertRaises(TypeError) as cm:
            vd.Str2Value("a", 3)
        self.assertEqual(cm.exception.args[0][1], "can't build UnitFormulaErrV value from 'int'")

    def test_single_signatures_raise_the_parser_own_error(self):
        cases = [
            (vd.UnitFormulaErrV, (1, "a", "b")),
            (vd.IntValue, (1,)),
            (vd.BoolValue, (1,)),
            (vd.ColorValue, ("#fff",)),
            (vd.DateValue, (datetime.datetime(2020, 1, 1),)),
            (vd.CustomValue, (1,)),
            (vd.RuleValue, (None,)),
            (vd.ConFixedCode, ()),
            (vd.ConFixedCode, (1, 2)),
        ]
        for cls, args in cases:
            with self.assertRaises(TypeError) as cm:
                cls(*args)
            self.assertIsInstance(cm.exception.args[0], str, (cls, args))
        with self.assertRaises(TypeError) as cm:
            vd.BoolValue(True, 0)
        self.assertEqual(str(cm.exception), "can't build 'Int32' from 'bool'")
        with self.assertRaises(TypeError) as cm:
            vd.Value()
        self.assertEqual(str(cm.exception), "type has no available constructor")
        self.assertIsNone(last_ctor())

    def test_print_orientation_takes_its_print_properties_first(self):
        with self.assertRaises(TypeError) as cm:
            vd.PrintPageOrientation(3)
        self.assertEqual(str(cm.exception), "can't build PrintProps value from 'int'")
        with self.assertRaises(TypeError):
            vd.PrintPageOrientation(None)
        self.assertIsNone(last_ctor())
        for args, kwargs in (((None, 3), {}), ((), {"value": 3, "pp": None})):
            self.assertEqual(vd.PrintPageOrientation(*args, **kwargs).value, 3)



class Values(DocTestCase):
    def test_numbers_and_codes_cross_as_their_converters_say(self):
        self.assertEqual(vd.IntValue(2.9, 0).value, 2)
        number = vd.DoubleValue(2, 0)
        self.assertEqual((number.value, type(number.value)), (2.0, float))
        flag = vd.BoolValue(vd.BOOL.TRUE, 0)
        self.assertIs(type(flag.value), int)
        self.assertEqual(flag.value, vd.BOOL.TRUE)
        for bad in (False, True):
            with self.assertRaises(TypeError):
                flag.value = bad
        flag.value = vd.BOOL.FALSE
        self.assertEqual((flag.value, type(flag.value)), (int(vd.BOOL.FALSE), int))
        with self.assertRaises(TypeError) as cm:
            number.is_themed = 1
        self.assertEqual(str(cm.exception), "can't build bool from 'int'")
        number.is_themed = True
        self.assertIs(number.is_themed, True)
        with self.assertRaises(TypeError) as cm:
            number.value = True
        self.assertEqual(str(cm.exception), "can't build 'Double' from 'bool'")

    def test_date_value(self):
        utc = datetime.timezone.utc
        plus_two = datetime.timezone(datetime.timedelta(hours=2))
        cases = [
            (datetime.datetime(2024, 2, 29, 13, 14, 15, 123400),
             datetime.datetime(2024, 2, 29, 13, 14, 15, 123400)),
            (datetime.datetime(2024, 3, 1, 1, 0, tzinfo=plus_two),
             datetime.datetime(2024, 2, 29, 23, 0, tzinfo=utc)),
            (datetime.date(2024, 2, 29), datetime.datetime(2024, 2, 29)),
        ]
        for given, expected in cases:
            cell = vd.DateValue(given, 0)
            self.assertEqual(cell.value, expected, given)
            self.assertEqual(cell.value.tzinfo, expected.tzinfo, given)
            cell.value = given
            self.assertEqual(cell.value, expected, given)
        with self.assertRaises(TypeError) as cm:
            vd.DateValue("2024-02-29", 0)
        self.assertEqual(str(cm.exception), "can't build DateTime from 'str'")
        self.assertFalse(hasattr(cell, "clone"))
        with self.assertRaises(AttributeError):
            cell.ufe = None

    def test_custom_and_rule_values(self):
        custom = vd.CustomValue()
        with self.assertRaises(TypeError) as cm:
            custom.value_bool = 1
        self.assertEqual(str(cm.exception), "can't build bool from 'int'")
        custom.value_bool = True
        self.assertIs(custom.value_bool, True)
        custom.value_number = 3
        self.assertEqual((custom.value_number, type(custom.value_number)), (3.0, float))
        with self.assertRaises(TypeError):
            custom.value_number = True
        rule = vd.RuleValue(None, "v")
        self.assertEqual((rule.formula, rule.value), (None, "v"))
        self.assertFalse(hasattr(rule, "ufe"))


class Records(DocTestCase):
    def test_a_constructed_cell_owns_its_record(self):
        cases = [
            (vd.DoubleValue(1.5, 4), 4), (vd.DoubleValue(), 0), (vd.IntValue(1, 5), 5),
            (vd.BoolValue(1, 6), 6), (vd.StrValue("a", 7), 7), (vd.StrValue("a"), 0),
            (vd.ColorValue("#fff", 8), 8), (vd.DateValue(datetime.date(2020, 1, 1), 9), 9),
            (vd.ConFixedCode(1), 0),
        ]
        for cell, unit in cases:
            first, second = cell.ufe, cell.ufe
            self.assertIs(type(first), vd.UnitFormulaErr)
            self.assertIsNot(first, second)          # a new wrapper per read ...
            self.assertTrue(first == second)         # ... of the one record
            self.assertEqual(first.unit, unit, type(cell))
        ufev = vd.Str2Value("a").ufev
        self.assertIs(type(ufev), vd.UnitFormulaErrV)
        self.assertIsInstance(ufev, vd.UnitFormulaErr)

    def test_constructors_store_the_given_record(self):
        record = vd.UnitFormulaErr(1, "=A1", None)
        self.assertTrue(vd.StrValue("a", record).ufe == record)
        self.assertIsNone(vd.StrValue("a", None).ufe)
        extended = vd.UnitFormulaErrV(2, "=B1", "#N/A", "3")
        cell = vd.Str2Value("a", extended)
        self.assertTrue(cell.ufev == extended)
        self.assertEqual((cell.ufev.unit, cell.ufev.f, cell.ufev.err, cell.ufev.v),
                         (2, "=B1", "#N/A", "3"))
        self.assertEqual(cell.value, "a")
        self.assertIsInstance(cell, vd.StrValue)

    def test_records_cross_by_their_run_time_type(self):
        cell = vd.StrValue("a")
        extended = vd.UnitFormulaErrV(2, "f", "e", "v")
        clear_log()
        cell.ufe = extended                          # a subclass instance: no managed check
        cell.ufe = None
        self.assertNotIn("::btp_IsAssignableTo", " ".join(calls()))
        self.assertIsNone(cell.ufe)
        with self.assertRaises(TypeError) as cm:
            cell.ufe = 1
        self.assertEqual(str(cm.exception), "can't build UnitFormulaErr value from 'int'")
        target = vd.Str2Value("b")
        clear_log()
        with self.assertRaises(TypeError) as cm:
            target.ufev = vd.UnitFormulaErr(1, "f", "e")
        self.assertEqual(str(cm.exception),
                         "can't build UnitFormulaErrV value from 'vextra.diagram.UnitFormulaErr'")
        self.assertEqual(calls().count(UFE_V + "::btp_IsAssignableTo"), 1)
        clear_log()
        with self.assertRaises(TypeError):
            target.ufev = 1
        self.assertEqual(calls(), [])
        # read through the base's property, an extended record comes as a plain UnitFormulaErr
        # wrapper, and the managed check lets it through
        cell.ufe = extended
        plain = cell.ufe
        self.assertIs(type(plain), vd.UnitFormulaErr)
        target.ufev = plain
        self.assertEqual(target.ufev.v, "v")
        for cell_with_ufe in (vd.IntValue(1, 0), vd.Case(1)):
            cell_with_ufe.ufe = extended
            self.assertTrue(cell_with_ufe.ufe == extended)

    def test_the_extended_record_has_its_own_clone(self):
        extended = vd.UnitFormulaErrV(1, "f", "e", "v")
        self.assertIsNot(vd.UnitFormulaErrV.clone, vd.UnitFormulaErr.clone)
        with self.assertRaises(TypeError) as cm:
            extended.clone(1)
        self.assertIsInstance(cm.exception.args[0], str)
        clear_log()
        copy = extended.clone()
        self.assertEqual([c for c in calls() if "UnitForm" in c], [UFE_V + "::call_000_Clone"])
        self.assertIs(type(copy), vd.UnitFormulaErrV)
        self.assertEqual((copy.unit, copy.f, copy.err, copy.v), (1, "f", "e", "v"))
        self.assertEqual((extended.unit, extended.f, extended.err), (1, "f", "e"))


class Clones(DocTestCase):
    def test_clone_gives_an_independent_copy_of_the_same_class(self):
        def cell_cases():
            yield vd.DoubleValue(1.5, 3), "value", 2.5
            assigned = vd.IntValue(4, 0)
            assigned.ufe = vd.UnitFormulaErr(3, "f", "e")     # an assigned record is the cell's too
            yield assigned, "value", 5
            yield vd.BoolValue(1, 3), "value", 0
            yield vd.StrValue("a", 3), "value", "b"
            extended = vd.Str2Value("a", vd.UnitFormulaErrV(3, "f", "e", "v"))
            extended.ufe.unit = 3
            yield extended, "value", "b"
            yield vd.ColorValue("#fff", 3), "value", "#000"
            for name, variants in sorted(ENUM_CELLS.items()):
                if "3" in variants:
                    cell = make_enum_cell(name, 4)
                    cell.ufe.unit = 3
                    yield cell, "value", 5
            yield vd.UnitFormulaErr(3, "f", "e"), "f", "g"
            yield vd.UnitFormulaErrV(3, "f", "e", "v"), "v", "w"
        seen = 0
        for original, attr, other in cell_cases():
            seen += 1
            before = getattr(original, attr)
            copy = original.clone()
            self.assertIsNot(copy, original)
            self.assertFalse(copy == original)
            self.assertIs(type(copy), type(original))
            self.assertEqual(getattr(copy, attr), before)
            setattr(copy, attr, other)
            self.assertEqual(getattr(original, attr), before, type(original))
            record = copy if isinstance(copy, vd.UnitFormulaErr) else copy.ufe
            original_record = original if record is copy else original.ufe
            self.assertEqual(record.unit, 3, type(original))
            self.assertFalse(record == original_record, type(original))
            record.unit = 9
            self.assertEqual(original_record.unit, 3, type(original))
            if isinstance(original, vd.Str2Value):
                self.assertEqual(copy.ufev.v, "v")
                self.assertFalse(copy.ufev == original.ufev)
        self.assertEqual(seen, 20)


class EnumCells(DocTestCase):
    def test_every_enumeration_cell_has_the_common_shape_and_its_variants(self):
        self.assertEqual(len(ENUM_CELLS), 65)
        shape = vd.Shape()
        char, para = vd.Char(), vd.Para()
        three_d, text_block = shape.three_d_format, shape.text_block
        takers = {
            "Alignment": (new_object("Vextra.Diagram.Tab"), "alignment"),
            "ArrowSize": (shape.line, "end_arrow_size"),
            "BevelLightingType": (three_d, "bevel_lighting_type"),
            "BevelMaterialType": (three_d, "bevel_material_type"),
            "BevelType": (three_d, "bevel_bottom_type"), "Bullet": (para, "bullet"),
            "Case": (char, "case"), "CompoundType": (shape.line, "compound_type"),
            "ConType": (vd.Control(), "x_con"), "HorzAlign": (para, "horz_align"),
            "LocalizeFont": (char, "localize_font"), "Pos": (char, "pos"),
            "ResizeMode": (shape.x_form, "resize_mode"), "RotationType": (three_d, "rotation_type"),
            "ShapePlaceStyle": (shape.layout, "shape_place_style"),
            "ShapeShdwShow": (shape.fill, "shape_shdw_show"),
            "ShapeShdwType": (shape.fill, "shape_shdw_type"), "Style": (char, "style"),
            "TextDirection": (text_block, "text_direction"),
            "VerticalAlign": (text_block, "vertical_align"),
        }
        self.assertEqual(sorted(takers), sorted(n for n, v in ENUM_CELLS.items() if "1" in v))
        for name, variants in sorted(ENUM_CELLS.items()):
            # ConType alone has no paired enumeration (checked below); every other one must
            paired = Code if name == "ConType" else getattr(vd, name + "Value")
            member = list(paired)[-1]
            by_position = make_enum_cell(name, 2)
            by_keyword = make_enum_cell(name, value=3)
            from_member = make_enum_cell(name, member)
            self.assertEqual((by_position.value, by_keyword.value), (2, 3), name)
            self.assertIs(type(from_member.value), int, name)
            self.assertEqual(from_member.value, int(member), name)
            self.assertEqual(make_enum_cell(name, 2.9).value, 2, name)
            with self.assertRaises(TypeError) as cm:
                make_enum_cell(name, True)
            self.assertEqual(str(cm.exception), "can't build 'Int32' from 'bool'", name)
            by_position.value = member
            self.assertEqual((by_position.value, type(by_position.value)), (int(member), int), name)
            with self.assertRaises(TypeError):
                by_position.value = False
            self.assertIsNot(by_position.ufe, by_position.ufe, name)
            self.assertIs(type(by_position.ufe), vd.UnitFormulaErr, name)
            self.assertEqual(hasattr(by_position, "clone"), "3" in variants, name)
            self.assertEqual(hasattr(by_position, "is_themed"), "4" in variants, name)
            if "1" in variants:
                row, attr = takers[name]
                setattr(row, attr, by_position)
                self.assertTrue(getattr(row, attr) == by_position, name)
                with self.assertRaises(TypeError, msg=name):
                    setattr(row, attr, vd.Calendar(2))
            if "2" in variants:
                by_position.ufe = None
                self.assertIsNone(by_position.ufe, name)
            else:
                with self.assertRaises(AttributeError, msg=name):
                    by_position.ufe = None
        self.assertNotIn("ConTypeValue", dir(vd))

    def test_themed_flag_and_clone_arguments(self):
        arrow = vd.ArrowSize(vd.ArrowSizeValue(list(vd.ArrowSizeValue)[0]))
        with self.assertRaises(TypeError) as cm:
            arrow.is_themed = 1
        self.assertEqual(str(cm.exception), "can't build bool from 'int'")
        for flag in (True, False):
            arrow.is_themed = flag
            self.assertIs(arrow.is_themed, flag)
        with self.assertRaises(TypeError) as cm:
            vd.ConType(0).clone(1)
        self.assertIsInstance(cm.exception.args[0], str)


class FromTheDocument(DocTestCase):
    def test_document_property_cells(self):
        props = vd.Diagram().document_sheet.doc_props
        cases = [
            ("lock_preview", vd.BoolValue, vd.BOOL.TRUE),
            ("doc_lang_id", vd.IntValue, 1033),
            ("output_format", vd.OutputFormat, list(vd.OutputFormatValue)[-1]),
            ("preview_scope", vd.PreviewScope, list(vd.PreviewScopeValue)[-1]),
        ]
        for name, cls, code in cases:
            first, second = getattr(props, name), getattr(props, name)
            self.assertIs(type(first), cls, name)
            self.assertIsNot(first, second)
            self.assertTrue(first == second)
            first.value = code
            self.assertEqual(getattr(props, name).value, int(code), name)
            with self.assertRaises(AttributeError):
                setattr(props, name, first)
