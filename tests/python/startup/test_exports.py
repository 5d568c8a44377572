"""What the extension exports besides its entry point."""
import ctypes
import unittest

import importlib

CAPSULES = (("vextra.rasterkit._C_APITV1_PointF", "EDE1485C_PointF"),
            ("vextra.rasterkit._C_APITV1_Color", "52DA2AC5_Color"),
            ("vextra.rasterkit.printing._C_APIT_PrinterSettings", "AB15B619_PrinterSettings"),
            ("vextra.rasterkit._C_APITV1_RectangleF", "9003D9E4_RectangleF"))


def capsule_record(dotted):
    """The two converter pointers a rasterkit capsule holds."""
    owner = importlib.import_module("vextra.rasterkit")
    parts = dotted.split(".")[2:]
    for part in parts:
        owner = getattr(owner, part)
    get = ctypes.pythonapi.PyCapsule_GetPointer
    get.restype = ctypes.c_void_p
    get.argtypes = [ctypes.py_object, ctypes.c_char_p]
    address = get(owner, dotted.encode())
    return tuple(ctypes.c_void_p.from_address(address + i * ctypes.sizeof(ctypes.c_void_p)).value
                 for i in range(2))


class ExportsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Imported here, not at discovery: suites running earlier in this process see no host.
        cls.lib = ctypes.CDLL(importlib.import_module("vextra.diagram").__file__)

    def test_global_texts(self):
        for name, text in (("VextraDomainName", b"VextraCLRHostDomain"),
                           ("HostNotReady", b"CLR Host is not ready")):
            with self.subTest(name=name):
                self.assertEqual(ctypes.c_char_p.in_dll(self.lib, name).value, text)

    def test_converter_pointers_hold_each_capsules_pair_in_slot_order(self):
        for dotted, suffix in CAPSULES:
            with self.subTest(capsule=dotted):
                to_managed = ctypes.c_void_p.in_dll(self.lib, "wrpPyl_convcaps_py_to_clr_" + suffix).value
                to_python = ctypes.c_void_p.in_dll(self.lib, "wrpPyl_convcaps_clr_to_py_" + suffix).value
                self.assertEqual((to_managed, to_python), capsule_record(dotted))
                self.assertNotEqual(to_managed, to_python)


if __name__ == "__main__":
    unittest.main()
