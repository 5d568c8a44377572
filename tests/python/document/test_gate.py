"""A type whose managed binding failed refuses instances and static members, alone or through its
base; the rest of the module keeps working. Binding state is per process: each case runs in a
fresh interpreter with one member or class withheld."""
import json
import unittest

from support import COLLECTION, DIAGRAM, run_child

CONNECTIONS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_DataConn_FBC60F2A"

PROBE = r"""
import json, vextra.diagram as vd
out = {}
def attempt(name, fn):
    try:
        fn()
    except TypeError as e:
        cause = e.__cause__
        out[name] = [str(e), str(cause) if cause else None]
        return
    except RuntimeError:
        pass   # a managed answer: the call got through
    out[name] = "ok"
attempt("diagram", vd.Diagram)
attempt("connections", lambda: vd.Diagram().data_connections)
attempt("connection", vd.DataConnection)
attempt("product", lambda: vd.BuildVersionInfo.PRODUCT)
attempt("export", lambda: vd.Diagram.export(None, None))
print(json.dumps(out))
"""


def probe(withhold):
    code, out = run_child(PROBE, {"VEXTRA_STANDIN_WITHHOLD": withhold})
    if code != 0:
        raise AssertionError(out)
    return json.loads(out.strip().splitlines()[-1])


class Gate(unittest.TestCase):
    def test_a_withheld_member_of_the_type(self):
        r = probe(DIAGRAM + "::call_002_Save")
        for name in ("diagram", "export"):
            text, cause = r[name]
            self.assertIn("call_002_Save", text)
            self.assertIn(DIAGRAM, text)
            self.assertIsNone(cause)
        self.assertEqual((r["connection"], r["product"]), ("ok", "ok"))

    def test_a_withheld_member_of_a_result_type(self):
        # The document works; the collection it hands out is refused by the collection's own gate.
        r = probe(CONNECTIONS + "::call_000_GetDataConnection")
        text, cause = r["connections"]
        self.assertIn("call_000_GetDataConnection", text)
        self.assertIn(CONNECTIONS, text)
        self.assertIsNone(cause)
        self.assertEqual((r["diagram"], r["connection"], r["export"], r["product"]), ("ok",) * 4)

    def test_a_withheld_base_refuses_the_derived_types(self):
        r = probe(COLLECTION)
        text, cause = r["connections"]
        self.assertEqual(text, "one or more refereced type is not initialized")
        self.assertIn(COLLECTION, cause)
        self.assertEqual((r["diagram"], r["connection"], r["product"]), ("ok", "ok", "ok"))

    def test_a_withheld_static_getter(self):
        r = probe("WrpNs_Vextra.WrpNs_Diagram.WrpCs_BuildVer_51ABC014::getsa_Product")
        self.assertIn("getsa_Product", r["product"][0])
        self.assertEqual(r["diagram"], "ok")
