"""The document's VBA project, its module and reference collections (full list protocol over a
typed managed list), and the layout options handed to Diagram.layout and Page.layout."""
import gc
import io
import struct
import sys

import vextra.diagram as vd

from support import DIAGRAM, DocTestCase, args, called, live_handles, new_object, probe_withheld

V = vd.vba
PAGE = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Page_D86D7C46"
LIST = "Vextra.BindKit.Interop.SiApiCntList"


def layout_record(cls):
    """The four settings the last layout call of the class recorded."""
    style, direction, space_bits, enlarge = (int(x) for x in args(cls, "Layout")[-1].strip("()").split(","))
    return style, direction, struct.unpack("<d", struct.pack("<q", space_bits))[0], enlarge


class Project(DocTestCase):
    def test_one_project_per_document(self):
        d = vd.Diagram()
        first, second = d.vba_project, d.vba_project
        self.assertIsNot(first, second)
        self.assertEqual(first, second)
        self.assertNotEqual(first, vd.Diagram().vba_project)
        self.assertEqual((len(first.modules), len(first.references), first.is_signed), (0, 0, False))
        first.name = "Macros"
        self.assertEqual(second.name, "Macros")
        first.name = None
        self.assertIsNone(second.name)
        for attr in ("is_signed", "modules", "references"):
            with self.assertRaises(AttributeError):
                setattr(first, attr, None)
        for cls in (V.VbaProject, V.VbaModule, V.VbaProjectReference, V.VbaModuleCollection):
            with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
                cls()

    def test_a_null_project_reads_none(self):
        buf = io.BytesIO()
        vd.Diagram().save(buf, vd.SaveFileFormat.VSDX)
        text = buf.getvalue().replace(b"\nend\n", b"\np 0 VbaProject n\nend\n")
        self.assertIsNone(vd.Diagram(io.BytesIO(text)).vba_project)


class Modules(DocTestCase):
    def setUp(self):
        super().setUp()
        self.modules = vd.Diagram().vba_project.modules

    def tearDown(self):
        del self.modules
        super().tearDown()

    def test_the_collection_against_a_python_list(self):
        c, oracle = self.modules, []
        self.assertIsInstance(c, vd._bindkit._interop._ColBaseWrapper)
        for i, (kind, name) in enumerate([(V.VbaModuleType.CLASS, "A"), (V.VbaModuleType.PROCEDURAL, "B"),
                                          (V.VbaModuleType.DESIGNER, "C")]):
            self.assertEqual(c.add(kind, name) if i % 2 else c.add(type=kind, name=name), i)
            oracle.append((name, kind))
        names = lambda seq: [(m.name, m.type) for m in seq]
        self.assertEqual((len(c), c.length), (3, 3))
        self.assertEqual(names(c), oracle)
        self.assertTrue(all(type(m) is V.VbaModule for m in c))
        self.assertIs(type(c[0].type), int)
        self.assertTrue(c[0].type == V.VbaModuleType.CLASS)
        self.assertEqual((c[-1].name, c[-3].name), (oracle[-1][0], oracle[-3][0]))
        with self.assertRaisesRegex(IndexError, "^list index out of range$"):
            c[len(c)]
        part = c[0:2]
        self.assertIs(type(part), list)
        self.assertEqual(names(part), oracle[0:2])
        with self.assertRaisesRegex(ValueError, "^attempt to assign sequence of size 1 to extended slice of size 2$"):
            c[0:4:2] = [c[1]]
        self.assertEqual(names(c), oracle)
        c.reverse()
        oracle.reverse()
        self.assertEqual(names(c), oracle)
        moved = c.pop(0)
        self.assertEqual((moved.name, names(c)), (oracle.pop(0)[0], oracle))
        c.insert(0, moved)
        self.assertEqual(names(c), [(moved.name, moved.type)] + oracle)
        self.assertIn(moved, c)
        self.assertEqual(c.index(moved), 0)
        del c[0]
        self.assertEqual(names(c), oracle)

    def test_only_modules_enter_and_nothing_refused_is_kept(self):
        c = self.modules
        c.add(V.VbaModuleType.CLASS, "A")
        c.add(V.VbaModuleType.CLASS, "B")
        value = b"not a module " * 3
        before = (live_handles(), sys.getrefcount(value))
        for attempt in (lambda: c.append(5), lambda: c.append(value), lambda: c.insert(0, value),
                        lambda: c.__setitem__(0, value), lambda: c.append(vd.Diagram().vba_project)):
            with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.ArgumentException\)"):
                attempt()
        gc.collect()
        self.assertEqual((live_handles(), sys.getrefcount(value)), before)
        self.assertEqual([m.name for m in c], ["A", "B"])
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.InvalidOperationException\)"):
            c.sort()
        with self.assertRaisesRegex(ValueError, "^custom sorting key is not supported$"):
            c.sort(key=len)
        self.assertEqual([m.name for m in c], ["A", "B"])

    def test_add_a_page_or_a_type_and_name(self):
        c = self.modules
        page = vd.Page()
        page.name = "Sheet 1"
        self.assertEqual(c.add(page), 0)
        self.assertEqual((c[0].name, c[0].type), ("Sheet 1", V.VbaModuleType.DOCUMENT))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.ArgumentNullException\)"):
            c.add(None)
        with self.assertRaises(TypeError) as cm:
            c.add(5)
        self.assertEqual(cm.exception.args[0][0], "can't build Page value from 'int'")
        self.assertEqual(len(cm.exception.args[0]), 2)
        self.assertEqual(len(c), 1)

    def test_module_members(self):
        self.modules.add(V.VbaModuleType.CLASS, "A")
        m = self.modules[0]
        m.codes = "Sub Main()\nEnd Sub"
        self.assertEqual(self.modules[0].codes, "Sub Main()\nEnd Sub")
        with self.assertRaisesRegex(TypeError, "^can't build String from 'int'$"):
            m.codes = 5
        with self.assertRaises(AttributeError):
            m.type = 1


    def test_lists_of_a_document_read_back_start_empty_and_take_items(self):
        d = vd.Diagram()
        d.vba_project.references.add_registered_reference("stdole", "L0")
        d.vba_project.modules.add(1, "Module1")
        buf = io.BytesIO()
        d.save(buf, vd.SaveFileFormat.VSDX)
        buf.seek(0)
        project = vd.Diagram(buf).vba_project
        refs, modules = project.references, project.modules
        self.assertEqual((len(refs), len(modules)), (0, 0))
        self.assertEqual((refs.add_registered_reference("a", "b"), modules.add(1, "M")), (0, 0))
        self.assertEqual(([r.name for r in project.references], [m.name for m in project.modules]), (["a"], ["M"]))

    def test_an_object_of_a_list_type_that_is_no_list_is_refused(self):
        refs = new_object("Vextra.Diagram.Vba.VbaProjectReferenceCollection")
        vd.Diagram().vba_project.references   # the list types are known from here on
        for call in (lambda: refs.add_registered_reference("a", "b"), lambda: len(refs), refs.clear):
            with self.assertRaisesRegex(RuntimeError, "InvalidCastException"):
                call()


class References(DocTestCase):
    def test_each_kind_keeps_its_strings_in_keyword_order(self):
        refs = vd.Diagram().vba_project.references
        T = V.VbaProjectReferenceType
        self.assertEqual(refs.add_registered_reference(libid="L0", name="stdole"), 0)
        self.assertEqual(refs.add_control_refrernce(extended_libid="E", twiddledlibid="T", libid="L1", name="ctl"), 1)
        self.assertEqual(refs.add_project_refrernce("proj", "abs", relative_libid="rel"), 2)
        got = [(r.type, r.name, r.libid, r.twiddledlibid, r.extended_libid, r.relative_libid) for r in refs]
        self.assertEqual(got, [(T.REGISTERED, "stdole", "L0", None, None, None), (T.CONTROL, "ctl", "L1", "T", "E", None),
                               (T.PROJECT, "proj", "abs", None, None, "rel")])
        self.assertTrue(all(type(r) is V.VbaProjectReference for r in refs))
        self.assertEqual(next(iter(refs)), refs[0])


class Layout(DocTestCase):
    def test_options(self):
        o = vd.autolayout.LayoutOptions()
        self.assertEqual((o.layout_style, o.direction, o.space_shapes, o.enlarge_page), (0, 0, 0.0, False))
        o.layout_style = vd.autolayout.LayoutStyle.RADIAL
        self.assertIs(type(o.layout_style), int)
        self.assertEqual(o.layout_style, vd.autolayout.LayoutStyle.RADIAL)
        o.space_shapes = 0.1
        self.assertEqual(o.space_shapes, struct.unpack("f", struct.pack("f", 0.1))[0])
        with self.assertRaisesRegex(TypeError, "^can't build bool from 'int'$"):
            o.enlarge_page = 1
        with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'bool'$"):
            o.direction = True
        before = live_handles()
        for bad in ((1,), {"x": 1}):
            with self.assertRaises(TypeError):
                vd.autolayout.LayoutOptions(*bad) if isinstance(bad, tuple) else vd.autolayout.LayoutOptions(**bad)
        self.assertEqual(live_handles(), before)

    def test_diagram_and_page_record_the_settings_at_the_call(self):
        L = vd.autolayout
        o = L.LayoutOptions()
        o.layout_style, o.direction, o.space_shapes, o.enlarge_page = L.LayoutStyle.CIRCULAR, L.LayoutDirection.RIGHT_TO_LEFT, 0.25, True
        d = vd.Diagram()
        self.assertIsNone(d.layout(o))
        o.enlarge_page = False
        vd.Page().layout(options=o)
        self.assertEqual(layout_record(DIAGRAM), (L.LayoutStyle.CIRCULAR, L.LayoutDirection.RIGHT_TO_LEFT, 0.25, 1))
        self.assertEqual(layout_record(PAGE), (L.LayoutStyle.CIRCULAR, L.LayoutDirection.RIGHT_TO_LEFT, 0.25, 0))
        with self.assertRaisesRegex(RuntimeError, r"^Proxy error\(System.ArgumentNullException\)"):
            d.layout(None)
        before = called(DIAGRAM, "call_000_Layout")
        with self.assertRaisesRegex(TypeError, "^can't build LayoutOptions value from 'str'$"):
            d.layout("x")
        self.assertEqual(called(DIAGRAM, "call_000_Layout"), before)


class Withheld(DocTestCase):
    def test_without_the_list_adapter_modules_are_refused_and_released(self):
        r = probe_withheld(LIST, """
from support import live_handles
p = vd.Diagram().vba_project
before = live_handles()
attempt("modules", lambda: p.modules)
out["released"] = live_handles() == before
""")
        text, cause = r["modules"]
        self.assertEqual(text, "one or more refereced type is not initialized")
        self.assertIn(LIST, cause)
        self.assertTrue(r["released"])
