"""Rendering, image, HTML, SVG and print save options: their settings, constructors and what a
save or a print does with them."""
import ctypes
import io
import unittest

import vextra.diagram as vd
from vextra.rasterkit import RectangleF
from vextra.rasterkit.printing import PrinterSettings
from saving_support import document_with_pages, rendered_lines, saved, stream_provider
from support import _lib as _asm, DocTestCase, new_collection, probe_withheld

sv = vd.saving
RENDERING = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_Renderin_E2A6D1C9"
SUBCLASSES = (sv.ImageSaveOptions, sv.HTMLSaveOptions, sv.SVGSaveOptions, sv.PrintSaveOptions, sv.PdfSaveOptions)

_asm.vextra_standin_print_job.restype = ctypes.c_char_p


def print_jobs():
    return [_asm.vextra_standin_print_job(i).decode() for i in range(_asm.vextra_standin_print_job_count())]


def shapes(count):
    return new_collection("ShapeCollection", "Shape", count)


def image():
    return sv.ImageSaveOptions(vd.SaveFileFormat.PNG)


class Settings(DocTestCase):
    def test_value_table(self):
        cases = [  # (options, name, written, read back)
            (image, "scale", 0.1, 0.10000000149011612),
            (image, "resolution", 96.7, 96.69999694824219),
            (sv.HTMLSaveOptions, "resolution", 96.7, 96),
            (image, "tiff_compression", sv.TiffCompression.LZW, int(sv.TiffCompression.LZW)),
            (image, "image_color_mode", 3, 3),
            (sv.HTMLSaveOptions, "title", None, None),
            (sv.HTMLSaveOptions, "title", "Plan", "Plan"),
            (sv.SVGSaveOptions, "custom_image_path", "img/", "img/"),
            (sv.SVGSaveOptions, "quality", 2.9, 2),
            (sv.PrintSaveOptions, "save_foreground_pages_only", True, True),
            (sv.HTMLSaveOptions, "emf_render_setting", vd.EmfRenderSetting.EMF_ONLY, int(vd.EmfRenderSetting.EMF_ONLY)),
        ]
        for make, name, written, expected in cases:
            with self.subTest(cls=make.__name__, name=name, value=written):
                opts = make()
                setattr(opts, name, written)
                got = getattr(opts, name)
                self.assertEqual(got, expected)
                self.assertIs(type(got), type(expected))

    def test_refused_values_keep_the_setting(self):
        cases = [(image, "export_guide_shapes", 1, TypeError, "^can't build bool from 'int'$"),
                 (sv.SVGSaveOptions, "svg_fit_to_view_port", 1, TypeError, "^can't build bool from 'int'$"),
                 (sv.HTMLSaveOptions, "title", b"x", TypeError, "^can't build String from 'bytes'$"),
                 (image, "scale", True, TypeError, "^can't build 'Single' from 'bool'$"),
                 (image, "jpeg_quality", 2 ** 40, OverflowError, "^value too big to convert to 'Int32'$"),
                 (image, "area", 5, TypeError, "RectangleF"),
                 (sv.HTMLSaveOptions, "stream_provider", object(), TypeError,
                  "^can't build IStreamProvider value from 'object'$")]
        for make, name, value, error, text in cases:
            with self.subTest(name=name, value=value):
                opts = make()
                before = getattr(opts, name)
                with self.assertRaisesRegex(error, text):
                    setattr(opts, name, value)
                self.assertEqual(getattr(opts, name), before)

    def test_page_size_area_and_shapes(self):
        opts = sv.SVGSaveOptions()
        opts.page_size = sv.PageSize(2, 3)
        first, second = opts.page_size, opts.page_size
        self.assertTrue(first is not second and first == second)
        self.assertEqual(first.width, 2.0)
        opts.page_size = None
        self.assertIsNone(opts.page_size)
        with self.assertRaisesRegex(TypeError, "^can't build PageSize value from 'vextra.diagram.saving.SaveOptions'$"):
            opts.page_size = sv.SaveOptions.create_save_options(vd.SaveFileFormat.PDF)
        rect = RectangleF(1, 2, 3, 4)
        opts.area = rect
        self.assertEqual(opts.area, rect)
        self.assertIsNot(opts.area, opts.area)
        opts.shapes = shapes(2)
        self.assertEqual(opts.shapes.count, 2)
        opts.shapes = None
        self.assertIsNone(opts.shapes)

    def test_constructors(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            sv.RenderingSaveOptions()
        with self.assertRaisesRegex(TypeError, "(?i)required argument 'save_format'"):
            sv.ImageSaveOptions()
        for fmt in (vd.SaveFileFormat.JPEG, int(vd.SaveFileFormat.JPEG)):
            self.assertEqual(sv.ImageSaveOptions(save_format=fmt).save_format, vd.SaveFileFormat.JPEG)
        with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'bool'$"):
            sv.ImageSaveOptions(True)
        for cls in (sv.HTMLSaveOptions, sv.SVGSaveOptions, sv.PrintSaveOptions):
            with self.subTest(cls.__name__):
                with self.assertRaises(TypeError):
                    cls(1)
        self.assertFalse(hasattr(sv.SVGSaveOptions, "page_count") or "save_format" in vars(sv.SVGSaveOptions))
        self.assertNotIn("save_format", vars(sv.PrintSaveOptions))

    def test_a_withheld_base_refuses_every_subclass(self):
        r = probe_withheld(RENDERING + "::get_Area", "\n".join(
            'attempt(%r, lambda: vd.saving.%s(%s))' % (c.__name__, c.__name__, "1" if c is sv.ImageSaveOptions else "")
            for c in SUBCLASSES))
        for cls in SUBCLASSES:
            text, cause = r[cls.__name__]
            self.assertEqual(text, "one or more refereced type is not initialized")
            self.assertIn("get_Area", cause)


class Output(DocTestCase):
    def test_every_kind_is_accepted_and_recorded(self):
        doc = document_with_pages(3)
        for make, kind, pages in ((image, "ImageSaveOptions", ["0", "1", "2"]),
                                  (sv.HTMLSaveOptions, "HTMLSaveOptions", ["0", "1", "2"]),
                                  (sv.SVGSaveOptions, "SVGSaveOptions", ["0"]),
                                  (sv.PrintSaveOptions, "PrintSaveOptions", ["0", "1", "2"]),
                                  (sv.PdfSaveOptions, "PdfSaveOptions", ["0", "1", "2"])):
            text = saved(doc, make())
            self.assertEqual(rendered_lines(text, "kind"), ["Vextra.Diagram.Saving." + kind])
            self.assertEqual(rendered_lines(text, "page"), pages)

    def test_the_settings_show_in_the_output(self):
        doc = document_with_pages(3)
        opts = image()
        opts.page_index, opts.page_count, opts.resolution, opts.jpeg_quality = 1, 1, 150, 80
        opts.page_size, opts.shapes, opts.enlarge_page = sv.PageSize(5), shapes(2), True
        text = saved(doc, opts)
        self.assertEqual(rendered_lines(text, "page"), ["1"])
        self.assertEqual(rendered_lines(text, "format"), [str(int(vd.SaveFileFormat.PNG))])
        settings = rendered_lines(text, "setting")
        for line in ("Resolution 150", "JpegQuality 80", "EnlargePage 1",
                     "PageSize Vextra.Diagram.Saving.PageSize{PaperSizeFormat=5}[0]",
                     "Shapes Vextra.Diagram.ShapeCollection[2]"):
            self.assertIn(line, settings)
        svg = sv.SVGSaveOptions()
        svg.page_index = 2
        self.assertEqual(rendered_lines(saved(doc, svg), "page"), ["2"])
        html = sv.HTMLSaveOptions()
        html.title = "Plan"
        self.assertIn("Title Plan", rendered_lines(saved(doc, html), "setting"))

    def test_html_resources_and_the_stream_provider(self):
        doc, sink = document_with_pages(2), io.BytesIO()
        opts = sv.HTMLSaveOptions()
        opts.stream_provider = stream_provider(sink)
        opts.save_as_single_file = True
        self.assertEqual(rendered_lines(saved(doc, opts), "resource"), ["page0.res inline", "page1.res inline"])
        self.assertEqual(sink.getvalue(), b"")
        opts.save_as_single_file = False
        self.assertEqual(rendered_lines(saved(doc, opts), "resource"), ["page0.res provider", "page1.res provider"])
        self.assertEqual([l for l in sink.getvalue().decode().splitlines() if not l.startswith("content")],
                         ["init page0.res", "close page0.res", "init page1.res", "close page1.res"])


class ShapeRendering(DocTestCase):
    def shape(self):
        s = vd.Shape()
        s.name, s.id = "box", 12
        return s

    def test_a_shape_writes_what_its_options_say(self):
        s, out = self.shape(), io.BytesIO()
        opts = image()
        opts.resolution, opts.page_index = 150, 1
        s.to_image(out, opts)
        lines = out.getvalue().decode().splitlines()
        self.assertEqual(lines[0], "image Vextra.Diagram.Saving.ImageSaveOptions shape 12 box")
        self.assertIn("setting Resolution 150", lines)
        self.assertIn("setting PageIndex 1", lines)
        html = sv.HTMLSaveOptions()
        html.title = "Plan"
        out = io.BytesIO()
        s.to_html(out, html)
        self.assertIn("setting Title Plan", out.getvalue().decode().splitlines())

    def test_options_of_another_kind_fail_each_form(self):
        s = self.shape()
        with self.assertRaises(TypeError) as cm:
            s.to_html("f.html", sv.PrintSaveOptions())
        # the path form refuses the options; the stream form already refuses the path
        self.assertEqual(cm.exception.args[0], ["can't build HTMLSaveOptions value from 'vextra.diagram.saving.PrintSaveOptions'",
                                                "can't build Stream from 'str'"])
        with self.assertRaisesRegex(TypeError, "^can't build SVGSaveOptions value from 'vextra.diagram.saving.ImageSaveOptions'$"):
            s.to_svg("f.svg", image())


class Printing(DocTestCase):
    def setUp(self):
        super().setUp()
        _asm.vextra_standin_clear_print_jobs()

    def test_print_records_a_job(self):
        doc = document_with_pages(3)
        opts = sv.PrintSaveOptions()
        opts.page_count = 2
        doc.print(opts)
        doc.print("Office", "Report")
        doc.print(PrinterSettings(printer_name="Lab"), options=opts)
        self.assertEqual(print_jobs(), [
            "printer=(default) document=(document) options=Vextra.Diagram.Saving.PrintSaveOptions pages=2",
            "printer=Office document=Report options=- pages=3",
            "printer=Lab document=(document) options=Vextra.Diagram.Saving.PrintSaveOptions pages=2"])
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            doc.print(options=None)

    def test_other_options_match_no_form(self):
        with self.assertRaises(TypeError) as cm:
            vd.Diagram().print(options=sv.SVGSaveOptions())
        messages = cm.exception.args[0]
        self.assertEqual(len(messages), 10)
        self.assertEqual(messages[0], "can't build PrintSaveOptions value from 'vextra.diagram.saving.SVGSaveOptions'")
        self.assertEqual(print_jobs(), [])


if __name__ == "__main__":
    unittest.main()
