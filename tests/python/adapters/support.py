"""Shared pieces of the adapter tests that run against the stand-in's managed side."""
import ctypes
import gc
import os
import subprocess
import sys
import unittest

import vextra  # noqa: F401  (points the host at the package's runtime and assembly folders)
import _adapters_host as host

interop = host._bindkit._interop
generic = host._bindkit._generic

# Collection kinds of the stand-in's test members.
LIST, ARRAYLIST, ARRAY, COLBASE, ROCOLBASE, QUEUE, SEQUENCE = range(7)
STRINGS, FONTSOURCES, INT64S, DOUBLES = 7, 8, 9, 10
RESOURCE, FONTSOURCE = 12, 15
ENUMERATE_ONE_MORE, NULL_ENUMERATOR = 1, 2
NOT_SEEKABLE, READ_ONLY, SHORT_READS = 1, 2, 4

_ASSEMBLY = os.path.join(os.path.dirname(vextra.__file__), "assemblies", "WrpInterop.Vextra.Diagram",
                         "WrpInterop.Vextra.Diagram.dll")
_lib = ctypes.CDLL(_ASSEMBLY, mode=os.RTLD_NOLOAD | os.RTLD_NOW)
_lib.vextra_standin_live_handles.restype = ctypes.c_int64
_lib.vextra_standin_args_log_entry.restype = ctypes.c_char_p
_lib.vextra_standin_call_log_entry.restype = ctypes.c_char_p
_lib.vextra_standin_args_log_limit.argtypes = [ctypes.c_int64]
_lib.vextra_standin_args_log_limit(1 << 16)   # off unless a test turns it on


def live_handles():
    gc.collect()
    return _lib.vextra_standin_live_handles()


def args_log(member=None):
    """The logged calls with arguments, "Class::Member(a,b)", optionally only one member's."""
    entries = [_lib.vextra_standin_args_log_entry(i).decode() for i in range(_lib.vextra_standin_args_log_size())]
    if member is None:
        return entries
    return [e[e.index("(") :] for e in entries if e.split("(")[0].endswith("::" + member)]


def calls(member):
    """How many times "Member" (of any class) or "Class::Member" was entered."""
    names = [_lib.vextra_standin_call_log_entry(i).decode() for i in range(_lib.vextra_standin_call_log_size())]
    suffix = ("." if "::" in member else "::") + member
    return sum(1 for n in names if n.endswith(suffix))


def clear_logs():
    _lib.vextra_standin_clear_args_log()
    _lib.vextra_standin_clear_call_log()


def throw_on(member, message="boom"):
    """"Class::Member" raises a managed exception until throw_off."""
    _lib.vextra_standin_throw_on(member.encode(), message.encode())


def throw_off(member):
    _lib.vextra_standin_throw_on(member.encode(), None)


def decline(member, on=True):
    _lib.vextra_standin_decline(member.encode(), 1 if on else 0)


def managed_error(text="boom"):
    """The RuntimeError text of a managed InvalidOperationException raised by throw_on."""
    return "Proxy error(System.InvalidOperationException): " + text


class ManagedTestCase(unittest.TestCase):
    """Each test leaves the stand-in with the handles it found, and its switches off."""

    def setUp(self):
        self._baseline = live_handles()
        clear_logs()

    def tearDown(self):
        self.assertEqual(live_handles(), self._baseline, "managed handles leaked")


def run_child(code, env=None):
    """Runs code in a fresh interpreter with the build on the path; (exit code, output)."""
    full = dict(os.environ)
    full.update(env or {})
    here = os.path.dirname(os.path.abspath(__file__))
    proc = subprocess.run([sys.executable, "-c", code], env=full, cwd=here, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, universal_newlines=True)
    return proc.returncode, proc.stdout
