"""Upper-case names of enumeration members: one row per boundary case of the naming rule."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "codegen"))
from vxgen.naming import constant_name  # noqa: E402

MEMBERS = [
    # between words; capitals alone; before a closing run of capitals; last capital of a run
    ("AlignTextLeft", "ALIGN_TEXT_LEFT"), ("JPEG", "JPEG"), ("USA", "USA"),
    ("ShapeID", "SHAPE_ID"), ("MSEquation", "MS_EQUATION"), ("IBeam", "I_BEAM"),
    ("NoExternalDataUI", "NO_EXTERNAL_DATA_UI"), ("SizeNESW", "SIZE_NESW"), ("SizeNS", "SIZE_NS"),
    ("BeginXOrBeginYPoint", "BEGIN_X_OR_BEGIN_Y_POINT"), ("EndXCell", "END_X_CELL"),
    ("UnChecked", "UN_CHECKED"), ("HourGlass", "HOUR_GLASS"),
    # a single closing digit run stays attached
    ("LegacyFlat1", "LEGACY_FLAT1"), ("LegacyNormal4", "LEGACY_NORMAL4"), ("Style7", "STYLE7"),
    ("VariantStyle1", "VARIANT_STYLE1"), ("AllowDynamicGlue2002", "ALLOW_DYNAMIC_GLUE2002"),
    ("Pdf15", "PDF15"), ("Legal13", "LEGAL13"), ("Sha256", "SHA256"), ("Ccitt3", "CCITT3"),
    # a digit run before a capital, or closing a name with another run, is a word
    ("Excel97To2003", "EXCEL_97_TO_2003"), ("Ole10Native", "OLE_10_NATIVE"),
    ("IsometricOffAxis1Left", "ISOMETRIC_OFF_AXIS_1_LEFT"), ("Flip90Increments", "FLIP_90_INCREMENTS"),
    ("TightReflection4PtOffset", "TIGHT_REFLECTION_4_PT_OFFSET"),
    ("NoAllow2DShape", "NO_ALLOW_2D_SHAPE"), ("GluedShapesAll1D", "GLUED_SHAPES_ALL_1D"),
    # no boundary after digits before capitals that no lower-case letter follows
    ("Excel2003XML", "EXCEL_2003XML"),
    # no boundary before a digit after a capital, nor before a lower-case letter after a digit
    ("OLE2Named", "OLE2_NAMED"), ("COM10", "COM10"), ("PdfA1a", "PDF_A1A"),
    # a word begun in lower case is not split off
    ("Relatedlines", "RELATEDLINES"), ("Defaultleft", "DEFAULTLEFT"), ("DefaultUp", "DEFAULT_UP"),
    # underscores stay; names stand as written; Python words are ordinary names
    ("RC4_40", "RC4_40"), ("RC4_128", "RC4_128"), ("C_D", "C_D"),
    ("LatinAmeric", "LATIN_AMERIC"), ("ArabicHijiri", "ARABIC_HIJIRI"), ("VietNam", "VIET_NAM"),
    ("None", "NONE"), ("False", "FALSE"), ("True", "TRUE"),
]


class EnumerationMemberNames(unittest.TestCase):
    def test_examples(self):
        for managed, py in MEMBERS:
            with self.subTest(managed=managed):
                self.assertEqual(constant_name(managed), py)


if __name__ == "__main__":
    unittest.main()
