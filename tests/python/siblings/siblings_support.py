"""What the sibling tests share: reading the family's version objects and capsules the way
vextra.diagram does, and running a child interpreter under chosen environment switches."""
import ctypes
import importlib
import os
import subprocess
import sys

REFERENCE = (22, 6, 1, 0)
MODULES = ("vextra.rasterkit", "vextra.objtrack", "vextra.bytepipe")
CAPSULES = (
    "vextra.rasterkit._C_APITV1_PointF",
    "vextra.rasterkit._C_APITV1_Color",
    "vextra.rasterkit._C_APITV1_RectangleF",
    "vextra.rasterkit.printing._C_APIT_PrinterSettings",
)
HERE = os.path.dirname(os.path.abspath(__file__))

_capsule_import = ctypes.pythonapi.PyCapsule_Import
_capsule_import.restype = ctypes.c_void_p
_capsule_import.argtypes = [ctypes.c_char_p, ctypes.c_int]


def version_numbers(obj):
    """The four numbers right after the object header, read without a type check."""
    base = id(obj) + object.__basicsize__
    return tuple(ctypes.c_int32.from_address(base + 4 * i).value for i in range(4))


def verdict(module_name):
    """What a dependant holding REFERENCE concludes about the module."""
    try:
        module = importlib.import_module(module_name)
    except ImportError as e:
        return "import failed: %s" % e
    version = getattr(module, "VERSION", None)
    if version is None:
        return "no VERSION"
    if version_numbers(version) < REFERENCE:
        return "version %s too low" % version
    threshold = getattr(module, "_BACKWARD_COMPATIBILITY_THRESHOLD", None)
    if threshold is None:
        return "no threshold"
    if version_numbers(threshold) > REFERENCE:
        return "threshold %s too high" % threshold
    return "accepted"


def capsule_pointer(name):
    """The capsule's pointer as PyCapsule_Import gives it (raises what it leaves pending)."""
    return _capsule_import(name.encode(), 0)


def run_child(switches, code):
    """Runs `code` in a new interpreter with the switches added to the environment."""
    import vextra
    env = dict(os.environ)
    # the child must find the same package tree, wherever it runs from
    env["PYTHONPATH"] = os.path.dirname(os.path.dirname(os.path.abspath(vextra.__file__)))
    env.update(switches)
    return subprocess.run([sys.executable, "-c", code], cwd=HERE, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, timeout=60)
