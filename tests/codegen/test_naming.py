import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "codegen"))
from vxgen.naming import python_name, constant_name  # noqa: E402

LOWER = [
    ("SolutionXMLs", "solution_xm_ls"), ("DocLangID", "doc_lang_id"), ("RibbonX", "ribbon_x"),
    ("UserCustomUI", "user_custom_ui"), ("XForm1D", "x_form_1d"), ("Data1", "data1"),
    ("ConnectionABCDs", "connection_abc_ds"), ("ADOData", "ado_data"), ("Buildnum", "buildnum"),
    ("IsExist", "is_exist"), ("Name_U", "name_u"), ("NURBSTo", "nurbs_to"),
]
UPPER = [
    ("AssemblyVersion", "ASSEMBLY_VERSION"), ("Excel97To2003", "EXCEL_97_TO_2003"),
    ("OLE2Named", "OLE2_NAMED"), ("False", "FALSE"), ("LegacyFlat1", "LEGACY_FLAT1"),
]


class NamingRule(unittest.TestCase):
    def test_members_and_keywords(self):
        for managed, py in LOWER:
            self.assertEqual(python_name(managed), py, managed)

    def test_constants_and_enumeration_members(self):
        for managed, py in UPPER:
            self.assertEqual(constant_name(managed), py, managed)


if __name__ == "__main__":
    unittest.main()
