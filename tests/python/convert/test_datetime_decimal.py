import datetime as dt
import sys
import unittest
from decimal import Decimal, DecimalTuple

import _convtest as ct

UTC = dt.timezone.utc
PLUS2 = dt.timezone(dt.timedelta(hours=2))
PLUS1 = dt.timezone(dt.timedelta(hours=1))
MAX_TICKS = 3155378975999999999


class Offset(dt.tzinfo):
    def __init__(self, value):
        self.value = value

    def utcoffset(self, _):
        return self.value


class WrongOffset(dt.datetime):
    def utcoffset(self):
        return 3600


class DateTimeTest(unittest.TestCase):
    def test_to_datetime(self):
        cases = [(dt.datetime(2020, 1, 1, 12), (637134768000000000, 0)),
                 (dt.datetime(2020, 1, 1, 12, tzinfo=PLUS2), (637134696000000000, 1)),
                 (dt.datetime(9999, 12, 31, 23, 59, 59, 999999), (MAX_TICKS - 9, 0)),
                 (dt.date(2020, 1, 1), (637134336000000000, 0)),
                 (dt.time(1, 0), (36000000000, 0)),
                 (dt.time(1, 0, tzinfo=PLUS2), (828000000000, 1)),
                 (dt.time(23, 0, tzinfo=dt.timezone(-dt.timedelta(hours=2))), (36000000000, 1)),
                 (dt.datetime(2020, 1, 1, tzinfo=Offset(None)), (637134336000000000, 0))]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(ct.to_datetime(value), expected)

    def test_to_datetime_errors(self):
        with self.assertRaisesRegex(OverflowError, r"^value too large or too small for \.Net DateTime$"):
            ct.to_datetime(dt.datetime(1, 1, 1, 0, 30, tzinfo=PLUS1))
        with self.assertRaisesRegex(TypeError, r"^instance utcoffset\(\) return wrong value$"):
            ct.to_datetime(WrongOffset(2020, 1, 1, tzinfo=UTC))
        with self.assertRaisesRegex(TypeError, "^can't build DateTime from 'str'$"):
            ct.to_datetime("2020-01-01")

    def test_to_datetimeoffset(self):
        self.assertEqual(ct.to_datetimeoffset(dt.datetime(2020, 1, 1, 12, tzinfo=PLUS2)),
                         ((637134768000000000, 0), 72000000000))
        self.assertEqual(ct.to_datetimeoffset(dt.datetime(2020, 1, 1, 12)), ((637134768000000000, 2), 0))
        self.assertEqual(ct.to_datetimeoffset(dt.date(2020, 1, 1)), ((637134336000000000, 2), 0))
        self.assertEqual(ct.to_datetimeoffset(dt.time(1, tzinfo=PLUS2)), ((36000000000, 0), 72000000000))
        with self.assertRaisesRegex(TypeError, "^can't build DateTime from 'int'$"):
            ct.to_datetimeoffset(1)

    def test_readers(self):
        self.assertEqual(ct.read_vers_datetime(dt.datetime(2020, 1, 1, 12)), (1, (637134768000000000, 0), 77))
        self.assertEqual(ct.read_vers_datetime(dt.datetime(2020, 1, 1, 12, tzinfo=PLUS2)),
                         (2, (637134768000000000, 0), 72000000000))
        self.assertEqual(ct.read_vers_time(dt.time(1, tzinfo=PLUS2)), (2, (36000000000, 0), 72000000000))
        self.assertEqual(ct.read_vers_date(dt.date(2020, 1, 1)), (637134336000000000, 0))
        self.assertEqual(ct.read_timedelta(dt.timedelta(microseconds=-1)), -10)
        for reader in (ct.read_vers_datetime, ct.read_vers_time, ct.read_vers_date, ct.read_timedelta):
            with self.assertRaises(TypeError):
                reader("not a date")

    def test_from_managed(self):
        naive, again = ct.datetime_from(637134768000000005, 0)
        self.assertEqual(naive, dt.datetime(2020, 1, 1, 12))
        self.assertIsNone(naive.tzinfo)
        self.assertEqual(again, naive)
        utc = ct.datetime_from(637134768000000000, 1)[0]
        self.assertIs(utc.tzinfo, UTC)
        local = ct.datetime_from(637134768000000000, 2, 36000000000)[0]
        self.assertEqual(local.utcoffset(), dt.timedelta(hours=1))
        self.assertEqual(local.replace(tzinfo=None), dt.datetime(2020, 1, 1, 12))
        self.assertEqual(ct.datetime_from(MAX_TICKS)[0], dt.datetime(9999, 12, 31, 23, 59, 59, 999999))
        self.assertEqual(ct.datetime_from(0)[0], dt.datetime(1, 1, 1))
        offset = ct.datetimeoffset_from(637134768000000000, 1, -72000000000)[0]
        self.assertEqual(offset.utcoffset(), dt.timedelta(hours=-2))
        with self.assertRaises(ValueError):
            ct.datetimeoffset_from(0, 0, 864000000000)  # a zone must be within a day

    def test_round_trip(self):
        for value in (dt.datetime(2000, 2, 29, 23, 59, 59, 123456), dt.datetime(1600, 12, 31),
                      dt.datetime(1900, 3, 1, 1, 2, 3), dt.datetime(4, 2, 29)):
            ticks, kind = ct.to_datetime(value)
            self.assertEqual(ct.datetime_from(ticks, kind)[0], value)

    def test_timespan(self):
        cases = [(dt.timedelta(-1), -864000000000), (dt.timedelta(microseconds=-1), -10),
                 (dt.timedelta(1, 2, 3), 864020000030), (dt.timedelta(seconds=-922337203685, microseconds=-477580),
                                                         -9223372036854775800)]
        for value, ticks in cases:
            self.assertEqual(ct.to_timespan(value), ticks)
        self.assertEqual(ct.timespan_from(-15), (dt.timedelta(microseconds=-1),) * 2)
        self.assertEqual(ct.timespan_from(2 ** 63 - 1)[0], dt.timedelta(seconds=922337203685, microseconds=477580))
        with self.assertRaisesRegex(OverflowError, r"^value too large or too small for \.Net TimeSpan$"):
            ct.to_timespan(dt.timedelta.max)
        with self.assertRaisesRegex(TypeError, "^can't build TimeSpan from 'int'$"):
            ct.to_timespan(5)


def words(value, scale=0, negative=False):
    return (value & 0xFFFFFFFF, (value >> 32) & 0xFFFFFFFF, value >> 64, (scale << 16) | (negative << 31))


class DecimalTest(unittest.TestCase):
    def test_to_decimal(self):
        cases = [(Decimal("1.5"), words(15, 1)), (Decimal("-0"), (0, 0, 0, 0)),
                 (Decimal("1E+28"), words(10 ** 28)), (Decimal("1E-29"), (0, 0, 0, 0)),
                 (Decimal("6E-29"), words(1, 28)), (Decimal("79228162514264337593543950335"), words(2 ** 96 - 1)),
                 (Decimal("7.9228162514264337593543950336"), words(7922816251426433759354395034, 27)),
                 (Decimal("1.00000000000000000000000000025"), words(10 ** 28 + 2, 28)),
                 (Decimal("1.00000000000000000000000000035"), words(10 ** 28 + 4, 28)),
                 (Decimal("0E+999999999999999999"), (0, 0, 0, 0)), (0, (0, 0, 0, 0)), (-1, words(1, 0, True)),
                 (2 ** 64 - 1, words(2 ** 64 - 1)), (-2 ** 63, words(2 ** 63, 0, True)),
                 (DecimalTuple(1, (1, 2, 5), -2), words(125, 2, True)), (Decimal("0.00"), (0, 0, 0, 0))]
        for value, expected in cases:
            with self.subTest(value=value):
                self.assertEqual(ct.to_decimal(value), expected)
                self.assertEqual(ct.read_decimal(value), expected)
        self.assertEqual(ct.read_decimal_tuple(DecimalTuple(0, (1, 5), -1)), words(15, 1))
        self.assertEqual(ct.to_decimal(0.1), (0x9999999A, 0x3FB99999, 0, 1))

    def test_to_decimal_errors(self):
        too_large = r"^value too large for \.Net decimal$"
        cases = [(Decimal("1E+29"), OverflowError, too_large), (Decimal("1E+999999999"), OverflowError, too_large),
                 (DecimalTuple(0, (1,), 10 ** 30), OverflowError, too_large),
                 (Decimal("123E+27"), OverflowError, too_large), (float("nan"), TypeError, "^can't build Decimal from NaN$"),
                 (float("inf"), OverflowError, too_large), (2.0 ** 96, OverflowError, too_large),
                 (2 ** 64, OverflowError, "int"), (True, TypeError, "^can't build Decimal from 'bool'$"),
                 (Decimal("Infinity"), OverflowError, r"^value too large for \.Net 'Decimal'$"),
                 (Decimal("NaN"), OverflowError, "^value is not a number$")]
        for value, exc, text in cases:
            with self.subTest(value=value):
                with self.assertRaisesRegex(exc, text):
                    ct.to_decimal(value)

    def test_from_managed(self):
        value, again, after = ct.decimal_from(*words(15, 1, True))
        self.assertEqual(value, Decimal("-1.5"))
        self.assertEqual(again, value)
        self.assertEqual(after, words(15, 1, True))  # the caller's words are left alone
        zero = ct.decimal_from(*words(0, 2))[0]
        self.assertEqual(zero.as_tuple(), DecimalTuple(0, (0,), -2))
        self.assertEqual(ct.decimal_from(*words(2 ** 96 - 1, 28))[0], Decimal("7.9228162514264337593543950335"))

    def test_no_leaks(self):
        values = [Decimal("1.5"), DecimalTuple(0, (1,), 0), dt.datetime(2020, 1, 1, tzinfo=PLUS2), dt.timedelta(1)]
        for value in values:
            before = sys.getrefcount(value)
            for _ in range(200):
                for conv in (ct.to_decimal, ct.to_datetime, ct.to_timespan, ct.to_datetimeoffset):
                    try:
                        conv(value)
                    except TypeError:
                        pass
            self.assertEqual(sys.getrefcount(value), before, value)


if __name__ == "__main__":
    unittest.main()
