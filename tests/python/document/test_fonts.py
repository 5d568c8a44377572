"""Font configuration (static members of the library's settings), font sources and typed arrays
in both directions, and the font table of a document."""
import unittest

import vextra.diagram as vd
from support import DocTestCase, probe_withheld

FONT_CONFIGS = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_FontConf_7169B890"
ARRAY_OF_SOURCES = "_ArrayWrapper_487D88D9"


class FontConfigsStatics(DocTestCase):
    def tearDown(self):
        vd.FontConfigs.set_default_font_name(None)
        vd.FontConfigs.set_font_sources([])
        super().tearDown()

    def test_class_attributes_read_through_the_class_and_an_instance(self):
        vd.FontConfigs.set_default_font_name("Arial")
        vd.FontConfigs().set_prefer_system_font_substitutes(True)
        for owner in (vd.FontConfigs, vd.FontConfigs()):
            self.assertEqual(owner.default_font_name, "Arial")
            self.assertIs(owner.prefer_system_font_substitutes, True)
        vd.FontConfigs.set_default_font_name(None)
        self.assertIsNone(vd.FontConfigs.default_font_name)

    def test_setters_take_exactly_one_positional_argument_of_their_type(self):
        with self.assertRaisesRegex(TypeError, "takes no keyword arguments"):
            vd.FontConfigs.set_default_font_name(value="x")
        with self.assertRaisesRegex(TypeError, "^can't build bool from 'int'$"):
            vd.FontConfigs.set_prefer_system_font_substitutes(1)
        with self.assertRaisesRegex(TypeError, r"takes no arguments \(1 given\)"):
            vd.FontConfigs.get_font_sources(1)

    def test_class_attributes_cannot_be_rebound(self):
        with self.assertRaises(TypeError):
            vd.FontConfigs.default_font_name = "x"
        with self.assertRaises(AttributeError):
            vd.FontConfigs().default_font_name = "x"
        self.assertIsNone(vd.FontConfigs.default_font_name)

    def test_sources_cross_as_a_copied_array(self):
        sources = [vd.FolderFontSource("/f", True), vd.MemoryFontSource(b"ab")]
        vd.FontConfigs.set_font_sources(sources)
        sources.clear()   # the list was only lent
        got = vd.FontConfigs.get_font_sources()
        self.assertEqual(type(got).__name__, ARRAY_OF_SOURCES)
        self.assertEqual([type(s) for s in got], [vd.FontSourceBase, vd.FontSourceBase])
        self.assertEqual([s.type for s in got], [vd.FontSourceType.FONTS_FOLDER, vd.FontSourceType.MEMORY_FONT])
        self.assertIsNot(vd.FontConfigs.get_font_sources(), got)
        # an array read back is itself accepted, and so is a tuple
        vd.FontConfigs.set_font_sources(got)
        vd.FontConfigs.set_font_sources((vd.FileFontSource("a.ttf"),))
        self.assertEqual([s.type for s in vd.FontConfigs.get_font_sources()], [vd.FontSourceType.FONT_FILE])

    def test_a_bad_element_fails_the_call_and_keeps_what_was_set(self):
        vd.FontConfigs.set_font_sources([vd.FileFontSource("a.ttf")])
        for bad in ([vd.FileFontSource("b.ttf"), 1], (1,)):
            with self.assertRaisesRegex(RuntimeError, "can't build FontSourceBase value from 'int'"):
                vd.FontConfigs.set_font_sources(bad)
        self.assertEqual(len(vd.FontConfigs.get_font_sources()), 1)
        with self.assertRaisesRegex(TypeError, "^can't build Array value from 'int'$"):
            vd.FontConfigs.set_font_sources(1)

    def test_substitutes_and_folders(self):
        vd.FontConfigs.set_font_substitutes("Tahoma", ["Arial", "Verdana"])
        self.assertEqual(list(vd.FontConfigs.get_font_substitutes("Tahoma")), ["Arial", "Verdana"])
        self.assertEqual(type(vd.FontConfigs.get_font_substitutes("Tahoma")).__name__, "_ArrayWrapper_CBE911FC")
        self.assertEqual(list(vd.FontConfigs.get_font_substitutes("Other")), [])
        # a str is a sized sequence of one-character strings
        vd.FontConfigs.set_font_substitutes(original_font_name="Tahoma", substitute_font_names="ab")
        self.assertEqual(list(vd.FontConfigs.get_font_substitutes("Tahoma")), ["a", "b"])
        vd.FontConfigs.set_font_folders(["/a", "/b"], False)
        self.assertEqual([s.type for s in vd.FontConfigs.get_font_sources()], [vd.FontSourceType.FONTS_FOLDER] * 2)
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            vd.FontConfigs.set_font_folder(None, True)


class IndividualConfigs(DocTestCase):
    def test_sources_belong_to_the_object(self):
        one, other = vd.IndividualFontConfigs(), vd.IndividualFontConfigs()
        one.set_font_folder("/fonts", True)
        self.assertEqual(len(other.get_font_sources()), 0)
        (source,) = one.get_font_sources()
        self.assertEqual(source.type, vd.FontSourceType.FONTS_FOLDER)
        one.set_font_sources([vd.MemoryFontSource(bytearray(b"x"))])
        self.assertEqual([s.type for s in one.get_font_sources()], [vd.FontSourceType.MEMORY_FONT])


class Sources(DocTestCase):
    def test_constructors_keep_their_arguments(self):
        folder = vd.FolderFontSource("/f", scan_subfolders=True)
        self.assertEqual((folder.folder_path, folder.scan_sub_folders, folder.type),
                         ("/f", True, vd.FontSourceType.FONTS_FOLDER))
        memory = vd.MemoryFontSource(memoryview(b"ab"))
        self.assertEqual((memory.font_data, memory.type), (bytearray(b"ab"), vd.FontSourceType.MEMORY_FONT))
        self.assertEqual(vd.FileFontSource(file_path="a.ttf").file_path, "a.ttf")

    def test_refused_arguments(self):
        cases = [(lambda: vd.FolderFontSource("/f", scan_sub_folders=True), "(?i)required argument 'scan_subfolders'"),
                 (lambda: vd.FolderFontSource("/f", 1), "can't build bool from 'int'"),
                 (lambda: vd.MemoryFontSource("ab"), "can't build"),
                 (vd.FontSourceBase, "^type has no available constructor$")]
        for make, text in cases:
            with self.subTest(text):
                with self.assertRaisesRegex(TypeError, text):
                    make()


class FontTable(DocTestCase):
    def test_add_find_remove(self):
        fonts = vd.FontCollection()
        font = vd.Font()
        font.id, font.name = 7, "Arial"
        self.assertEqual(fonts.add(font), 0)
        self.assertEqual((fonts.count, fonts[0].name, fonts.get_font(7).name), (1, "Arial", "Arial"))
        self.assertIsNot(fonts[0], fonts[0])
        self.assertIsNone(fonts.get_font(8))
        with self.assertRaises(TypeError):
            len(fonts)
        fonts.remove(font)
        self.assertEqual(fonts.count, 0)
        with self.assertRaisesRegex(IndexError, "list index out of range"):
            fonts[0]
        with self.assertRaisesRegex(TypeError, "^can't build Font value from 'int'$"):
            fonts.add(1)

    def test_a_document_keeps_its_fonts(self):
        doc = vd.Diagram()
        font = vd.Font()
        font.id, font.name = 3, "Tahoma"
        doc.fonts.add(font)
        self.assertEqual(doc.fonts.get_font(3).name, "Tahoma")


WITHHELD = """
attempt("name", lambda: vd.FontConfigs.default_font_name)
attempt("prefer", lambda: vd.FontConfigs().prefer_system_font_substitutes)
attempt("set", lambda: vd.FontConfigs.set_default_font_name("x"))
attempt("sources", vd.FontConfigs.get_font_sources)
attempt("subst", lambda: vd.FontConfigs.get_font_substitutes(1))
attempt("count", lambda: vd.FontConfigs.set_default_font_name())
attempt("new", vd.FontConfigs)
attempt("other", vd.LoadOptions)
"""


class Withheld(unittest.TestCase):
    def test_an_unusable_class_refuses_every_static_member(self):
        r = probe_withheld(FONT_CONFIGS + "::setsa_DefaultFontName", WITHHELD)
        self.assertEqual(r.pop("other"), "ok")
        self.assertIn("exactly one argument (0 given)", r.pop("count")[0])
        for name, (text, cause) in r.items():
            with self.subTest(name):
                self.assertIn("setsa_DefaultFontName", text)


if __name__ == "__main__":
    unittest.main()
