"""Each failing start-up step ends the import with its own code, chained to its cause."""
import unittest

from .support import DEPENDENCY, FINAL, run_probe

LOWER = ("Unable to import module dependencies. Cannot import the %s module. The %s module found "
         "has a version ('22.6.0.0') that is lower than the referenced version of that module "
         "('22.6.1.0').")


class StartupFailureTest(unittest.TestCase):
    def assert_chain(self, result, code, inner):
        """The final error first, then the step's own errors in `inner`, outermost first."""
        self.assertFalse(result["ok"])
        chain = result["chain"]
        self.assertEqual(chain[0]["type"], "ImportError")
        self.assertEqual(chain[0]["text"], FINAL % code)
        texts = [link["text"] for link in chain[1:]]
        self.assertEqual(texts[:len(inner)], inner, chain)
        # The final error keeps the step's error as both cause and context.
        self.assertTrue(chain[0]["cause_is_context"])

    def test_rasterkit_missing_stops_before_objtrack_and_host(self):
        result, = run_probe(block=["vextra.rasterkit"])
        self.assert_chain(result, -1009, [DEPENDENCY % "vextra.rasterkit"])
        self.assertEqual(result["chain"][2]["type"], "ModuleNotFoundError")
        self.assertFalse(result["objtrack_imported"])
        self.assertFalse(result["host_loaded"])

    def test_missing_capsule_is_named_in_full(self):
        for entry, name in (("PointF", "vextra.rasterkit._C_APITV1_PointF"),
                            ("Color", "vextra.rasterkit._C_APITV1_Color"),
                            ("PrinterSettings", "vextra.rasterkit.printing._C_APIT_PrinterSettings"),
                            ("RectangleF", "vextra.rasterkit._C_APITV1_RectangleF")):
            with self.subTest(capsule=entry):
                result, = run_probe({"VEXTRA_STANDIN_RASTERKIT_NO_CAPSULE": entry})
                self.assert_chain(result, -1009, ["can't import capsule '%s'" % name])
                self.assertFalse(result["objtrack_imported"])

    def test_capsules_before_the_missing_one_are_taken(self):
        result, = run_probe({"VEXTRA_STANDIN_RASTERKIT_NO_CAPSULE": "Color"})
        taken = {name for name, value in result["converters"].items() if value}
        self.assertEqual(taken, {"wrpPyl_convcaps_py_to_clr_EDE1485C_PointF",
                                 "wrpPyl_convcaps_clr_to_py_EDE1485C_PointF"})

    def test_objtrack_missing_stops_before_host(self):
        result, = run_probe(block=["vextra.objtrack"])
        self.assert_chain(result, -1008, [DEPENDENCY % "vextra.objtrack"])
        self.assertFalse(result["host_loaded"])

    def test_sibling_below_reference_version_is_refused(self):
        for word, module, code in (("RASTERKIT", "vextra.rasterkit", -1009),
                                   ("OBJTRACK", "vextra.objtrack", -1008)):
            with self.subTest(module=module):
                result, = run_probe({"VEXTRA_STANDIN_%s_VERSION" % word: "22.6.0.0"})
                self.assert_chain(result, code, [LOWER % (module, module)])
                self.assertFalse(result["host_loaded"])

    def test_host_start_failure(self):
        result, = run_probe({"VEXTRA_STANDIN_INITIALIZE_STATUS": "0x80004005"})
        self.assert_chain(result, -1007, [])
        self.assertGreater(len(result["chain"]), 1, "the host's own error is chained")

    def test_enumeration_whose_members_cannot_be_bound(self):
        binding = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_AlignNam_9259BBCC"
        result, = run_probe({"VEXTRA_STANDIN_WITHHOLD": binding})
        self.assert_chain(result, -1006, [
            "Type initialization internal error (-1013) <vextra.diagram.AlignNameValue>",
            "enum type 'vextra.diagram.AlignNameValue' is not initialized"])
        self.assertEqual(result["chain"][3]["type"], "TypeError")
        self.assertIn(binding, result["chain"][3]["text"])


class RetryAfterFailureTest(unittest.TestCase):
    def test_retry_succeeds_once_the_cause_is_gone(self):
        for blocked, code in (("vextra.rasterkit", -1009), ("vextra.objtrack", -1008)):
            with self.subTest(blocked=blocked):
                first, second = run_probe(block=[blocked], attempts=2, unblock=True)
                self.assertEqual(first["chain"][0]["text"], FINAL % code)
                self.assertTrue(second["ok"], second["chain"])
                self.assertTrue(second["host_loaded"])

    def test_retry_of_a_failed_host_start_fails_again_cleanly(self):
        first, second = run_probe({"VEXTRA_STANDIN_INITIALIZE_STATUS": "0x80004005"}, attempts=2)
        self.assertEqual(first["chain"][0]["text"], FINAL % -1007)
        self.assertEqual(second["chain"][0]["text"], FINAL % -1007)


if __name__ == "__main__":
    unittest.main()
