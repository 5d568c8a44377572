import array
import datetime
import sys
import unittest
import uuid
from decimal import Decimal, DecimalTuple

import _convtest as ct


class StringTest(unittest.TestCase):
    def test_view_without_copy(self):
        self.assertEqual(ct.string_arg(None), (-1,))
        cases = [("", 0, 1), ("abc\xe9", 4, 1), ("a\u20ac", 2, 2), ("a\U0001F600b", 3, 4)]
        for text, length, kind in cases:
            with self.subTest(text=text):
                self.assertEqual(ct.string_arg(text), (length, kind, True))
                self.assertEqual(ct.read_string(text), (length, kind, True))

        class Sub(str):
            pass
        self.assertEqual(ct.string_arg(Sub("xy")), (2, 1, True))
        for value in (b"x", 1):
            with self.assertRaisesRegex(TypeError, "^can't build String from '%s'$" % type(value).__name__):
                ct.string_arg(value)
        with self.assertRaises(TypeError):
            ct.read_string(None)

    def test_too_long(self):
        self.assertTrue(ct.string_length_fits(2 ** 31 - 1))
        with self.assertRaisesRegex(OverflowError, "^string is too long$"):
            ct.string_length_fits(2 ** 31)

    @unittest.skipUnless(sys.maxsize > 2 ** 32 and __import__("os").environ.get("VEXTRA_BIG_TESTS"),
                         "needs VEXTRA_BIG_TESTS and ~2 GB of memory")
    def test_too_long_string(self):
        with self.assertRaisesRegex(OverflowError, "^string is too long$"):
            ct.string_arg("a" * 2 ** 31)

    def test_from_utf16(self):
        self.assertEqual(ct.string_from_utf16("a\u20ac\U0001F600".encode("utf-16-le")), "a\u20ac\U0001F600")
        self.assertEqual(ct.string_from_utf16("\ufeffx".encode("utf-16-le")), "\ufeffx")
        self.assertEqual(ct.string_from_utf16(b""), "")
        # Lone surrogates (and reversed pairs) are kept as they are; a pair in order is one character.
        for text in ("\ud800", "a\udfffb", "\udc00\ud800"):
            units = b"".join(ord(c).to_bytes(2, "little") for c in text)
            self.assertEqual(ct.string_from_utf16(units), text)
            self.assertEqual(ct.string_from_utf16_unraisable(units), text)
        self.assertEqual(ct.string_from_utf16(b"\x3d\xd8\x00\xde"), "\U0001F600")
        self.assertEqual(ct.u16_buffer("Vextra.\u20ac".encode("utf-16-le")), "Vextra.\u20ac".encode("utf-16-le"))


class CharTest(unittest.TestCase):
    def test_chars(self):
        for text, unit in (("a", 97), ("\xff", 255), ("\u20ac", 0x20AC), ("\uffff", 0xFFFF)):
            self.assertEqual(ct.to_char(text), unit)
            self.assertEqual(ct.char_to_str(unit), (text, text))
        for text in ("", "ab", "\U0001F600"):
            with self.assertRaisesRegex(TypeError, "^string must contain one UTF-16 code unit$"):
                ct.to_char(text)
        with self.assertRaises(UnicodeEncodeError):
            ct.to_char("\ud800")
        with self.assertRaisesRegex(TypeError, "^can't build Char from 'int'$"):
            ct.to_char(65)
        for unit in (0xD800, 0xDFFF):
            self.assertEqual(ct.char_to_str(unit), (chr(unit), chr(unit)))


class GuidTest(unittest.TestCase):
    def test_round_trip(self):
        u = uuid.UUID("12345678-9abc-def0-1122-334455667788")
        self.assertEqual(ct.to_guid(u), u.bytes_le)
        self.assertEqual(ct.read_guid(u), u.bytes_le)
        self.assertEqual(ct.guid_to_uuid(u.bytes_le), (u, u))
        with self.assertRaisesRegex(TypeError, "^can't build Guid from 'str'$"):
            ct.to_guid(str(u))

    def test_bad_bytes_le_refused(self):
        class Short(uuid.UUID):
            @property
            def bytes_le(self):
                return b"\x01\x02"

        class NotBytes(uuid.UUID):
            bytes_le = bytearray(16)
        for cls in (Short, NotBytes):
            value = cls(int=1)
            with self.assertRaisesRegex(TypeError, "^can't build Guid from '%s'$" % cls.__name__):
                ct.to_guid(value)
            with self.assertRaisesRegex(TypeError, "^can't build Guid from '%s'$" % cls.__name__):
                ct.read_guid(value)


class BytesTest(unittest.TestCase):
    def test_views(self):
        self.assertEqual(ct.bytes_arg(None), (0, -1, False))
        self.assertEqual(ct.bytes_arg(b"abc"), (1, 3, True))
        self.assertEqual(ct.bytes_arg(memoryview(b"abcd")[1:]), (1, 3, True))
        data = bytearray(b"xyz")
        self.assertEqual(ct.bytes_arg(data, 65), (1, 3, True))
        self.assertEqual(data, bytearray(b"AAA"))  # written in place, never copied
        self.assertEqual(ct.buffer_view(b"hello"), (1, 5))
        self.assertEqual(ct.bytes_from(b"\x00\x01"), bytearray(b"\x00\x01"))
        self.assertIs(type(ct.bytes_from(b"")), bytearray)

    def test_refused(self):
        with self.assertRaisesRegex(TypeError, r"^can't build byte\[\] from 'str'$"):
            ct.bytes_arg("abc")
        with self.assertRaisesRegex(BufferError, "^can't get internal buffer$"):
            ct.bytes_arg(memoryview(b"abcdef")[::2])
        with self.assertRaisesRegex(BufferError, "^can't get internal buffer$"):
            ct.buffer_view(memoryview(b"abcdef")[::2])

    def test_view_released(self):
        data = bytearray(b"abc")
        ct.bytes_arg(data)
        data.extend(b"d")  # a held export would make this fail
        with self.assertRaises(BufferError):
            ct.bytes_arg(memoryview(b"abcdef")[::2])
        data.extend(b"e")


class VariantTest(unittest.TestCase):
    def test_codes(self):
        class ListSub(list):
            pass

        class IntSub(int):
            pass

        class StrSub(str):
            pass

        class TupleSub(tuple):
            pass
        now = datetime.datetime(2020, 1, 1)
        cases = [(None, 0), ("s", 3), (StrSub("s"), 3), (b"b", 4), (bytearray(b"b"), 4),
                 (type("BA", (bytearray,), {})(), 4), (memoryview(b"m"), 4), (True, 5), (1, 6),
                 (IntSub(2), 6), (1.5, 7), (Decimal("1.5"), 8), (DecimalTuple(0, (1,), 0), 9), (now, 10),
                 (now.date(), 11), (now.time(), 12), (datetime.timedelta(1), 13), (uuid.uuid4(), 14),
                 ([], 15), ((), 16)]
        for value, code in cases:
            with self.subTest(value=value):
                self.assertEqual(ct.variant(value)[0], code)
                if code not in (1, 2):
                    self.assertIs(ct.variant(value)[1], value)
        for value in (ListSub(), TupleSub(), array.array("b"), object(), {}):
            with self.subTest(value=value):
                with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                    ct.variant(value)

    def test_wrappers(self):
        self.assertEqual(ct.variant(ct.ClrClass(0x1234)), (1, 0x1234))
        self.assertEqual(ct.variant(ct.ClrStruct(0x55)), (2, 0x55))
        self.assertEqual(ct.variant(ct.ClrStream(0x77)), (1, 0x77))
        with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
            ct.variant(ct.ClrClass(0))

    def test_untrusted_host_mark_refused(self):
        class Marked:
            _vextra_clr_host = None

        class MarkedSub(ct.ClrClass):  # a heap type, even with the record layout
            _vextra_clr_host = None
        for value in (Marked(), MarkedSub(5), ct.ClrSmall(), ct.ClrUnmarked(9)):
            with self.subTest(value=type(value).__name__):
                with self.assertRaisesRegex(TypeError, "^unknown variant type$"):
                    ct.variant(value)

    def test_no_leaks(self):
        values = [None, "s", b"b", 1, [], Decimal(1), uuid.uuid4(), datetime.date(2000, 1, 1), object()]
        for value in values:
            before = sys.getrefcount(value)
            for _ in range(200):
                try:
                    ct.variant(value)
                    ct.string_arg(value)
                    ct.bytes_arg(value)
                except (TypeError, BufferError):
                    pass
            self.assertEqual(sys.getrefcount(value), before, value)


if __name__ == "__main__":
    unittest.main()
