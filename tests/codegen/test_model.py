"""The reader refuses transcription mistakes and derives the binding lists."""
import os
import shutil
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
sys.path.insert(0, os.path.join(ROOT, "codegen"))
from vxgen.model import read_api  # noqa: E402

BASE = """\
class Collection hash E5226ADC binding WrpCs_Collecti_E53CF92E
    iterable
    bool IsExist(index: int32)
    void Clear()
    int32 Count { get; }
class Page hash D8331838 binding WrpCs_Page_D86D7C46
    convert from
enum PropType hash 11111111 binding WrpCs_PropType_22222222 members 2
    String Bool
"""


def read(text):
    d = tempfile.mkdtemp()
    try:
        os.mkdir(os.path.join(d, "document"))
        with open(os.path.join(d, "document", "t.api"), "w") as f:
            f.write(BASE + textwrap.dedent(text))
        api, _ = read_api(d)
        return api
    finally:
        shutil.rmtree(d)


def _params(n):
    return ", ".join("p%d: str" % i for i in range(n))


def decl(api, name):
    return next(t for t in api.types if t.name == name)


class Reader(unittest.TestCase):
    def test_bindings_are_derived_in_order(self):
        api = read("""\
        class PageCollection : Collection hash 2683AB0F binding WrpCs_PageColl_26DDC3A8
            disposable
            convert from
            ctor()
            ctor(n: int32)
            static void Export(a: str, b: stream)
            bool IsExist(name: str)
            PropType Kind { get; set; }
            static str DefaultName { get; set; }
            const str Product
            Page this[int32] { get; set; }
        """)
        self.assertEqual(api.errors, [])
        t = decl(api, "PageCollection")
        self.assertEqual(t.bindings, [
            "ctor_000_PageCollection", "ctor_001_PageCollection", "call_000_Export",
            "call_000_IsExist", "get_Kind", "set_Kind", "getsa_DefaultName", "setsa_DefaultName",
            "getsa_Product", "btp_SqGetItem", "btp_SqSetItem", "btp_IsAssignableTo"])
        self.assertEqual(t.interfaces, ["iterable", "disposable"])
        m = t.methods[1]
        self.assertEqual((m.py, m.base_attempt[0].name), ("is_exist", "Collection"))
        self.assertEqual(decl(api, "Collection").htgn_methods[0].name, "IsExist")
        self.assertEqual([p.py for p in t.props], ["kind", "default_name", "PRODUCT"])

    def test_mistakes_fail(self):
        cases = [
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    bindings 2\n    ctor()\n",
             "derives 1 bindings"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    bindings = ctor_000_A get_X\n"
             "    ctor()\n", "the check data says"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    Nope X { get; }\n",
             "unknown type 'Nope'"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    void F(x: A)\n",
             "not declared 'convert from'"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    void F()\n    int32 G()\n"
             "    void F(x: int32)\n", "not consecutive"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    void Fa()\n    int32 FA { get; }\n",
             "Python name 'fa'"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    void F(x: int32, x: str)\n",
             "keyword 'x' repeated"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    void F(lambda: int32)\n",
             "Python keyword"),
            ("class A hash 1234ABCD binding WrpCs_Ab_99999999\n", "first eight characters"),
            ("class A hash 1234ABCD binding WrpCs_A_1234ABCD\n", "equals its hash"),
            ("class A hash E5226ADC binding WrpCs_A_99999999\n", "hash E5226ADC also used"),
            ("class Page hash 1234ABCD binding WrpCs_Page_99999999\n", "declared twice"),
            ("enum E hash 1234ABCD binding WrpCs_E_99999999 members 3\n    A B\n", "2 members"),
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n    Page this[int32] { get; }\n",
             "does not derive from Collection"),
            ("class A : Nope hash 1234ABCD binding WrpCs_A_99999999\n", "unknown base"),
            ("interface IA hash 1234ABCD binding WrpCs_IA_99999999\n    child\n", "only a class"),
            # a group keeps one misfit per attempt: 33 attempts do not fit
            ("class A hash 1234ABCD binding WrpCs_A_99999999\n" +
             "".join("    ctor(%s)\n" % _params(i + 1) for i in range(33)),
             "too many constructors"),
            ("class A : Collection hash 1234ABCD binding WrpCs_A_99999999\n" +
             "".join("    bool IsExist(%s)\n" % _params(i + 1) for i in range(32)),
             "with the base attempt"),
        ]
        for text, msg in cases:
            api = read(text)
            self.assertTrue(any(msg in e for e in api.errors), (text, api.errors))

    def test_a_redeclared_signature_hides_the_base_method(self):
        # (base overloads, derived overloads, base attempt expected)
        cases = [
            (["IsExist(index: int32)"], ["IsExist(name: str)"], True),
            (["IsExist(index: int32)"], ["IsExist(index: int32)"], False),
            (["IsExist(index: int32)"], ["IsExist(name: str)", "IsExist(index: int32)"], False),
            (["Clone()"], ["Clone()"], False),
            (["Clone()"], ["Clone(deep: bool)"], True),
            (["Clone()", "Clone(deep: bool)"], ["Clone(deep: bool)", "Clone()"], False),
        ]
        for base, derived, attempt in cases:
            api = read("class B hash 1234ABCD binding WrpCs_B_99999999\n" +
                       "".join("    bool %s\n" % o for o in base) +
                       "class D : B hash 4321ABCD binding WrpCs_D_99999999\n" +
                       "".join("    bool %s\n" % o for o in derived))
            self.assertEqual(api.errors, [], (base, derived))
            m = decl(api, "D").methods[0]
            self.assertEqual(m.base_attempt is not None, attempt, (base, derived))
            self.assertEqual(bool(decl(api, "B").htgn_methods), attempt, (base, derived))
            self.assertEqual(decl(api, "D").bindings,
                             ["call_%03d_%s" % (i, m.name) for i in range(len(derived))])
        # a base with several overloads that the derived type does not all redeclare
        api = read("class B hash 1234ABCD binding WrpCs_B_99999999\n    bool F()\n"
                   "    bool F(x: int32)\nclass D : B hash 4321ABCD binding WrpCs_D_99999999\n"
                   "    bool F(x: str)\n")
        self.assertTrue(any("needs a base method with one overload" in e for e in api.errors))

    def test_object_properties_are_read_only(self):
        api = read("class A hash 1234ABCD binding WrpCs_A_99999999\n    object Data { get; }\n")
        self.assertEqual((api.errors, decl(api, "A").bindings), ([], ["get_Data"]))
        api = read("class A hash 1234ABCD binding WrpCs_A_99999999\n    object Data { get; set; }\n")
        self.assertTrue(any("writable property of type object" in e for e in api.errors), api.errors)
        api = read("class A hash 1234ABCD binding WrpCs_A_99999999\n    void Data { get; }\n")
        self.assertTrue(any("property of type void" in e for e in api.errors), api.errors)

    def test_the_description_of_the_repository_reads(self):
        api, files = read_api(os.path.join(ROOT, "api"))
        self.assertEqual(api.errors, [])
        self.assertEqual((len(api.types), len(api.enums)), (296, 151))
        self.assertEqual(len([t for t in api.types if t.module is None]), 255)


class StandinDefaults(unittest.TestCase):
    def test_one_default_per_binding_and_bases_first(self):
        import re
        from vxgen import standin
        api = read("""\
        class PageCollection : Collection hash 2683AB0F binding WrpCs_PageColl_26DDC3A8
            convert from
            ctor()
            Page this[int32] { get; set; }
        """)
        self.assertEqual(api.errors, [])
        files = standin.files(api)
        rows = re.findall(r'\{"(WrpNs[^"]+)", "(\w+)", VEXTRA_STANDIN_GUARDED', files["standin/document.cpp"])
        expected = [(t.managed_class, b) for t in api.types for b in t.bindings]
        expected += [(e.managed_class, b) for e in api.enums for b in e.bindings]
        self.assertEqual(sorted(rows), sorted(expected))
        order = re.findall(r'\{"(Vextra\.Diagram\.\w+)", ', files[standin.TYPES])
        self.assertLess(order.index("Vextra.Diagram.Collection"), order.index("Vextra.Diagram.PageCollection"))

    def test_each_default_calls_the_behaviour_its_member_needs(self):
        import re
        from vxgen import standin
        api = read("""\
        class Cell hash 1234ABCD binding WrpCs_Cell_99999999
            child
            convert from
        class Rows : Collection hash 2345ABCD binding WrpCs_Rows_99999999
            int32 Add(row: Page)
            int32 Add(x: float64, y: float64)
            void Remove(row: Page)
            void Remove(index: int32)
            Page this[int32] { get; }
        class A hash 3456ABCD binding WrpCs_A_99999999
            convert from
            ctor(value: float64, unit: int32, names: str[])
            ctor(msg: str, unit: str)
            object Clone()
            A Copy()
            int64 Sum(values: float64[], scale: float64)
            str[] Titles()
            float64 Value { get; set; }
            int32 Unit { get; set; }
            str[] Names { get; set; }
            arraylist Pages { get; set; }
            Cell Cell { get; set; }
            Page Page { get; set; }
        class B : A hash 4567ABCD binding WrpCs_B_99999999
            A Clone()
        """)
        self.assertEqual(api.errors, [])
        src = standin.files(api)["standin/document.cpp"]
        cases = [
            ("ctor_000_A", 'Args g(a%d); g.real(p0).num(p1); if (!g.items(p2, kStringElement)) return {}; '
                           'auto o = made(a%d); return handle_if(o, o && put_num(*o, "Value", p0) && '
                           'put_num(*o, "Unit", p1) && put_copy(*o, "Names", g.copy(0)));'),
            ("ctor_001_A", 'Args g(a%d); g.text(p0).text(p1); return construct(a%d);'),
            ("call_000_Clone", "return clone_py(a%d, p0);"),
            ("call_000_Copy", "return call_obj(a%d, p0, c_3456ABCD);"),
            ("call_000_Sum", "Args g(a%d); if (!g.items(p1, kDoubleElement)) return {}; g.real(p2); call(a%d, p0); return 0;"),
            ("call_000_Titles", "return call_array(a%d, p0, kStringElement);"),
            ("get_Names", "return get_array(a%d, p0, kStringElement);"),
            ("set_Names", "Args g(a%d); if (!g.items(p1, kStringElement)) return; set_copy(a%d, p0, g.copy(0));"),
            ("get_Pages", "get_coll(a%d, p0, p1);"),
            ("set_Pages", 'Args g(a%d); g.lent(p1, "list"); set_coll(a%d, p0, p1);'),
            ("get_Cell", "return get_obj(a%d, p0, c_1234ABCD, true);"),
            ("get_Page", "return get_obj(a%d, p0, c_D8331838, false);"),
            ("call_000_Add", "Args g(a%d); g.handle(p1); return coll_add(a%d, p0, p1);"),
            ("call_000_Remove", "Args g(a%d); g.handle(p1); coll_remove(a%d, p0, p1);"),
            ("call_001_Remove", "Args g(a%d); g.num(p1); call(a%d, p0);"),
            ("call_001_Add", "Args g(a%d); g.real(p1).real(p2); call(a%d, p0); return 0;"),
        ]
        for binding, body in cases:
            with self.subTest(binding=binding):
                m = re.search(r'const Acc a(\d+) = \{&c_(\w+), "%s".*\n[^{]*\{ (.*) \}\n' % binding, src)
                self.assertIsNotNone(m)
                n = int(m.group(1))
                self.assertEqual(m.group(3), body.replace("%d", str(n)))
        # a class-typed Clone copies too
        self.assertRegex(src, r'c_4567ABCD, "call_000_Clone".*\n.*return clone_obj\(')



class CollectionBaseRows(unittest.TestCase):
    def test_the_adapters_list_methods_and_length_lead_the_types_own_tables(self):
        import re
        from vxgen import emit
        api = read("""\
        class VbaModuleCollection : _ColBaseWrapper hash 91DDD99F binding WrpCs_VbaModul_7198777E
            list
            collection
            iterable
            int32 Add(type: int32, name: str)
        """)
        self.assertEqual(api.errors, [])
        text = emit.TypeFile(decl(api, "VbaModuleCollection")).text()
        methods = re.findall(r'\{"(\w+)", reinterpret_cast', text)
        self.assertEqual(methods, [m[0] for m in emit.COLBASE_METHODS] + ["add"])
        self.assertIn('{const_cast<char*>("length"), wrpPye_bltp_icol_length, nullptr', text)

if __name__ == "__main__":
    unittest.main()
