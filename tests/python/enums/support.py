"""What the enumeration tests compare with: the API description, the stand-in's values, and the
enumeration classes, taken from vextra.diagram, or from the enumeration probe while the module
does not link the generated wrappers yet."""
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
VERSION = "%d.%d" % sys.version_info[:2]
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


# Import of vextra.diagram in a child; the error chain, outermost first, when it fails.
IMPORT = r"""
import json
try:
    import vextra.diagram as d
except BaseException as exc:
    chain = []
    while exc is not None:
        chain.append([type(exc).__name__, str(exc), exc.__cause__ is exc.__context__])
        exc = exc.__cause__
    print(json.dumps({"ok": False, "chain": chain}))
else:
    print(json.dumps({"ok": True, "linked": hasattr(d, "AlignNameValue")}))
"""

MODULE_LINKED = run_python(IMPORT).get("linked", False)


def _from_module():
    import vextra.diagram as d
    return {e: getattr(getattr(d, e.module) if e.module else d, e.name) for e in ENUMS}


def _from_probe():
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(ROOT)), "tests", "py",
                                    VERSION))
    import vextra  # noqa: F401  (sets the runtime and assembly folders)
    import _vextra_enum_probe as probe
    probe.start()
    return {e: probe.create("wrpPy_eypi_" + e.cname) for e in ENUMS}


CLASSES = _from_module() if MODULE_LINKED else _from_probe()
