"""An enumeration whose getter cannot be bound, or whose getter throws, fails the creation of
its class and with it the import; each case in a fresh process."""
import unittest

from support import ENUMS, ROOT, run_python

MEMBER_NOT_FOUND = -2146233069  # the stand-in's status for a withheld member
BINDING = ("While initializing the host for the '%s (Assembly=WrpInterop.Vextra.Diagram)' type, "
           "an error occurred - Method '%s' not found (error=%d)")
FINAL = "One or more errors occurred while loading the module 'vextra.diagram' (-1006)"
CREATE = "Type initialization internal error (-1013) <%s>"

# Imports vextra.diagram `attempts` times in one process; prints each attempt's error chain
# (outermost first) and the bindings the host has asked the stand-in for so far.
CHILD = r"""
import ctypes, json, os
attempts, root = %r
runtime = os.path.join(root, "vextra", "runtime", "netcore3.1", "libvextra.embed.rtshim.so")
out = []
for _ in range(attempts):
    try:
        import vextra.diagram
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


def attempt(env, attempts=1):
    return run_python(CHILD % ((attempts, ROOT),), env)


def outer(e):
    return [["ImportError", FINAL, True], ["ImportError", CREATE % e.dotted, True]]


class UnbindableEnumeration(unittest.TestCase):
    def test_chain_names_the_first_member_that_cannot_be_bound(self):
        # The last member of the root's largest class, the first of a submodule's.
        for dotted, member in (("vextra.diagram.CountryCode", "Iran"),
                               ("vextra.diagram.saving.PdfCompliance", "Pdf15")):
            e = enumeration(dotted)
            binding = "getsa_" + member
            with self.subTest(enumeration=dotted):
                first, again = attempt({"VEXTRA_STANDIN_WITHHOLD": "%s::%s" % (
                    e.managed_class, binding)}, attempts=2)
                self.assertEqual(first["chain"], outer(e) + [
                    ["ImportError", "enum type '%s' is not initialized" % dotted, True],
                    ["TypeError", BINDING % (e.managed_class, binding, MEMBER_NOT_FOUND), True],
                ])
                # A second attempt reports the same failure without binding again.
                self.assertEqual(again["chain"], first["chain"])
                self.assertEqual(again["binds"], first["binds"])


class ThrowingGetter(unittest.TestCase):
    def test_creation_fails_with_the_managed_error(self):
        e = enumeration("vextra.diagram.CountryCode")
        result, = attempt({"VEXTRA_STANDIN_THROW": "%s::getsa_Japan=no country today" %
                                                   e.managed_class})
        chain = result["chain"]
        self.assertIsNotNone(chain, "the class was made from a failed read")
        self.assertEqual(chain[:-1], outer(e))
        kind, text, _ = chain[-1]
        self.assertEqual(kind, "RuntimeError")
        self.assertIn("no country today", text)


if __name__ == "__main__":
    unittest.main()
