"""Saving: the save-options root and the document-format options, the stream provider, page size
and the print document; what a save writes for the options given."""
import gc
import io
import math
import os
import unittest
import weakref

import vextra.diagram as vd
from saving_support import (TempFile, document_with_pages, page_saving_callback, rendered_lines, saved,
                            stream_provider, warning_callback)
from support import DocTestCase, called, parser_message, probe_withheld, run_child

sv = vd.saving
SAVE_OPTIONS = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_SaveOpti_C8188863"
DIAGRAM_OPTIONS = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_DiagramS_ADFA63C7"
OBJECT_HOST = "Vextra.BindKit.Interop.ObjectHost"
CLASSES = (sv.SaveOptions, sv.DiagramSaveOptions, sv.SWFSaveOptions, sv.TxtSaveOptions,
           sv.XAMLSaveOptions, sv.XPSSaveOptions, sv.IStreamProvider, sv.PageSize,
           vd.printing.VextraDiagramPrintDocument)


def two_messages(test, make):
    with test.assertRaises(TypeError) as cm:
        make()
    messages = cm.exception.args[0]
    test.assertIsInstance(messages, list)
    test.assertEqual(len(messages), 2)
    return messages


class Broken(io.RawIOBase):
    """A stream whose write answers `answer`, or raises it."""

    def __init__(self, answer):
        self.answer = answer

    def writable(self):
        return True

    def write(self, data):
        if isinstance(self.answer, Exception):
            raise self.answer
        return self.answer


class Constructors(DocTestCase):
    def test_no_constructor_and_no_subclassing(self):
        for cls in (sv.SaveOptions, sv.IStreamProvider):
            with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
                cls()
        for cls in CLASSES:
            refused = r"^type '[\w.]+\.%s' is not an acceptable base type$" % cls.__name__
            with self.subTest(cls.__name__):
                with self.assertRaisesRegex(TypeError, refused):
                    type("Sub", (cls,), {})

    def test_single_form_classes_take_no_argument(self):
        for cls in (sv.SWFSaveOptions, sv.XAMLSaveOptions, sv.XPSSaveOptions):
            cls()
            for args, kw in (((1,), {}), ((), {"save_format": 1})):
                with self.subTest(cls=cls.__name__, args=args, kw=kw):
                    with self.assertRaises(TypeError) as cm:
                        cls(*args, **kw)
                    self.assertEqual(str(cm.exception), parser_message((), args, kw))

    def test_two_form_classes_and_their_keywords(self):
        self.assertEqual(sv.DiagramSaveOptions(save_format=7).save_format, 7)
        self.assertEqual(sv.TxtSaveOptions(format=7).save_format, 7)
        self.assertEqual(sv.DiagramSaveOptions(vd.SaveFileFormat.VSDX).save_format, vd.SaveFileFormat.VSDX)
        for make in (lambda: sv.DiagramSaveOptions(format=1), lambda: sv.TxtSaveOptions(save_format=1)):
            first, second = two_messages(self, make)
            self.assertRegex(first, "at most 0 (keyword )?arguments")   # the no-argument form first
            self.assertRegex(second, "(?i)required argument")

    def test_page_size_forms(self):
        for args, kw, fmt in (((5,), {}, 5), ((sv.PaperSizeFormat.A4,), {}, int(sv.PaperSizeFormat.A4)),
                              ((5.7,), {}, 5), ((), {"paper_size_format": 6}, 6)):
            with self.subTest(args=args, kw=kw):
                self.assertEqual(sv.PageSize(*args, **kw).paper_size_format, fmt)
        for size in (sv.PageSize(2, 3), sv.PageSize(width=2, height=3.5)):
            self.assertEqual(size.width, 2.0)
        self.assertEqual(size.height, 3.5)
        for args, kw in (((), {}), ((1, 2, 3), {}), ((), {"width": 2})):
            with self.subTest(args=args, kw=kw):
                texts = [parser_message(("paper_size_format",), args, kw),
                         parser_message(("width", "height"), args, kw)]
                self.assertEqual(two_messages(self, lambda: sv.PageSize(*args, **kw)), texts)

    def test_float32_settings_narrow_as_the_managed_conversion_does(self):
        size = sv.PageSize(1, 1)
        for value, expected in ((0.1, 0.10000000149011612), (1e39, math.inf), (-1e39, -math.inf),
                                (3.4028235e38, 3.4028234663852886e38), (-3.40282356e38, -3.4028234663852886e38)):
            size.width = value
            self.assertEqual(size.width, expected)
        size.width = math.nan
        self.assertTrue(math.isnan(size.width))
        with self.assertRaisesRegex(TypeError, "^can't build 'Single' from 'bool'$"):
            size.width = True


class Factory(DocTestCase):
    def test_the_result_is_exactly_the_root_class(self):
        pdf = vd.SaveFileFormat.PDF
        for call in (lambda: sv.SaveOptions.create_save_options(pdf),
                     lambda: sv.SaveOptions.create_save_options(save_format=int(pdf)),
                     lambda: sv.PdfSaveOptions.create_save_options(pdf),
                     lambda: sv.XPSSaveOptions().create_save_options(pdf)):
            r = call()
            self.assertIs(type(r), sv.SaveOptions)
            self.assertEqual((str(r), r.save_format), ("Vextra.Diagram.Saving.PdfSaveOptions", pdf))
        self.assertEqual(str(sv.SaveOptions.create_save_options(vd.SaveFileFormat.VSDX)),
                         "Vextra.Diagram.Saving.DiagramSaveOptions")

    def test_refusals(self):
        with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'bool'$"):
            sv.SaveOptions.create_save_options(True)
        with self.assertRaisesRegex(RuntimeError, "ArgumentException"):
            sv.SaveOptions.create_save_options(99999)

    def test_redeclared_rows_reach_their_own_binding(self):
        own = sv.DiagramSaveOptions()
        own.save_format
        self.assertEqual((called(DIAGRAM_OPTIONS, "get_SaveFormat"), called(SAVE_OPTIONS, "get_SaveFormat")), (1, 0))
        sv.SaveOptions.save_format.__get__(own)
        sv.TxtSaveOptions().save_format
        self.assertEqual((called(DIAGRAM_OPTIONS, "get_SaveFormat"), called(SAVE_OPTIONS, "get_SaveFormat")), (1, 2))

    def test_deleting_a_setting_is_refused(self):
        opts = sv.XPSSaveOptions()
        opts.page_count = 2
        with self.assertRaisesRegex((TypeError, AttributeError), "delete"):
            del opts.page_count
        self.assertEqual(opts.page_count, 2)


WITHHELD = """
attempt("factory", lambda: vd.saving.SaveOptions.create_save_options(True))
attempt("derived", vd.saving.DiagramSaveOptions)
attempt("other", lambda: vd.saving.PageSize(1))
"""


class Withheld(unittest.TestCase):
    def test_the_root_withheld(self):
        r = probe_withheld(SAVE_OPTIONS, WITHHELD)
        self.assertIn(SAVE_OPTIONS, r["factory"][0])
        self.assertEqual(r["derived"][0], "one or more refereced type is not initialized")
        self.assertIn(SAVE_OPTIONS, r["derived"][1])
        self.assertEqual(r["other"], "ok")


class Output(DocTestCase):
    def test_diagram_options_write_a_document_that_loads_back(self):
        doc = document_with_pages(2)
        text = saved(doc, sv.DiagramSaveOptions())
        self.assertEqual(vd.Diagram(io.BytesIO(text.encode())).pages.count, 2)
        with TempFile() as path:
            doc.save(path, sv.SaveOptions.create_save_options(vd.SaveFileFormat.VSDX))
            self.assertEqual(vd.Diagram(path).pages.count, 2)

    def test_rendered_kinds_record_what_was_given(self):
        doc = document_with_pages(3)
        xps = sv.XPSSaveOptions()
        xps.page_index, xps.page_count, xps.export_hidden_page = 1, 1, True
        text = saved(doc, xps)
        self.assertEqual(rendered_lines(text, "kind"), ["Vextra.Diagram.Saving.XPSSaveOptions"])
        self.assertEqual(rendered_lines(text, "page"), ["1"])
        self.assertIn("ExportHiddenPage 1", rendered_lines(text, "setting"))
        for opts, pages in ((sv.SWFSaveOptions(), ["0", "1", "2"]), (sv.TxtSaveOptions(5), ["0", "1", "2"])):
            text = saved(doc, opts)
            self.assertEqual(rendered_lines(text, "page"), pages)
        self.assertEqual(rendered_lines(saved(doc, sv.TxtSaveOptions(5)), "format"), ["5"])

    def test_a_format_code_writes_what_the_factory_options_for_it_write(self):
        doc, F = document_with_pages(2), vd.SaveFileFormat
        for code in (F.PDF, F.SVG, F.PNG, F.TIFF, F.XPS, F.HTML, F.XAML, F.SWF, F.CSV, F.VDX, F.VSDX):
            with self.subTest(code=code):
                out = io.BytesIO()
                doc.save(out, code)
                self.assertEqual(out.getvalue().decode(), saved(doc, sv.SaveOptions.create_save_options(code)))
        for code, kind in ((F.PDF, "PdfSaveOptions"), (F.CSV, "TxtSaveOptions")):
            out = io.BytesIO()
            doc.save(out, code)
            text = out.getvalue().decode()
            self.assertEqual((rendered_lines(text, "kind"), rendered_lines(text, "format")),
                             (["Vextra.Diagram.Saving." + kind], [str(int(code))]))
        with TempFile() as path:
            doc.save(path, F.SVG)
            with open(path) as f:
                self.assertEqual(rendered_lines(f.read(), "kind"), ["Vextra.Diagram.Saving.SVGSaveOptions"])
            doc.save(path, F.VSDX)
            self.assertEqual(vd.Diagram(path).pages.count, 2)

    def test_a_format_code_without_save_options_is_refused(self):
        for code in (99999, -1, 0):
            refused = r"^Proxy error\(System\.ArgumentException\): No save options for the save format %d\.$" % code
            with self.subTest(code=code), TempFile() as path:
                out = io.BytesIO()
                for target in (out, path):
                    with self.assertRaisesRegex(RuntimeError, refused):
                        vd.Diagram().save(target, code)
                self.assertEqual((out.getvalue(), os.path.getsize(path)), (b"", 0))

    def test_options_the_save_refuses(self):
        doc = vd.Diagram()
        with self.assertRaises(TypeError) as cm:
            doc.save(io.BytesIO(), sv.PageSize(1))
        self.assertEqual(cm.exception.args[0][3], "can't build SaveOptions value from 'vextra.diagram.saving.PageSize'")
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            doc.save(io.BytesIO(), None)

    def test_an_unknown_default_font_warns_once(self):
        sink = io.BytesIO()
        opts = sv.XPSSaveOptions()
        opts.warning_callback = warning_callback(sink)
        opts.default_font = "Arial"
        saved(vd.Diagram(), opts)
        self.assertEqual(sink.getvalue(), b"")
        opts.default_font = "Comic"
        saved(vd.Diagram(), opts)
        self.assertEqual(sink.getvalue().decode().splitlines(),
                         ["warning %d Font 'Comic' is not available; 'Arial' is used instead."
                          % vd.WarningType.FONT_SUBSTITUTION])

    def test_warning_callback_setting(self):
        opts, callback = sv.SWFSaveOptions(), warning_callback(io.BytesIO())
        opts.warning_callback = callback
        first, second = opts.warning_callback, opts.warning_callback
        self.assertIs(type(first), vd.IWarningCallback)
        self.assertTrue(first is not second and first == second == callback)

        class Duck(object):
            def warning(self, info):
                pass
        for value, name in ((Duck(), "Duck"), (object(), "object"), (vd.WarningInfo(0, "x"), "WarningInfo")):
            with self.assertRaisesRegex(TypeError, "^can't build IWarningCallback value from '.*%s'$" % name):
                opts.warning_callback = value
        opts.warning_callback = None
        self.assertIsNone(opts.warning_callback)

    def test_a_failing_stream_write_fails_the_save(self):
        no_progress = r"^Proxy error\(System\.IO\.IOException\): The stream did not accept the data\.$"
        for answer, error, text in ((OSError("disk full"), OSError, "^disk full$"),
                                    (None, RuntimeError, no_progress), (0, RuntimeError, no_progress)):
            with self.subTest(answer=answer):
                with self.assertRaisesRegex(error, text):
                    document_with_pages(1).save(Broken(answer), sv.XPSSaveOptions())

    def test_a_sink_that_raises_fails_the_save_with_its_error(self):
        pdf, fonts = sv.PdfSaveOptions(), sv.XPSSaveOptions()
        pdf.page_saving_callback = page_saving_callback(Broken(OSError("sink full")))
        fonts.warning_callback, fonts.default_font = warning_callback(Broken(OSError("sink full"))), "Comic"
        for opts in (pdf, fonts):
            with self.subTest(type(opts).__name__):
                out = io.BytesIO()
                with self.assertRaisesRegex(OSError, "^sink full$"):
                    document_with_pages(2).save(out, opts)
                self.assertEqual(out.getvalue(), b"")


REPLACING = r"""
import io
import vextra.diagram as vd
from saving_support import stream_provider
spo, events = vd.StreamProviderOptions(), []


class Replacing(io.RawIOBase):
    def writable(self):
        return True

    def write(self, data):
        events.append("write")
        spo.stream = io.BytesIO()   # the options' reference to this stream goes
        return memoryview(data).nbytes

    def flush(self):
        events.append("flush")

    def __del__(self):
        events.append("freed")
spo.stream = Replacing()
stream_provider().init_stream(spo)
print(events, spo.stream.getvalue())
"""


class StreamProvider(DocTestCase):
    def test_a_stream_kept_by_managed_code(self):
        spo, stream = vd.StreamProviderOptions(), io.BytesIO()
        spo.stream = stream
        ref = weakref.ref(stream)
        del stream
        gc.collect()
        stream_provider().init_stream(spo)
        self.assertEqual(ref().getvalue(), b"init \n")
        del spo
        gc.collect()
        self.assertIsNone(ref())
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            stream_provider().init_stream(None)
        with self.assertRaisesRegex(TypeError, "^can't build StreamProviderOptions value from 'int'$"):
            stream_provider().close_stream(options=1)

    def test_a_write_that_replaces_the_stream_leaves_it_alive_for_the_step(self):
        # in a child: a stream freed under the provider ends the interpreter
        code, out = run_child(REPLACING)
        self.assertEqual((code, out.splitlines()[-1:]), (0, ["['write', 'flush', 'freed'] b''"]))

    def test_python_objects_are_refused_as_providers(self):
        class Provider(object):
            def init_stream(self, options):
                pass

            def close_stream(self, options):
                pass
        opts = sv.XAMLSaveOptions()
        for value, name in ((Provider(), "Provider"), (vd.StreamProviderOptions(), "StreamProviderOptions")):
            with self.assertRaisesRegex(TypeError, "^can't build IStreamProvider value from '.*%s'$" % name):
                opts.stream_provider = value
        self.assertIsNone(opts.stream_provider)

    def test_resources_go_through_the_provider_in_order(self):
        doc, sink = document_with_pages(2), io.BytesIO()
        opts = sv.XAMLSaveOptions()
        inline = saved(doc, opts)
        self.assertEqual(rendered_lines(inline, "resource"), ["page0.res inline", "page1.res inline"])
        opts.stream_provider = stream_provider(sink)
        read_back = opts.stream_provider
        self.assertIs(type(read_back), sv.IStreamProvider)
        self.assertEqual(rendered_lines(saved(doc, opts), "resource"), ["page0.res provider", "page1.res provider"])
        self.assertEqual(sink.getvalue().decode().splitlines(),
                         ["init page0.res", "content of page 0", "close page0.res",
                          "init page1.res", "content of page 1", "close page1.res"])
        other = sv.XAMLSaveOptions()
        other.stream_provider = read_back   # handed on as the managed object
        self.assertTrue(other.stream_provider == read_back)


class PrintDocument(DocTestCase):
    def test_construction(self):
        PD = vd.printing.VextraDiagramPrintDocument
        PD(vd.Diagram())
        PD(diagram=vd.Diagram())
        with self.assertRaises(TypeError):
            PD(document=vd.Diagram())
        with self.assertRaisesRegex(TypeError, "^can't build Diagram value from 'str'$"):
            PD("x")

    def test_with_disposes_and_the_diagram_may_go_first(self):
        doc = vd.Diagram()
        pd = vd.printing.VextraDiagramPrintDocument(doc)
        del doc
        gc.collect()
        with pd as entered:
            self.assertIs(entered, pd)
        self.assertEqual(called(OBJECT_HOST, "Dispose"), 1)
        with self.assertRaisesRegex(KeyError, "inside"):
            with pd:
                raise KeyError("inside")
        self.assertEqual(called(OBJECT_HOST, "Dispose"), 2)
        del pd, entered


if __name__ == "__main__":
    unittest.main()
