"""An enumeration whose getter cannot be bound, or whose getter throws, fails the creation of
its class and with it the import; each case in a fresh process."""
import unittest

from support import ENUMS, MODULE_LINKED, ROOT, VERSION, run_python

MEMBER_NOT_FOUND = -2146233069  # the stand-in's status for a withheld member
BINDING = ("While initializing the host for the '%s (Assembly=WrpInterop.Vextra.Diagram)' type, "
           "an error occurred - Method '%s' not found (error=%d)")
FINAL = "One or more errors occurred while loading the module 'vextra.diagram' (-1006)"
CREATE = "Type initialization internal error (-1013) <%s>"

# Makes the enumeration's class `attempts` times in one process, through the import of
# vextra.diagram or, before the module links the enumerations, through the probe; prints each
# attempt's error chain (outermost first) and the bindings the host asked the stand-in for.
CHILD = r"""
import ctypes, json, os, sys
attempts, linked, dotted, cname = %r
runtime = os.path.join(%r, "vextra", "runtime", "netcore3.1", "libvextra.embed.rtshim.so")
if not linked:
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(%r)), "tests", "py", %r))
    import vextra, _vextra_enum_probe as probe
    probe.start()
out = []
for _ in range(attempts):
    try:
        if linked:
            import vextra.diagram
        else:
            probe.create("wrpPy_eypi_" + cname)
        chain = None
    except BaseException as exc:
        chain = []
        while exc is not None:
            chain.append([type(exc).__name__, str(exc), exc.__cause__ is exc.__context__])
            exc = exc.__cause__
    shim = ctypes.CDLL(runtime, mode=os.RTLD_NOLOAD)
    out.append({"chain": chain, "binds": shim.vextra_standin_call_count(b"rt_shim_create_delegate")})
print(json.dumps(out))
"""


def enumeration(dotted):
    return next(e for e in ENUMS if e.dotted == dotted)


def attempt(e, env, attempts=1):
    code = CHILD % ((attempts, MODULE_LINKED, e.dotted, e.cname), ROOT, ROOT, VERSION)
    return run_python(code, env)


def expected(e, inner):
    """The creator's own errors, under the start-up's two when the import makes the class."""
    outer = [["ImportError", FINAL, True], ["ImportError", CREATE % e.dotted, True]]
    return (outer if MODULE_LINKED else []) + inner


class UnbindableEnumeration(unittest.TestCase):
    def test_chain_names_the_first_member_that_cannot_be_bound(self):
        # The last member of the root's largest class, the first of a submodule's.
        for dotted, member in (("vextra.diagram.CountryCode", "Iran"),
                               ("vextra.diagram.saving.PdfCompliance", "Pdf15")):
            e = enumeration(dotted)
            binding = "getsa_" + member
            with self.subTest(enumeration=dotted):
                first, again = attempt(e, {"VEXTRA_STANDIN_WITHHOLD": "%s::%s" % (
                    e.managed_class, binding)}, attempts=2)
                self.assertEqual(first["chain"], expected(e, [
                    ["ImportError", "enum type '%s' is not initialized" % dotted, True],
                    ["TypeError", BINDING % (e.managed_class, binding, MEMBER_NOT_FOUND), True],
                ]))
                # A second attempt reports the same failure without binding again.
                self.assertEqual(again["chain"], first["chain"])
                self.assertEqual(again["binds"], first["binds"])


class ThrowingGetter(unittest.TestCase):
    def test_creation_fails_with_the_managed_error(self):
        e = enumeration("vextra.diagram.CountryCode")
        result, = attempt(e, {"VEXTRA_STANDIN_THROW": "%s::getsa_Japan=no country today" %
                                                      e.managed_class})
        chain = result["chain"]
        self.assertIsNotNone(chain, "the class was made from a failed read")
        self.assertEqual(chain[:-1], expected(e, []))
        kind, text, _ = chain[-1]
        self.assertEqual(kind, "RuntimeError")
        self.assertIn("no country today", text)


if __name__ == "__main__":
    unittest.main()
