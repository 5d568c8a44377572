"""Usability gates of the adapter types when a managed adapter class could not be bound. Binding
state is per process: each scenario runs in a child interpreter with members withheld."""
import json
import unittest

from support import run_child

CHILD = r"""
import json
import support
from support import host, interop, generic, LIST, STRINGS, QUEUE

def outcome(fn):
    base = support.live_handles()
    try:
        fn()
        result = None
    except Exception as e:
        cause = e.__cause__
        result = [type(e).__name__, str(e), cause and [type(cause).__name__, str(cause)],
                  e.__context__ is cause]
    return result, support.live_handles() - base

results = {}
for name, fn in {
    "IListWrapper()": lambda: interop._IListWrapper(),
    "ColBaseWrapper()": lambda: interop._ColBaseWrapper(),
    "list result": lambda: host.make(LIST, [1]),
    "collection result": lambda: host.make(QUEUE, [1], 0, interop._IColWrapper),
    "string array result": lambda: host.make(STRINGS, ["a"], 0, generic._ArrayWrapper_CBE911FC),
    "string enumerator": lambda: generic._IterWrapper_CBE911FC(),
    "stream result": lambda: host.memory_stream(b""),
    "array argument": lambda: host.convert("array", host.make(LIST, [])),
}.items():
    results[name] = outcome(fn)
for check in ("ilist", "icollection", "colbase", "array", "array_CBE911FC", "iterable_CBE911FC", "stream"):
    results["check " + check] = host.is_not_valid(check)
print(json.dumps(results))
"""


def text(cls, member):
    return ("While initializing the host for the '%s (Assembly=WrpInterop.Vextra.Diagram)' type, an error "
            "occurred - Method '%s' not found" % (cls, member))


def scenario(withhold):
    code, out = run_child(CHILD, {"VEXTRA_STANDIN_WITHHOLD": withhold})
    assert code == 0, out
    return json.loads(out.strip().splitlines()[-1])


NOT_INITIALIZED = "one or more refereced type is not initialized"
NO_CONSTRUCTOR = ["TypeError", "type has no available constructor", None, True]


class Gates(unittest.TestCase):
    def assertRefused(self, result, binding, chained):
        (error, leaked) = result
        self.assertEqual(leaked, 0)
        self.assertEqual(error[0], "TypeError")
        if chained:
            self.assertEqual(error[1], NOT_INITIALIZED)
            self.assertEqual(error[2][0], "TypeError")
            self.assertTrue(error[2][1].startswith(binding), error)
            self.assertTrue(error[3])
        else:
            self.assertTrue(error[1].startswith(binding), error)
            self.assertIsNone(error[2])

    def test_all_bound(self):
        r = scenario("")
        self.assertEqual(r["IListWrapper()"], [NO_CONSTRUCTOR, 0])
        self.assertEqual(r["list result"], [None, 0])
        self.assertEqual([r["check " + c] for c in ("ilist", "colbase", "array_CBE911FC", "stream")], [None] * 4)

    def test_own_class_unbound(self):
        r = scenario("Vextra.BindKit.Interop.SiApiCntList::SqGetItem")
        binding = text("Vextra.BindKit.Interop.SiApiCntList", "SqGetItem")
        self.assertRefused(r["IListWrapper()"], binding, chained=False)
        # Managed code wrapping its list meets the same gate; the handle is released.
        self.assertRefused(r["list result"], binding, chained=False)
        self.assertRefused(r["ColBaseWrapper()"], binding, chained=True)
        self.assertTrue(r["check ilist"].startswith(binding))
        self.assertTrue(r["check colbase"].startswith(binding))
        self.assertEqual(r["collection result"], [None, 0])

    def test_dependency_unbound(self):
        r = scenario("Vextra.BindKit.Interop.SiApiCntCollection=-2147024894")
        binding = "While initializing the host for the 'Vextra.BindKit.Interop.SiApiCntCollection"
        self.assertRefused(r["IListWrapper()"], binding, chained=True)
        self.assertRefused(r["collection result"], binding, chained=False)
        self.assertIsNone(r["check ilist"])   # its own class only
        self.assertTrue(r["check icollection"].startswith(binding))
        self.assertTrue(r["check colbase"].startswith(binding))

    def test_first_failing_dependency_wins(self):
        r = scenario("Vextra.BindKit.Interop.SiApiCntList::Add;Vextra.BindKit.Interop.SiApiEnumerable::GetEnumerator")
        self.assertRefused(r["ColBaseWrapper()"], text("Vextra.BindKit.Interop.SiApiCntList", "Add"), chained=True)
        r = scenario("Vextra.BindKit.Interop.SiApiCollectionBase::IsAssignableTo;"
                     "Vextra.BindKit.Interop.SiApiCntList::Add")
        self.assertRefused(r["ColBaseWrapper()"], text("Vextra.BindKit.Interop.SiApiCollectionBase", "IsAssignableTo"),
                           chained=False)

    def test_generic_types(self):
        r = scenario("Vextra.BindKit.Generic.SiApiEnumerable_CBE911FC::GetEnumerator")
        binding = text("Vextra.BindKit.Generic.SiApiEnumerable_CBE911FC", "GetEnumerator")
        self.assertRefused(r["string array result"], binding, chained=True)
        self.assertTrue(r["check array_CBE911FC"].startswith(binding))
        self.assertTrue(r["check iterable_CBE911FC"].startswith(binding))
        r = scenario("Vextra.BindKit.Interop.SiApiArray::SqLength")
        self.assertRefused(r["string array result"], text("Vextra.BindKit.Interop.SiApiArray", "SqLength"),
                           chained=True)
        r = scenario("Vextra.BindKit.Interop.SiApiDisposable::IsAssignableTo")
        self.assertRefused(r["string enumerator"], text("Vextra.BindKit.Interop.SiApiDisposable", "IsAssignableTo"),
                           chained=True)

    def test_unbound_member_is_never_called(self):
        # Binding stops before IsAssignableTo: the converter reports the binding text instead.
        r = scenario("Vextra.BindKit.Interop.SiApiArray::CountOf")
        self.assertRefused(r["array argument"], text("Vextra.BindKit.Interop.SiApiArray", "CountOf"), chained=False)

    def test_stream_binding(self):
        r = scenario("Vextra.BindKit.Interop.SiApiStream::Seek")
        self.assertRefused(r["stream result"], text("Vextra.BindKit.Interop.SiApiStream", "Seek"), chained=False)
        self.assertTrue(r["check stream"].startswith(text("Vextra.BindKit.Interop.SiApiStream", "Seek")))


if __name__ == "__main__":
    unittest.main()
