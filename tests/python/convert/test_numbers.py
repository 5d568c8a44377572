import decimal
import sys
import unittest
from decimal import Decimal, DecimalTuple

import _convtest as ct

INTS = [  # (converter, name, min, max)
    (ct.to_int8, "SByte", -128, 127),
    (ct.to_uint8, "Byte", 0, 255),
    (ct.to_int16, "Int16", -32768, 32767),
    (ct.to_uint16, "UInt16", 0, 65535),
    (ct.to_int32, "Int32", -2 ** 31, 2 ** 31 - 1),
    (ct.to_uint32, "UInt32", 0, 2 ** 32 - 1),
    (ct.to_int64, "Int64", -2 ** 63, 2 ** 63 - 1),
    (ct.to_uint64, "UInt64", 0, 2 ** 64 - 1),
]


class IntSubclass(int):
    pass


class BoolTest(unittest.TestCase):
    def test_only_bool(self):
        self.assertEqual(ct.to_bool(True), 1)
        self.assertEqual(ct.to_bool(False), 0)
        for value in (1, 0, None, "True"):
            with self.assertRaisesRegex(TypeError, r"^can't build bool from '%s'$" % type(value).__name__):
                ct.to_bool(value)

    def test_read_and_write(self):
        self.assertIs(ct.read_bool([1]), True)
        self.assertIs(ct.read_bool(""), False)

        class Bad:
            def __bool__(self):
                raise ValueError("no")
        self.assertEqual(ct.read_bool(Bad()), (True, "error"))
        self.assertEqual(ct.write_values(1, 7, 2.5), (True, 1, 7, 1, 7, 2.5))
        self.assertEqual(ct.write_values(-1, 2 ** 64 - 1, 0.0)[2:5], (2 ** 32 - 1, -1, 2 ** 64 - 1))


class IntegerTest(unittest.TestCase):
    def test_bounds(self):
        for conv, name, lo, hi in INTS:
            with self.subTest(name):
                self.assertEqual(conv(lo), lo)
                self.assertEqual(conv(hi), hi)
                self.assertEqual(conv(IntSubclass(7)), 7)
                if lo < 0:
                    with self.assertRaisesRegex(OverflowError, r"^value too small to convert to '%s'$" % name
                                                if name != "Int64" else "int"):
                        conv(lo - 1)
                else:
                    with self.assertRaises(OverflowError) as cm:
                        conv(-1)
                    self.assertNotIn(name, str(cm.exception))  # the interpreter's own text
                big = r"^value too big to convert to '%s'$" % name if name not in ("Int64", "UInt64") else "int"
                with self.assertRaisesRegex(OverflowError, big):
                    conv(hi + 1)

    def test_interpreter_texts_beyond_64_bits_and_negative_for_unsigned(self):
        # Narrow targets read with the long conversions, the 64-bit ones with long long.
        long_ = "Python int too large to convert to C long"
        ulong = "Python int too large to convert to C unsigned long"
        negative = "can't convert negative value to unsigned int"
        cases = [(ct.to_int8, long_, long_, None), (ct.to_int16, long_, long_, None),
                 (ct.to_int32, long_, long_, None),
                 (ct.to_uint8, ulong, None, negative), (ct.to_uint16, ulong, None, negative),
                 (ct.to_uint32, ulong, None, negative),
                 (ct.to_int64, "int too big to convert", "int too big to convert", None),
                 (ct.to_uint64, "int too big to convert", None, "can't convert negative int to unsigned")]
        for conv, big, small, neg in cases:
            for value, text in ((2 ** 64, big), (-2 ** 64, small or neg), (-1, neg)):
                if text is None:
                    continue
                with self.subTest(conv=conv.__name__, value=value):
                    with self.assertRaises(OverflowError) as cm:
                        conv(value)
                    self.assertEqual(str(cm.exception), text)

    def test_bool_and_others_refused(self):
        for conv, name, _, _ in INTS:
            for value in (True, "1", None, [1]):
                with self.subTest(name=name, value=value):
                    with self.assertRaisesRegex(TypeError, r"^can't build '%s' from '%s'$"
                                                % (name, type(value).__name__)):
                        conv(value)

    def test_float_truncates_toward_zero_and_keeps_low_bits(self):
        cases = [(ct.to_int32, 3.99, 3), (ct.to_int32, -3.99, -3), (ct.to_uint8, 300.0, 44),
                 (ct.to_int8, 200.0, -56), (ct.to_uint16, -1.0, 65535), (ct.to_int32, -2147483648.9, -2147483648),
                 (ct.to_uint32, 4294967296.0 + 5, 5), (ct.to_uint64, 2.0 ** 63, 2 ** 63),
                 (ct.to_uint64, 2.0 ** 64 - 2048, 2 ** 64 - 2048), (ct.to_uint64, -1.0, 2 ** 64 - 1),
                 (ct.to_int64, -2.0 ** 63, -2 ** 63)]
        for conv, value, expected in cases:
            with self.subTest(conv=conv.__name__, value=value):
                self.assertEqual(conv(value), expected)

    def test_float_outside_intermediate_refused(self):
        inf = float("inf")
        cases = [(ct.to_int32, "Int32", inf, "big"), (ct.to_int32, "Int32", -inf, "small"),
                 (ct.to_uint8, "Byte", 2.0 ** 31, "big"), (ct.to_int16, "Int16", -2.0 ** 31 - 1, "small"),
                 (ct.to_int64, "Int64", 2.0 ** 63, "big"), (ct.to_uint64, "UInt64", 2.0 ** 64, "big"),
                 (ct.to_uint64, "UInt64", -2.0 ** 63 * 2, "small"), (ct.to_uint32, "UInt32", 1e300, "big")]
        for conv, name, value, word in cases:
            with self.subTest(name=name, value=value):
                with self.assertRaisesRegex(OverflowError, r"^value too %s to convert to '%s'$" % (word, name)):
                    conv(value)
        for conv, _, _, _ in INTS:
            with self.assertRaisesRegex(ValueError, "NaN"):
                conv(float("nan"))

    def test_decimal(self):
        cases = [(ct.to_uint8, Decimal("255.9"), 255), (ct.to_int8, Decimal("-0.5"), 0),
                 (ct.to_uint8, Decimal("1E+2"), 100), (ct.to_int8, Decimal("-128"), -128),
                 (ct.to_int64, Decimal("-9223372036854775808"), -2 ** 63),
                 (ct.to_uint64, Decimal("18446744073709551615.7"), 2 ** 64 - 1),
                 (ct.to_int32, DecimalTuple(1, (4, 2), -1), -4), (ct.to_int32, Decimal("1E-999999"), 0),
                 (ct.to_int32, DecimalTuple(0, [1, 2], 0), 12)]
        for conv, value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(conv(value), expected)
        errors = [(ct.to_uint8, Decimal(256), OverflowError, "^value too large for 'Byte'$"),
                  (ct.to_uint8, Decimal("3E+2"), OverflowError, "^value too large for 'Byte'$"),
                  (ct.to_uint8, Decimal("-0"), OverflowError, "^value too small for 'Byte'$"),
                  (ct.to_int8, Decimal("-129"), OverflowError, "^value too small for 'SByte'$"),
                  (ct.to_int8, Decimal("-2E+2"), OverflowError, "^value too small for 'SByte'$"),
                  (ct.to_int32, Decimal("Infinity"), OverflowError, r"^value too large for \.Net 'Int32'$"),
                  (ct.to_int32, Decimal("NaN"), OverflowError, "^value is not a number$"),
                  (ct.to_int32, Decimal("sNaN"), OverflowError, "^value is not a number$"),
                  (ct.to_int32, DecimalTuple(0, (1,), "x"), TypeError,
                   "^can't build 'Int32' from exponent value 'x'$"),
                  (ct.to_int32, DecimalTuple(0, (1,), 1.0), TypeError, "^unknown exponent type 'float'$")]
        for conv, value, exc, text in errors:
            with self.subTest(value=value):
                with self.assertRaisesRegex(exc, text):
                    conv(value)

    def test_zero_with_huge_exponent_is_immediate(self):
        self.assertEqual(ct.to_int64(Decimal("0E+999999999999999999")), 0)
        self.assertEqual(ct.to_uint8(DecimalTuple(0, (0,), 10 ** 30)), 0)
        with self.assertRaisesRegex(OverflowError, "^value too large for 'Int32'$"):
            ct.to_int32(DecimalTuple(0, (1,), 10 ** 30))
        self.assertEqual(ct.to_int32(DecimalTuple(0, (1,), -10 ** 30)), 0)

    def test_malformed_decimal_tuple_refused(self):
        for bad in (DecimalTuple(0, (1, 10), 0), DecimalTuple(0, (-1,), 0), DecimalTuple(2, (1,), 0),
                    DecimalTuple(-1, (1,), 0), DecimalTuple(0, (1, "2"), 0), DecimalTuple(0, 5, 0),
                    DecimalTuple(0, (2 ** 70,), 0)):
            with self.subTest(bad=bad):
                with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'DecimalTuple'$"):
                    ct.to_int32(bad)
                with self.assertRaisesRegex(TypeError, "^can't build Decimal from 'DecimalTuple'$"):
                    ct.to_decimal(bad)

    def test_decimal_tuple_bounds_per_type(self):
        self.assertEqual(ct.decimal_tuple_to_sbyte(DecimalTuple(1, (1, 2, 8), 0)), -128)
        self.assertEqual(ct.decimal_tuple_to_sbyte(DecimalTuple(0, (1, 2, 7), 0)), 127)
        with self.assertRaises(OverflowError):
            ct.decimal_tuple_to_sbyte(DecimalTuple(0, (1, 2, 8), 0))


class FloatTest(unittest.TestCase):
    def test_values(self):
        self.assertEqual(ct.to_double(2 ** 63), 9.223372036854776e18)
        self.assertEqual(ct.to_double(-5), -5.0)
        # Halfway above the largest float32 ties to the even infinity; just below rounds down to it.
        tie, largest = 2.0 ** 128 - 2.0 ** 103, 2.0 ** 128 - 2.0 ** 104
        for value, expected in ((1e300, float("inf")), (0.1, 0.10000000149011612), (tie, float("inf")),
                                (-tie, float("-inf")), (tie - 2.0 ** 75, largest), (-tie + 2.0 ** 75, -largest)):
            with self.subTest(value=value):
                self.assertEqual(ct.to_single(value), expected)
        with self.assertRaises(OverflowError):
            ct.to_double(2 ** 64)
        for value, name in ((True, "bool"), (Decimal(1), "decimal.Decimal"), ("1", "str")):
            for conv, managed in ((ct.to_single, "Single"), (ct.to_double, "Double")):
                with self.assertRaisesRegex(TypeError, "^can't build '%s' from '%s'$" % (managed, name)):
                    conv(value)

    def test_readers(self):
        self.assertEqual(ct.read_double(1.5), 1.5)
        self.assertEqual(ct.read_double(3), 3.0)
        with self.assertRaises(TypeError):
            ct.read_double("x")
        cases = [(5, (1, 5)), (-2 ** 31, (1, -2 ** 31)), (2 ** 31, (2, 2 ** 31)), (-2 ** 63, (2, -2 ** 63)),
                 (2 ** 64 - 1, (3, 2 ** 64 - 1)), (True, (1, 1))]
        for value, expected in cases:
            self.assertEqual(ct.read_vers_long(value), expected)
        for value in (2 ** 64, -2 ** 63 - 1, "x"):
            with self.assertRaisesRegex(TypeError, "^can't build integer value from '%s'$" % type(value).__name__):
                ct.read_vers_long(value)


class RefcountTest(unittest.TestCase):
    def test_no_leaks(self):
        values = [Decimal("12.5"), DecimalTuple(0, (1, 2), 0), 12345678901, 2.5, Decimal("Infinity")]
        for value in values:
            before = sys.getrefcount(value)
            for _ in range(200):
                for conv in (ct.to_int32, ct.to_uint64, ct.to_decimal, ct.to_double):
                    try:
                        conv(value)
                    except (OverflowError, TypeError):
                        pass
            self.assertEqual(sys.getrefcount(value), before, value)


if __name__ == "__main__":
    unittest.main()
