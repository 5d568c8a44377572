import unittest

import siblings_support as s


class VersionAttributesTest(unittest.TestCase):
    def test_each_module_exposes_versions_laid_out_for_dependants(self):
        import importlib
        for name in s.MODULES:
            with self.subTest(module=name):
                module = importlib.import_module(name)
                version = module.VERSION
                threshold = module._BACKWARD_COMPATIBILITY_THRESHOLD
                self.assertEqual(type(version).__name__, "_ModuleVersionType")
                self.assertEqual(type(version).__module__, name)
                self.assertIs(type(version), type(threshold))
                for obj in (version, threshold):
                    numbers = (obj.major, obj.minor, obj.patch, obj.sub)
                    self.assertEqual(s.version_numbers(obj), numbers)
                    self.assertEqual(str(obj), "%d.%d.%d.%d" % numbers)
                    self.assertEqual(obj.view, str(obj))
                self.assertEqual(s.verdict(name), "accepted")
                with self.assertRaises(TypeError):
                    type(version)()
                with self.assertRaises(AttributeError):
                    version.major = 1


# Each case runs in a new interpreter, since switches are read once, at import.
class EnvironmentSwitchTest(unittest.TestCase):
    def verdicts(self, switches):
        r = s.run_child(switches, "import siblings_support as s\n"
                                  "for m in s.MODULES: print(m, '|', s.verdict(m))")
        self.assertEqual(r.returncode, 0, r.stderr)
        return dict(line.split(" | ", 1) for line in r.stdout.splitlines())

    def test_version_switches_are_seen_by_the_version_protocol(self):
        cases = [
            # switch suffix, value, expected verdict
            ("VERSION", "21.0.0.0", "version 21.0.0.0 too low"),
            ("VERSION", "22.6.0.99", "version 22.6.0.99 too low"),
            ("VERSION", "22.6.1.0", "accepted"),
            ("THRESHOLD", "22.6.1.0", "accepted"),
            ("THRESHOLD", "22.6.1.1", "threshold 22.6.1.1 too high"),
            ("NO_ATTR", "VERSION", "no VERSION"),
            ("NO_ATTR", "_BACKWARD_COMPATIBILITY_THRESHOLD", "no threshold"),
            ("IMPORT_FAIL", "0", "accepted"),
        ]
        for word in ("RASTERKIT", "OBJTRACK", "BYTEPIPE"):
            for suffix, value, expected in cases:
                with self.subTest(word=word, switch=suffix, value=value):
                    got = self.verdicts({"VEXTRA_STANDIN_%s_%s" % (word, suffix): value})
                    module = "vextra." + word.lower()
                    self.assertEqual(got.pop(module), expected)
                    # a switch touches only its own module
                    self.assertEqual(set(got.values()), {"accepted"})

    def test_refused_or_malformed_switches_fail_the_import(self):
        cases = [
            ("VEXTRA_STANDIN_OBJTRACK_IMPORT_FAIL", "1", "vextra.objtrack", "refuses to import"),
            ("VEXTRA_STANDIN_BYTEPIPE_IMPORT_FAIL", "yes", "vextra.bytepipe", "refuses to import"),
            ("VEXTRA_STANDIN_RASTERKIT_VERSION", "22.6", "vextra.rasterkit", "not a version"),
            ("VEXTRA_STANDIN_RASTERKIT_THRESHOLD", "22.6.x.0", "vextra.rasterkit",
             "not a version"),
            ("VEXTRA_STANDIN_OBJTRACK_VERSION", "99999999999.0.0.0", "vextra.objtrack",
             "not a version"),
            ("VEXTRA_STANDIN_RASTERKIT_NO_CAPSULE", "Colour", "vextra.rasterkit",
             "'Colour', which is not one of its entries"),
        ]
        for variable, value, module, text in cases:
            with self.subTest(variable=variable, value=value):
                verdict = self.verdicts({variable: value})[module]
                self.assertTrue(verdict.startswith("import failed: "), verdict)
                self.assertIn(text, verdict)
                self.assertIn(variable, verdict)

    def test_withheld_capsules_cannot_be_imported_and_the_others_still_can(self):
        code = ("import vextra.rasterkit, siblings_support as s\n"
                "for name in s.CAPSULES:\n"
                "    try:\n"
                "        print(name, bool(s.capsule_pointer(name)))\n"
                "    except AttributeError:\n"
                "        print(name, 'missing')\n")
        for withheld in ("Color", "PrinterSettings", "PointF,RectangleF"):
            with self.subTest(withheld=withheld):
                r = s.run_child({"VEXTRA_STANDIN_RASTERKIT_NO_CAPSULE": withheld}, code)
                self.assertEqual(r.returncode, 0, r.stderr)
                got = dict(line.split() for line in r.stdout.splitlines())
                expected = {name: "missing" if name.rsplit("_", 1)[1] in withheld.split(",")
                            else "True" for name in s.CAPSULES}
                self.assertEqual(got, expected)


if __name__ == "__main__":
    unittest.main()
