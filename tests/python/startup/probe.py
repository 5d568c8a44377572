"""Imports vextra.diagram in a fresh process and prints what happened as JSON.

Run as a script: `probe.py [attempts] [--unblock]`. Before the first attempt the modules named
in PROBE_BLOCK (comma-separated) are made unimportable; with --unblock they are importable
again before the second attempt.
"""
import ctypes
import importlib.util
import json
import os
import sys

CONVERTER_POINTERS = [prefix + suffix
                      for suffix in ("EDE1485C_PointF", "52DA2AC5_Color", "AB15B619_PrinterSettings",
                                     "9003D9E4_RectangleF")
                      for prefix in ("wrpPyl_convcaps_py_to_clr_", "wrpPyl_convcaps_clr_to_py_")]


def chain(exc):
    """The exception and its causes, outermost first."""
    out = []
    while exc is not None:
        out.append({"type": type(exc).__name__, "text": str(exc),
                    "cause_is_context": exc.__cause__ is exc.__context__})
        exc = exc.__cause__
    return out


def host_loaded():
    with open("/proc/self/maps") as maps:
        return "libvextra.embed.rtshim" in maps.read()


def converter_pointers():
    """The eight converter pointers of the extension, by name (None while unset)."""
    lib = ctypes.CDLL(importlib.util.find_spec("vextra.diagram").origin)
    return {name: ctypes.c_void_p.in_dll(lib, name).value for name in CONVERTER_POINTERS}


def attempt():
    try:
        import vextra.diagram  # noqa: F401
    except BaseException as exc:  # every failure is reported, none escapes
        return {"ok": False, "chain": chain(exc)}
    return {"ok": True, "chain": []}


def main():
    blocked = [m for m in os.environ.get("PROBE_BLOCK", "").split(",") if m]
    for name in blocked:
        sys.modules[name] = None
    attempts = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    results = []
    for i in range(attempts):
        if i == 1 and "--unblock" in sys.argv:
            for name in blocked:
                del sys.modules[name]
        result = attempt()
        result["objtrack_imported"] = "vextra.objtrack" in sys.modules
        result["host_loaded"] = host_loaded()
        result["converters"] = converter_pointers()
        results.append(result)
    print(json.dumps(results))


if __name__ == "__main__":
    main()
