import io
import unittest

from vextra.bytepipe import BufferStream


class BufferStreamTest(unittest.TestCase):
    def test_is_a_file_object_that_io_does_not_know(self):
        stream = BufferStream()
        self.assertNotIsInstance(stream, io.IOBase)
        for name in ("readable", "writable", "seekable"):
            self.assertIs(getattr(stream, name)(), True)
        self.assertIs(stream.closed, False)

    def test_write_seek_and_read_move_one_position(self):
        stream = BufferStream(b"hello")
        self.assertEqual(stream.tell(), 0)
        self.assertEqual(stream.read(2), b"he")
        self.assertEqual(stream.write(memoryview(b"LL")), 2)
        self.assertEqual(stream.read(), b"o")
        self.assertEqual(stream.read(), b"")
        # writing past the end fills the gap with zeros
        self.assertEqual(stream.seek(2, 2), 7)
        self.assertEqual(stream.write(b"!"), 1)
        self.assertEqual(stream.getvalue(), b"heLLo\0\0!")
        self.assertEqual(stream.seek(-3, 1), 5)
        self.assertEqual(stream.read(None), b"\0\0!")
        self.assertEqual(stream.seek(-100, 1), 0)  # a relative seek stops at the start
        self.assertEqual(stream.read(-1), b"heLLo\0\0!")
        stream.flush()

    def test_length_is_measured_the_way_a_managed_reader_does(self):
        stream = BufferStream(b"x" * 12)
        stream.seek(5)
        here = stream.seek(0, 1)
        end = stream.seek(0, 2)
        stream.seek(here)
        self.assertEqual((end, stream.tell()), (12, 5))

    def test_readinto_fills_a_lent_buffer_up_to_what_is_left(self):
        stream = BufferStream(b"abcdef")
        target = bytearray(4)
        self.assertEqual(stream.readinto(memoryview(target)), 4)
        self.assertEqual(target, b"abcd")
        self.assertEqual(stream.readinto(target), 2)
        self.assertEqual(target, b"efcd")
        self.assertEqual(stream.readinto(target), 0)
        self.assertEqual(stream.readinto(bytearray()), 0)

    def test_bad_arguments_are_refused_without_moving(self):
        stream = BufferStream(b"abc")
        stream.seek(1)
        cases = [
            (lambda: stream.seek(-1), ValueError, "negative seek value -1"),
            (lambda: stream.seek(0, 3), ValueError, "invalid whence (3, should be 0, 1 or 2)"),
            (lambda: stream.seek(0, -1), ValueError, "invalid whence (-1, should be 0, 1 or 2)"),
            (lambda: stream.seek("1"), TypeError, None),
            (lambda: stream.read("1"), TypeError, None),
            (lambda: stream.readinto(b"xy"), TypeError, None),
            (lambda: stream.write("text"), TypeError, None),
            (lambda: stream.write(memoryview(b"abcd")[::2]), BufferError, None),
        ]
        for call, error, message in cases:
            with self.subTest(message=message, error=error):
                with self.assertRaises(error) as caught:
                    call()
                if message:
                    self.assertEqual(str(caught.exception), message)
                self.assertEqual(stream.tell(), 1)
        self.assertEqual(stream.getvalue(), b"abc")

    def test_closed_stream_refuses_everything_but_close(self):
        stream = BufferStream(b"abc")
        stream.close()
        stream.close()
        self.assertIs(stream.closed, True)
        calls = [("read", ()), ("readinto", (bytearray(1),)), ("write", (b"x",)),
                 ("seek", (0,)), ("tell", ()), ("flush", ()), ("readable", ()),
                 ("writable", ()), ("seekable", ()), ("getvalue", ())]
        for name, args in calls:
            with self.subTest(method=name):
                with self.assertRaisesRegex(ValueError, "closed file"):
                    getattr(stream, name)(*args)

    def test_init_again_starts_over(self):
        stream = BufferStream(b"old")
        stream.close()
        stream.__init__(initial_bytes=bytearray(b"new"))
        self.assertEqual((stream.closed, stream.read()), (False, b"new"))


if __name__ == "__main__":
    unittest.main()
