"""Load options (constructors, the pages list, the interrupt monitor) and what a load honours of
them, stream provider options, format detection, and the warning types."""
import gc
import io
import os
import sys
import tempfile
import unittest
import weakref
from unittest import mock

import vextra.diagram as vd
from support import DIAGRAM, DocTestCase, members_called, run_child


class Options(DocTestCase):
    def test_constructors(self):
        self.assertEqual(vd.LoadOptions().load_format, 0)
        for opts in (vd.LoadOptions(3), vd.LoadOptions(format=3)):
            self.assertEqual(opts.load_format, 3)
        self.assertEqual(vd.LoadOptions(vd.LoadFileFormat.VSD).load_format, int(vd.LoadFileFormat.VSD))
        for bad, second in ((True, "can't build 'Int32' from 'bool'"), ("x", "can't build 'Int32' from 'str'")):
            with self.subTest(bad=bad):
                with self.assertRaises(TypeError) as cm:
                    vd.LoadOptions(bad)
                self.assertEqual(cm.exception.args[0], ["function takes at most 0 arguments (1 given)", second])

    def test_pages_keep_the_python_object(self):
        opts = vd.LoadOptions()
        self.assertIsNone(opts.pages)
        for pages in ([1, 2], (3, 4)):
            opts.pages = pages
            self.assertIs(opts.pages, pages)
        opts.pages = None
        self.assertIsNone(opts.pages)
        with self.assertRaisesRegex(TypeError, "^can't build ArrayList value from 'int'$"):
            opts.pages = 5

    def test_interrupt_monitor_reads_back_as_the_abstract_class(self):
        opts, monitor = vd.LoadOptions(), vd.InterruptMonitor()
        opts.interrupt_monitor = monitor
        got = opts.interrupt_monitor
        self.assertIs(type(got), vd.AbstractInterruptMonitor)
        self.assertFalse(hasattr(got, "interrupt"))
        self.assertTrue(got == monitor and monitor == got)
        monitor.interrupt()
        self.assertTrue(got.is_interruption_requested)
        opts.interrupt_monitor = None
        self.assertIsNone(opts.interrupt_monitor)
        with self.assertRaisesRegex(TypeError, "^can't build AbstractInterruptMonitor value from 'int'$"):
            opts.interrupt_monitor = 1


class Loading(DocTestCase):
    def setUp(self):
        super().setUp()
        fd, self.path = tempfile.mkstemp(suffix=".vsdx")
        os.close(fd)
        vd.Diagram().save(self.path, vd.SaveFileFormat.VSDX)

    def tearDown(self):
        os.remove(self.path)
        super().tearDown()

    def test_an_interrupted_monitor_stops_the_load(self):
        opts, monitor = vd.LoadOptions(), vd.InterruptMonitor()
        opts.interrupt_monitor = monitor
        vd.Diagram(self.path, opts)
        monitor.interrupt()
        with self.assertRaisesRegex(RuntimeError, "OperationCanceledException"):
            vd.Diagram(self.path, opts)
        with open(self.path, "rb") as f:
            with self.assertRaisesRegex(RuntimeError, "OperationCanceledException"):
                vd.Diagram(f, opts)
            self.assertEqual(f.tell(), 0)   # nothing was read

    def test_the_load_format_must_fit(self):
        vd.Diagram(self.path, vd.LoadOptions(vd.LoadFileFormat.VSDX))
        with self.assertRaisesRegex(RuntimeError, "not in the load format"):
            vd.Diagram(self.path, vd.LoadOptions(vd.LoadFileFormat.VSD))

    def test_detection_by_path_and_stream(self):
        by_path = vd.FileFormatUtil.detect_file_format(self.path)
        with open(self.path, "rb") as f:
            by_stream = vd.FileFormatUtil().detect_file_format(stream=f)
        for info in (by_path, by_stream, vd.FileFormatUtil.detect_file_format(file_path=self.path)):
            self.assertIs(type(info), vd.FileFormatInfo)
            self.assertEqual((info.file_format_type, info.load_format),
                             (vd.FileFormatType.VSDX, vd.LoadFileFormat.VSDX))
        other = vd.FileFormatUtil.detect_file_format(io.BytesIO(b"plain text"))
        self.assertEqual(other.file_format_type, vd.FileFormatType.UNKNOWN)

    def test_detection_failures(self):
        with self.assertRaisesRegex(RuntimeError, "FileNotFoundException"):
            vd.FileFormatUtil.detect_file_format(self.path + ".missing")
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException.*stream"):
            vd.FileFormatUtil.detect_file_format(None)   # the stream form takes None
        with self.assertRaises(TypeError) as cm:
            vd.FileFormatUtil.detect_file_format(5)
        self.assertEqual(cm.exception.args[0], ["can't build Stream from 'int'", "can't build String from 'int'"])

    def test_an_error_other_than_a_refusal_propagates_from_the_group(self):
        with mock.patch.dict(sys.modules, {"vextra.bytepipe": None}):
            # what can only be a sibling stream reports the failed import
            with self.assertRaises(ImportError):
                vd.FileFormatUtil.detect_file_format(object())
            with self.assertRaises(ImportError):
                vd.StreamProviderOptions().stream = object()
            # text, bytes and numbers are refused without it, so a path by position still works
            by_path = [
                lambda: self.assertEqual(vd.FileFormatUtil.detect_file_format(self.path).load_format,
                                         vd.LoadFileFormat.VSDX),
                # its stream form comes first
                lambda: (vd.Diagram().add_master(self.path, "m"),
                         self.assertEqual(members_called(DIAGRAM)[-1], "call_003_AddMaster")),
                lambda: vd.Diagram(self.path, vd.LoadOptions()),
                lambda: vd.Diagram().save(self.path, vd.saving.PdfSaveOptions()),
            ]
            for i, call in enumerate(by_path):
                with self.subTest(row=i):
                    call()
            with self.assertRaises(TypeError) as cm:
                vd.FileFormatUtil.detect_file_format(5)
            self.assertEqual(cm.exception.args[0], ["can't build Stream from 'int'", "can't build String from 'int'"])
            for value in ("x", b"x", bytearray(b"x"), memoryview(b"x"), 5, 1.5):
                with self.assertRaisesRegex(TypeError, "^can't build Stream from '%s'$" % type(value).__name__):
                    vd.StreamProviderOptions().stream = value


# A sibling whose stream type also exports its bytes: every other stream is refused before the
# sibling is imported, but such a stream must still be taken as one.
_BUFFER_SIBLING = r"""
import array, io, sys, types
import vextra.diagram as vd


class FileMethods:
    def __init__(self):
        self.file = io.BytesIO()

    closed = property(lambda self: self.file.closed)


for name in ("readable", "writable", "seekable", "readinto", "write", "seek", "tell", "flush", "close"):
    setattr(FileMethods, name, lambda self, *args, _name=name: getattr(self.file, _name)(*args))


class ArrayStream(FileMethods, array.array):
    def __new__(cls):
        return super().__new__(cls, "B")


class BytearrayStream(FileMethods, bytearray):
    pass


sibling = types.ModuleType("vextra.bytepipe")
sys.modules["vextra.bytepipe"] = sibling
for row in (ArrayStream, BytearrayStream):
    sibling.BufferStream = row
    stream = row()
    memoryview(stream).release()   # it does export a buffer
    doc = vd.Diagram()
    doc.document_props.title = row.__name__
    doc.save(stream, vd.SaveFileFormat.VSDX)
    stream.seek(0)
    loaded = vd.Diagram(stream)
    opts = vd.StreamProviderOptions()
    opts.stream = stream
    print(row.__name__, loaded.document_props.title, opts.stream is stream)
"""


class SiblingStreams(DocTestCase):
    def test_a_sibling_stream_that_exports_a_buffer_is_a_stream(self):
        code, out = run_child(_BUFFER_SIBLING)
        self.assertEqual((code, out.split("\n")),
                         (0, ["ArrayStream ArrayStream True", "BytearrayStream BytearrayStream True", ""]))


class StreamOptions(DocTestCase):
    def test_the_stream_is_kept_while_the_options_live(self):
        opts, stream = vd.StreamProviderOptions(), io.BytesIO()
        opts.stream = stream
        self.assertIs(opts.stream, stream)
        before = sys.getrefcount(stream)
        for _ in range(3):
            opts.stream   # each read takes its own reference and nothing more
        self.assertEqual(sys.getrefcount(stream), before)
        ref = weakref.ref(stream)
        del stream
        gc.collect()
        self.assertIsNotNone(ref())
        del opts
        gc.collect()
        self.assertIsNone(ref())

    def test_refused_and_cleared(self):
        opts = vd.StreamProviderOptions()
        self.assertIsNone(opts.default_path)
        with self.assertRaisesRegex(TypeError, "^can't build Stream from 'bytes'$"):
            opts.stream = b"x"
        opts.stream = None
        self.assertIsNone(opts.stream)


class Warnings(DocTestCase):
    def test_warning_info(self):
        info = vd.WarningInfo(vd.WarningType.FONT_SUBSTITUTION, "Arial replaced")
        self.assertEqual((info.warning_type, info.description), (vd.WarningType.FONT_SUBSTITUTION, "Arial replaced"))
        self.assertIsNone(vd.WarningInfo(0, None).description)
        for args in (("1", "x"), (1, 2)):
            with self.assertRaisesRegex(TypeError, "can't build"):
                vd.WarningInfo(*args)

    def test_the_callback_interface_cannot_be_implemented_in_python(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            vd.IWarningCallback()
        with self.assertRaises(TypeError):
            type("Callback", (vd.IWarningCallback,), {})


if __name__ == "__main__":
    unittest.main()
