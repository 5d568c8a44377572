"""What the enumeration tests compare with: the API description and the stand-in's values; and
the enumeration classes of vextra.diagram."""
import ctypes
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "codegen"))
from vxgen.model import read_api  # noqa: E402
from vxgen.naming import constant_name  # noqa: E402

ROOT = os.environ["VEXTRA_PY_ROOT"]
ASSEMBLY = os.path.join(ROOT, "vextra", "assemblies", "WrpInterop.Vextra.Diagram",
                        "WrpInterop.Vextra.Diagram.dll")
# Creation order of the modules: the submodules, then the root (None).
MODULES = ("activexcontrols", "autolayout", "manipulation", "saving", "vba", None)

_api, _ = read_api(os.path.join(SOURCE, "api"))
assert not _api.errors, _api.errors
ENUMS = sorted(_api.enums, key=lambda e: (MODULES.index(e.module), e.name))


def standin_value(e, managed_member):
    lib = ctypes.CDLL(ASSEMBLY)
    out = ctypes.c_int32()
    found = lib.vextra_standin_enum_value(e.managed_class.encode(),
                                          ("getsa_" + managed_member).encode(), ctypes.byref(out))
    assert found, (e.name, managed_member)
    return out.value


def expected_members(e):
    """(Python name, value) of every member, aliases included, in binding order."""
    return [(constant_name(m), standin_value(e, m)) for m in e.members]


def run_python(code, env=None):
    """Runs `code` in a fresh interpreter; its stdout read as JSON."""
    full = dict(os.environ)
    full.update(env or {})
    proc = subprocess.run([sys.executable, "-c", code], env=full, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, universal_newlines=True, timeout=120)
    if proc.returncode != 0:
        raise AssertionError("child failed (%d):\n%s" % (proc.returncode, proc.stderr))
    return json.loads(proc.stdout)



def _classes():
    import vextra.diagram as d
    return {e: getattr(getattr(d, e.module) if e.module else d, e.name) for e in ENUMS}


CLASSES = _classes()
