import ctypes
import unittest

import vextra.rasterkit as rk
from vextra.rasterkit.printing import PrinterSettings

import siblings_support as s

TO_MANAGED = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.c_void_p)
TO_PYTHON = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)


class Converters(ctypes.Structure):
    _fields_ = [("to_managed", TO_MANAGED), ("to_python", TO_PYTHON)]


class PointRecord(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double)]


class ColorRecord(ctypes.Structure):
    _fields_ = [("argb", ctypes.c_uint32), ("reserved", ctypes.c_uint32)]


class RectangleRecord(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double),
                ("width", ctypes.c_double), ("height", ctypes.c_double)]


class SettingsRecord(ctypes.Structure):
    _fields_ = [("printer_name", ctypes.c_char_p), ("copies", ctypes.c_int32),
                ("from_page", ctypes.c_int32), ("to_page", ctypes.c_int32),
                ("collate", ctypes.c_uint8), ("landscape", ctypes.c_uint8)]


def converters(capsule):
    return Converters.from_address(s.capsule_pointer(capsule))


def fields(record):
    return tuple(getattr(record, name) for name, _ in record._fields_)


class CapsuleTest(unittest.TestCase):
    def test_the_four_capsules_are_where_importers_look(self):
        for name in s.CAPSULES:
            with self.subTest(capsule=name):
                self.assertTrue(s.capsule_pointer(name))
        self.assertTrue(hasattr(rk.printing, "_C_APIT_PrinterSettings"))
        self.assertFalse(hasattr(rk, "_C_APIT_PrinterSettings"))
        self.assertEqual(rk.printing.__name__, "vextra.rasterkit.printing")

    def test_value_records_round_trip_through_the_converters(self):
        cases = [
            ("vextra.rasterkit._C_APITV1_PointF", PointRecord, rk.PointF(1.5, -2.25),
             (1.5, -2.25)),
            ("vextra.rasterkit._C_APITV1_Color", ColorRecord, rk.Color(0x80, 0x11, 0x22, 0x33),
             (0x80112233, 0)),
            ("vextra.rasterkit._C_APITV1_Color", ColorRecord, rk.Color(0xFFFFFFFF),
             (0xFFFFFFFF, 0)),
            ("vextra.rasterkit._C_APITV1_RectangleF", RectangleRecord,
             rk.RectangleF(x=1e-300, y=-0.5, width=3.0, height=1e300),
             (1e-300, -0.5, 3.0, 1e300)),
        ]
        for capsule, record_type, value, expected in cases:
            with self.subTest(capsule=capsule, value=value):
                conv = converters(capsule)
                record = record_type()
                self.assertEqual(ctypes.sizeof(record), {PointRecord: 16, ColorRecord: 8,
                                                         RectangleRecord: 32}[record_type])
                self.assertEqual(conv.to_managed(value, ctypes.addressof(record)), 1)
                self.assertEqual(fields(record), expected)
                back = conv.to_python(ctypes.addressof(record))
                self.assertIs(type(back), type(value))
                self.assertEqual(back, value)
                self.assertIsNot(back, value)

    def test_colour_read_from_managed_memory_ignores_the_reserved_half(self):
        record = ColorRecord(0x01020304, 0xDEADBEEF)
        colour = converters(s.CAPSULES[1]).to_python(ctypes.addressof(record))
        self.assertEqual((colour.a, colour.r, colour.g, colour.b), (1, 2, 3, 4))
        out = ColorRecord(0, 0xFFFF)
        converters(s.CAPSULES[1]).to_managed(colour, ctypes.addressof(out))
        self.assertEqual(fields(out), (0x01020304, 0))

    def test_a_foreign_value_is_refused_and_leaves_the_record_alone(self):
        cases = [
            (s.CAPSULES[0], PointRecord, rk.RectangleF(), "can't build PointF value from "
                                                          "'vextra.rasterkit.RectangleF'"),
            (s.CAPSULES[1], ColorRecord, 0xFF000000, "can't build Color value from 'int'"),
            (s.CAPSULES[2], RectangleRecord, (0, 0, 1, 1),
             "can't build RectangleF value from 'tuple'"),
            (s.CAPSULES[3], ctypes.c_void_p, None,
             "can't build PrinterSettings value from 'NoneType'"),
        ]
        for capsule, record_type, value, message in cases:
            with self.subTest(capsule=capsule, value=value):
                record = record_type()
                ctypes.memset(ctypes.addressof(record), 0x5A, ctypes.sizeof(record))
                before = bytes(record)
                with self.assertRaises(TypeError) as caught:
                    converters(capsule).to_managed(value, ctypes.addressof(record))
                self.assertEqual(str(caught.exception), message)
                self.assertEqual(bytes(record), before)

    def test_printer_settings_handle_lends_the_objects_own_record(self):
        conv = converters(s.CAPSULES[3])
        settings = PrinterSettings("Büro 2", copies=3, collate=True, from_page=2, to_page=5)
        handle = ctypes.c_void_p()
        self.assertEqual(conv.to_managed(settings, ctypes.addressof(handle)), 1)
        record = SettingsRecord.from_address(handle.value)
        self.assertEqual(fields(record), ("Büro 2".encode(), 3, 2, 5, 1, 0))
        settings.landscape = True
        settings.printer_name = "other"
        self.assertEqual((record.landscape, record.printer_name), (1, b"other"))

        copy = conv.to_python(ctypes.addressof(handle))
        self.assertEqual(copy, settings)
        self.assertIsNot(copy, settings)
        copy.copies = 9
        self.assertEqual(record.copies, 3)
        self.assertIsNone(conv.to_python(ctypes.addressof(ctypes.c_void_p())))


class ValueTypeTest(unittest.TestCase):
    def test_colour_forms_agree(self):
        self.assertEqual(rk.Color().argb, 0)
        self.assertEqual(rk.Color(0x7F102030).argb, 0x7F102030)
        self.assertEqual(rk.Color(0x10, 0x20, 0x30).argb, 0xFF102030)
        colour = rk.Color(0x7F, 0x10, 0x20, 0x30)
        self.assertEqual(colour.argb, 0x7F102030)
        colour.g = 0xEE
        self.assertEqual(colour.argb, 0x7F10EE30)
        self.assertNotEqual(colour, rk.Color(0x7F102030))

    def test_out_of_range_or_wrong_values_are_refused(self):
        cases = [
            (lambda: rk.Color(256, 0, 0), ValueError),
            (lambda: rk.Color(-1), ValueError),
            (lambda: rk.Color(1 << 32), ValueError),
            (lambda: rk.Color(1, 2), TypeError),
            (lambda: rk.Color(1.0), TypeError),
            (lambda: rk.PointF("1", 2), TypeError),
            (lambda: PrinterSettings(copies=0), ValueError),
            (lambda: PrinterSettings(to_page=-1), ValueError),
            (lambda: PrinterSettings(from_page=1 << 31), ValueError),
            (lambda: PrinterSettings(collate=1), TypeError),
            (lambda: PrinterSettings(printer_name=b"p"), TypeError),
            # the managed side reads a NUL-terminated name: a NUL would silently cut it
            (lambda: PrinterSettings(printer_name="a\0b"), ValueError),
        ]
        for make, error in cases:
            with self.subTest(error=error):
                self.assertRaises(error, make)
        colour = rk.Color(0x01020304)
        with self.assertRaises(ValueError):
            colour.r = 300
        self.assertEqual(colour.argb, 0x01020304)
        with self.assertRaises(TypeError):
            del rk.PointF().x


if __name__ == "__main__":
    unittest.main()
