import os
import sys
import unittest


class ImportTest(unittest.TestCase):
    def test_module_imports_from_the_build_tree(self):
        import vextra.diagram
        root = os.environ["VEXTRA_PY_ROOT"]
        self.assertTrue(vextra.diagram.__file__.startswith(root))
        self.assertIn("vextra.diagram", sys.modules)


if __name__ == "__main__":
    unittest.main()
