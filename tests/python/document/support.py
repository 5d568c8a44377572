"""Shared pieces of the document tests: the stand-in's test API and a leak-checking test case."""
import ctypes
import gc
import json
import os
import subprocess
import sys
import unittest

import vextra.diagram as vd

_ASSEMBLY = os.path.join(os.path.dirname(vd.__file__), "assemblies", "WrpInterop.Vextra.Diagram",
                         "WrpInterop.Vextra.Diagram.dll")
_lib = ctypes.CDLL(_ASSEMBLY, mode=os.RTLD_NOLOAD | os.RTLD_NOW)
_lib.vextra_standin_live_handles.restype = ctypes.c_int64
_lib.vextra_standin_call_log_entry.restype = ctypes.c_char_p
_lib.vextra_standin_args_log_entry.restype = ctypes.c_char_p
for _limit in (_lib.vextra_standin_args_log_limit, _lib.vextra_standin_call_log_limit):
    _limit.argtypes = [ctypes.c_int64]
_lib.vextra_standin_args_log_limit(1 << 16)   # off unless a test turns it on
# The hooks that build Python objects must hold the GIL.
_pylib = ctypes.PyDLL(_ASSEMBLY, mode=os.RTLD_NOLOAD | os.RTLD_NOW)
_pylib.vextra_standin_new_object.restype = ctypes.py_object
_pylib.vextra_standin_new_object.argtypes = [ctypes.c_char_p]
_pylib.vextra_standin_new_collection.restype = ctypes.py_object
_pylib.vextra_standin_new_collection.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_int32]

# Managed classes of the interop assembly, for the call log and injected exceptions.
DIAGRAM = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Diagram_E655054E"
DATA_RECORD_SET = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_DataReco_5CF50F8D"
COLLECTION = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Collecti_E53CF92E"


def live_handles():
    gc.collect()
    return _lib.vextra_standin_live_handles()


def calls():
    """The members entered since the log was cleared, "Class::Member"."""
    return [_lib.vextra_standin_call_log_entry(i).decode() for i in range(_lib.vextra_standin_call_log_size())]


def members_called(cls):
    """The members of `cls` entered since the log was cleared, in order."""
    prefix = cls + "::"
    return [c[len(prefix):] for c in calls() if c.startswith(prefix)]


def last_ctor():
    """The binding name of the constructor entered last, or None."""
    ctors = [c.split("::")[1] for c in calls() if "::ctor_" in c]
    return ctors[-1] if ctors else None


def clear_log():
    _lib.vextra_standin_clear_call_log()
    _lib.vextra_standin_clear_args_log()


def args_log():
    """The whole argument log, "Class::Member(a,b)" per call."""
    return [_lib.vextra_standin_args_log_entry(i).decode() for i in range(_lib.vextra_standin_args_log_size())]


def args(cls, member):
    """The logged arguments of each call of "Class::Member", "(a,b)"."""
    prefix = "%s::%s(" % (cls, member)
    return [e[len(prefix) - 1:] for e in args_log() if e.startswith(prefix)]


def call_log_limit(limit):
    """Keeps the newest `limit` calls (0: off, -1: all)."""
    _lib.vextra_standin_call_log_limit(limit)


def new_object(full_name):
    """A new managed object of that run-time type, wrapped by the module's registry."""
    return _pylib.vextra_standin_new_object(full_name.encode())


def new_collection(collection, element, count):
    """A new "Vextra.Diagram.<collection>" holding `count` new `element` objects (None: the
    doubles 0.5, 1.5, ...), as the managed side would hand one over."""
    return _pylib.vextra_standin_new_collection(("Vextra.Diagram." + collection).encode(),
                                                ("Vextra.Diagram." + element).encode() if element else None,
                                                count)


def called(cls, member):
    return calls().count(cls + "::" + member)


def throw_on(cls, member, message="boom"):
    _lib.vextra_standin_throw_on(("%s::%s" % (cls, member)).encode(), message.encode())


def throw_off(cls, member):
    _lib.vextra_standin_throw_on(("%s::%s" % (cls, member)).encode(), None)


def throw_native_on(cls, member, message="native boom"):
    """The member throws a C++ exception (its guard must turn it into a managed one)."""
    _lib.vextra_standin_throw_native_on(("%s::%s" % (cls, member)).encode(), message.encode())


def throw_native_off(cls, member):
    _lib.vextra_standin_throw_native_on(("%s::%s" % (cls, member)).encode(), None)


def item_status(status):
    """Every indexer answers `status` without an error (0: normal)."""
    _lib.vextra_standin_item_status(status)


def skip_out_records(on):
    """Getters with an out-record write nothing while on."""
    _lib.vextra_standin_skip_out_records(1 if on else 0)


class DocTestCase(unittest.TestCase):
    """Each test leaves the stand-in with the live handles it found."""

    def setUp(self):
        self._baseline = live_handles()
        clear_log()

    def tearDown(self):
        self.assertEqual(live_handles(), self._baseline, "managed handles leaked")


def parser_message(keywords, args, kwargs):
    """What the interpreter's classic keyword parser says of a call of these required
    parameters, or None when it accepts it."""
    import _vx_reference_parser
    try:
        _vx_reference_parser.classic(len(keywords), keywords, args, dict(kwargs))
    except TypeError as e:
        return str(e)
    return None


def run_child(code, env=None):
    """Runs code in a fresh interpreter that can import this folder's modules; (exit code,
    output)."""
    full = dict(os.environ)
    full["PYTHONPATH"] = os.pathsep.join(p for p in (os.path.dirname(os.path.abspath(__file__)),
                                                     full.get("PYTHONPATH")) if p)
    full.update(env or {})
    proc = subprocess.run([sys.executable, "-c", code], env=full, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, universal_newlines=True, timeout=120)
    return proc.returncode, proc.stdout


_PROBE = r"""
import json, vextra.diagram as vd
out = {}
def attempt(name, fn):
    try:
        fn()
        out[name] = "ok"
    except TypeError as e:
        out[name] = [str(e), str(e.__cause__) if e.__cause__ else None]
%s
print(json.dumps(out))
"""


def probe_withheld(withhold, attempts):
    """Runs `attempts` (lines calling attempt(name, fn)) in a fresh interpreter with `withhold`
    given to the stand-in; {name: "ok" or [text, cause text]}."""
    code, out = run_child(_PROBE % attempts, {"VEXTRA_STANDIN_WITHHOLD": withhold})
    if code != 0:
        raise AssertionError(out)
    return json.loads(out.strip().splitlines()[-1])


# ActiveX controls: Python cannot make one; the stand-in makes them and fills their data.
ACTIVEX = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_ActiveXControls."


def handle_of(wrapper):
    """The managed handle a wrapper holds (the field after the object header)."""
    return ctypes.c_void_p.from_address(id(wrapper) + 2 * ctypes.sizeof(ctypes.c_void_p))


def activex_control(class_name, data=None, relationships=None):
    control = new_object("Vextra.Diagram.ActiveXControls." + class_name)
    if data is not None:
        _lib.vextra_standin_activex_data(handle_of(control), bytes(data), len(data))
    for rel_id, value in (relationships or {}).items():
        _lib.vextra_standin_activex_relationship(handle_of(control), rel_id.encode(), bytes(value),
                                                 len(value))
    return control
