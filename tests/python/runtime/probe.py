"""Loads the test-only runtime probe and the stand-in's test API, and starts the host once."""
import ctypes
import gc
import os
import sys
import unittest

ROOT = os.environ["VEXTRA_PY_ROOT"]
VERSION = "%d.%d" % sys.version_info[:2]
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(ROOT)), "tests", "py", VERSION))

import vextra  # noqa: E402  (sets the runtime and assembly folders)
import _vextra_runtime_probe as rt  # noqa: E402

ASSEMBLY = os.path.join(ROOT, "vextra", "assemblies", "WrpInterop.Vextra.Diagram", "WrpInterop.Vextra.Diagram.dll")

_started = False


def start():
    global _started
    if not _started:
        rt.start()
        _started = True
    return rt


def standin():
    lib = ctypes.CDLL(ASSEMBLY)
    lib.vextra_standin_live_handles.restype = ctypes.c_int64
    lib.vextra_standin_call_log_entry.restype = ctypes.c_char_p
    return lib


def call_log(lib):
    return [lib.vextra_standin_call_log_entry(i).decode() for i in range(lib.vextra_standin_call_log_size())]


class Baseline(unittest.TestCase):
    """Every test leaves the stand-in's live-handle count where it found it."""

    def setUp(self):
        gc.collect()
        self.baseline = live_handles()

    def tearDown(self):
        gc.collect()
        self.assertEqual(live_handles(), self.baseline)

    def assertNoLeaks(self, objects, scenario, repeat=3):
        """Runs the scenario a few times; the objects' reference counts and the live handles stay."""
        scenario()   # first use fills caches
        gc.collect()
        before = [sys.getrefcount(o) for o in objects]
        handles = live_handles()
        for _ in range(repeat):
            scenario()
        gc.collect()
        self.assertEqual([sys.getrefcount(o) for o in objects], before)
        self.assertEqual(live_handles(), handles)


def live_handles():
    return _lib().vextra_standin_live_handles()


_the_lib = None


def _lib():
    global _the_lib
    if _the_lib is None:
        _the_lib = standin()
    return _the_lib


class Unraisable:
    """Collects (error, object) of what is written as unraisable inside the block (3.8 and
    later; earlier interpreters only print it, and `seen` stays empty). Only these two are kept:
    the hook's record is not cycle-collected and its traceback would keep the caller's frame."""

    available = hasattr(sys, "unraisablehook")

    def __enter__(self):
        self.seen = []
        if self.available:
            self.saved = sys.unraisablehook
            sys.unraisablehook = lambda u: self.seen.append((u.exc_value, u.object))
        return self

    def __exit__(self, *exc):
        if self.available:
            sys.unraisablehook = self.saved
        return False
