"""The stream adapter over managed streams, the stream converter, and managed streams over Python
file objects driven through the raw-I/O callbacks."""
import io
import sys
import unittest

from vextra.bytepipe import BufferStream

from support import (LIST, NOT_SEEKABLE, SHORT_READS, ManagedTestCase, args_log, calls, clear_logs, host, interop,
                     managed_error, run_child, throw_off, throw_on)

NOT_SEEKABLE_TEXT = "the operation supported only for seekable inner streams. the inner stream is not seekable"


class Reading(ManagedTestCase):
    def test_read_to_the_end(self):
        for call in (lambda s: s.read(), lambda s: s.read(-1), lambda s: s.read(None), lambda s: s.readall()):
            s = host.memory_stream(b"")
            self.assertEqual(call(s), b"")
        self.assertEqual(args_log("Read"), ["(1024)"] * 4)

    def test_read_with_a_size_makes_one_read(self):
        s = host.memory_stream(b"x" * 20, SHORT_READS)
        self.assertEqual((s.read(0), s.read(10)), (b"", b"xxxx"))
        self.assertEqual(args_log("Read"), ["(0)", "(10)"])

    def test_growth_of_an_unbounded_read(self):
        data = bytes(range(256)) * 78 + b"t" * 32   # 20000 bytes
        s = host.memory_stream(data)
        self.assertEqual(s.read(), data)
        self.assertEqual(args_log("Read"), ["(1024)", "(4096)", "(4096)", "(18432)", "(7648)"])

    def test_readinto(self):
        s = host.memory_stream(b"abcdef", SHORT_READS)
        buf = bytearray(6)
        # A short read ends the loop, as a raw readinto does.
        self.assertEqual(s.readinto(buf), 4)
        self.assertEqual((bytes(buf), args_log("Read")), (b"abcd\0\0", ["(6)"]))
        self.assertEqual(s.readinto(bytearray()), 0)
        for arg, text in ((b"ro", "readinto argument must be read-write bytes-like object, not 'bytes'"),
                          (None, "readinto argument must be read-write bytes-like object, not 'None'")):
            with self.assertRaisesRegex(TypeError, "^%s$" % text):
                s.readinto(arg)


class Lines(ManagedTestCase):
    def test_readline_gives_back_what_it_read_beyond_the_line(self):
        for data, line, seek, rest in ((b"ab\ncd", b"ab\n", "(-2,1)", b"cd"), (b"a\nb", b"a\n", "(-1,1)", b"b")):
            with self.subTest(data=data):
                clear_logs()
                s = host.memory_stream(data)
                self.assertEqual(s.readline(), line)
                self.assertEqual((args_log("Read"), args_log("Seek")), (["(1024)"], [seek]))
                self.assertEqual(s.readline(), rest)

    def test_limited_lines(self):
        s = host.memory_stream(b"abc\n")
        self.assertEqual((s.readline(2), s.readline(0)), (b"ab", b""))
        self.assertEqual(args_log("Seek"), [])

    def test_readlines_with_a_hint(self):
        data = b"abc\ndef\nghi\n"
        self.assertEqual(host.memory_stream(data).readlines(5), [b"abc\n", b"def\n"])
        for hint in ((), (0,), (None,)):
            self.assertEqual(host.memory_stream(data).readlines(*hint), [b"abc\n", b"def\n", b"ghi\n"])
        self.assertEqual(list(host.memory_stream(data)), [b"abc\n", b"def\n", b"ghi\n"])
        self.assertEqual(list(host.memory_stream(b"x\ny\nz")), [b"x\n", b"y\n", b"z"])

    def test_line_reading_needs_a_seekable_stream(self):
        for op in (lambda s: s.readline(), lambda s: s.readlines(), iter, next):
            s = host.memory_stream(b"a\nb", NOT_SEEKABLE)
            with self.assertRaisesRegex(TypeError, "^%s$" % NOT_SEEKABLE_TEXT):
                op(s)
        self.assertEqual(args_log("Read"), [])

    def test_a_failing_seekability_check_is_chained(self):
        s = host.memory_stream(b"a\n")
        throw_on("Vextra.BindKit.Interop.SiApiStream::CanSeek")
        try:
            with self.assertRaises(TypeError) as cm:
                s.readline()
        finally:
            throw_off("Vextra.BindKit.Interop.SiApiStream::CanSeek")
        self.assertEqual(str(cm.exception), "the operation supported only for seekable inner streams. "
                                            "an exception was thrown during 'CanSeek' check")
        self.assertEqual(str(cm.exception.__cause__), managed_error())
        self.assertIs(cm.exception.__context__, cm.exception.__cause__)


class Positioning(ManagedTestCase):
    def test_seek_and_its_argument_errors(self):
        s = host.memory_stream(b"abcdef")
        self.assertEqual((s.seek(2), s.seek(-1, 1), s.seek(-2, 2), s.tell()), (2, 1, 4, 4))
        s.close()
        for args, text in (((-1,), "negative seek value -1"), ((0, 3), r"invalid whence \(3, should be 0, 1 or 2\)"),
                           ((0, -1), r"invalid whence \(-1, should be 0, 1 or 2\)")):
            with self.assertRaisesRegex(ValueError, "^%s$" % text):
                s.seek(*args)

    def test_truncate(self):
        s = host.memory_stream(b"abcdef")
        s.seek(3)
        self.assertEqual((s.truncate(), s.truncate(None), s.truncate(5)), (3, 3, 5))
        self.assertEqual(args_log("SetLength"), ["(1,0)", "(1,0)", "(0,5)"])
        with self.assertRaisesRegex(TypeError, "argument should be integer or None, not 'str'"):
            s.truncate("1")


class Writing(ManagedTestCase):
    def test_write(self):
        s = host.memory_stream(b"")
        self.assertEqual((s.write(b"abc"), s.write(bytearray(b"d")), s.write(b"")), (3, 1, 0))
        s.writelines([b"e", memoryview(b"f")])
        s.seek(0)
        self.assertEqual(s.read(), b"abcdef")
        for arg, text in (("x", "write argument must be bytes-like object, not 'str'"),
                          (None, "write argument must be bytes-like object, not 'None'"),
                          (memoryview(b"abcd")[::2], "write argument must be contiguous buffer, not 'memoryview'")):
            with self.assertRaisesRegex(TypeError, "^%s$" % text):
                s.write(arg)


class Closing(ManagedTestCase):
    def test_close(self):
        s = host.memory_stream(b"abc")
        self.assertFalse(s.closed)
        self.assertIsNone(s.close())
        self.assertIsNone(s.close())
        self.assertTrue(s.closed)
        self.assertEqual(calls("SiApiStream::Close"), 1)
        for op in (lambda: s.read(), lambda: s.tell(), lambda: s.readable(), iter, lambda: s.write(b"x")):
            with self.assertRaisesRegex(ValueError, "^I/O operation on closed stream$"):
                op() if op is not iter else iter(s)
        with self.assertRaisesRegex(ValueError, "^I/O operation on closed stream$"):
            next(s)
        with self.assertRaisesRegex(ValueError, "^fileno method is not supported$"):
            s.fileno()

    def test_failing_close_still_closes(self):
        s = host.memory_stream(b"abc")
        throw_on("Vextra.BindKit.Interop.SiApiStream::Close")
        try:
            with self.assertRaises(RuntimeError):
                s.close()
        finally:
            throw_off("Vextra.BindKit.Interop.SiApiStream::Close")
        self.assertTrue(s.closed)

    def test_with_block_disposes(self):
        s = host.memory_stream(b"abc")
        with self.assertRaisesRegex(KeyError, "inside"):
            with s as entered:
                self.assertIs(entered, s)
                raise KeyError("inside")
        self.assertTrue(s.closed)
        self.assertEqual(calls("ObjectHost::Dispose"), 1)


class StreamConverter(ManagedTestCase):
    def test_accepted_and_refused(self):
        s = host.memory_stream(b"")
        s.close()
        f = io.FileIO(sys.executable, "rb")
        accepted = [(None, (0, False, False)), (s, (0, False, True)), (io.BytesIO(), (2, True, False)),
                    (f, (2, True, False)), (io.BufferedReader(io.BytesIO()), (2, True, False)),
                    (BufferStream(b""), (2, True, False))]
        for obj, expected in accepted:
            with self.subTest(obj=type(obj).__name__):
                self.assertEqual(host.convert("stream", obj), expected)
        f.close()
        code, out = run_child("import io, sys, vextra, _adapters_host as h\n"
                              "h.convert('stream', io.BytesIO())\n"
                              "print('vextra.bytepipe' in sys.modules)")
        self.assertEqual((code, out.strip()), (0, "False"))
        for obj, name in ((5, "int"), (host.make(LIST, []), "vextra.diagram._bindkit._interop._IListWrapper")):
            with self.assertRaisesRegex(TypeError, r"^can't build Stream from '%s'$" % name):
                host.convert("stream", obj)


class PythonFiles(ManagedTestCase):
    """Managed streams over Python file objects: the managed side drives them through the
    raw-I/O callbacks."""

    def test_managed_reads_and_writes(self):
        for make in (io.BytesIO, BufferStream):
            with self.subTest(file=make.__name__):
                f = make(b"hello world")
                before = sys.getrefcount(f)
                self.assertEqual(host.read_stream(f, 4), bytearray(b"hello world"))
                host.write_stream(f, b"!")
                self.assertEqual(f.getvalue(), b"hello world!")
                self.assertEqual(sys.getrefcount(f), before)

    def test_stream_wrapper_over_a_python_file(self):
        f = io.BytesIO(b"ab\nc")
        before = sys.getrefcount(f)
        s = host.open_stream(f)
        self.assertIs(type(s), interop._StreamWrapper)
        self.assertEqual((s.readable(), s.writable(), s.seekable()), (True, True, True))
        self.assertEqual((s.readline(), f.tell(), s.read()), (b"ab\n", 3, b"c"))
        s.seek(0)
        s.write(b"AB")
        self.assertEqual(f.getvalue(), b"AB\nc")
        self.assertEqual(sys.getrefcount(f), before + 1)   # the managed stream holds it
        del s
        self.assertEqual(sys.getrefcount(f), before)
        self.assertIs(host.pass_stream(f), f)
        self.assertIsNone(host.pass_stream(None))

    def test_closed_python_file(self):
        f = io.BytesIO(b"x")
        s = host.open_stream(f)
        f.close()
        self.assertEqual((s.readable(), s.seekable()), (False, False))

    def test_python_errors_become_managed_exceptions(self):
        class Broken(io.RawIOBase):
            def readable(self):
                return True

            def readinto(self, b):
                raise ValueError("cannot read")

        with self.assertRaises(RuntimeError) as cm:
            host.read_stream(Broken())
        self.assertTrue(str(cm.exception).startswith("Proxy error(System.IO.IOException): Traceback"))
        self.assertIn("ValueError: cannot read", str(cm.exception))

    def test_counts_a_file_cannot_have_returned(self):
        class Liar(io.RawIOBase):
            def readinto(self, b):
                return memoryview(b).nbytes + 1

        with self.assertRaisesRegex(RuntimeError, "OSError: readinto\\(\\) returned invalid length"):
            host.read_stream(Liar())


if __name__ == "__main__":
    unittest.main()
