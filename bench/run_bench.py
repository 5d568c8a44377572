"""Per-call cost of wrapped calls against the same work in a minimal hand-written C extension
(bench/vxbench.cpp: the same stand-in native functions and conversions), import time of the
module and bytes per wrapper object. One run, one interpreter; `make bench` runs every one."""
import ctypes
import gc
import os
import subprocess
import sys
import timeit
import tracemalloc

import vextra.diagram as vd
import _vxbench

ASSEMBLY = os.path.join(os.path.dirname(vd.__file__), "assemblies", "WrpInterop.Vextra.Diagram",
                        "WrpInterop.Vextra.Diagram.dll")
LIB = ctypes.CDLL(ASSEMBLY, mode=os.RTLD_NOLOAD)
# Targets: (ratio limit) for the rows that have one.
TARGETS = {"get": 1.25, "set": 1.25, "method": 1.3}


def per_call(stmt, env, number):
    """Best time of one call in ns (the stand-in's call log is cleared before each run)."""
    return per_call_pair(stmt, "pass", env, number)[0]


def per_call_pair(a, b, env, number, rounds=9):
    """Best times of two statements in ns, measured in alternation so that a change of machine
    speed during the run touches both alike."""
    best = [None, None]
    for _ in range(rounds):
        for k, stmt in enumerate((a, b)):
            LIB.vextra_standin_clear_call_log()
            t = timeit.timeit(stmt, globals=env, number=number) / number
            best[k] = t if best[k] is None else min(best[k], t)
    return best[0] * 1e9, best[1] * 1e9


def loop_overhead(env, number):
    return per_call("pass", env, number)


def main():
    _vxbench.setup(ASSEMBLY, vd.DocumentProperties, vd.FloatPointNumCollection, vd.Shape, vd.DataConnection)
    d = vd.Diagram()
    conn = vd.DataConnection()
    spaced = vd.AutoSpaceOptions()
    settings = d.document_settings
    rs = vd.DataRecordSet()
    conns = d.data_connections
    conns.add(conn)
    snap = settings.snap_angles
    P = _vxbench.Plain
    env = dict(d=d, conn=conn, spaced=spaced, settings=settings, rs=rs, conns=conns, snap=snap,
               pconn=P(conn), pspaced=P(spaced), pd=P(d), psettings=P(settings), prs=P(rs), pconns=P(conns))
    number = int(os.environ.get("VEXTRA_BENCH_LOOPS", "200000"))
    base = loop_overhead(env, number)
    rows = [
        ("int get", "get", "conn.always_use_connection_file", "pconn.i32"),
        ("int set", "set", "conn.always_use_connection_file = 5", "pconn.i32 = 5"),
        ("float get", "get", "spaced.distance_in_vertical", "pspaced.f64"),
        ("float set", "set", "spaced.distance_in_vertical = 2.5", "pspaced.f64 = 2.5"),
        ("str get", "get", "conn.command", "pconn.text"),
        ("str set", "set", "conn.command = 'SELECT 1'", "pconn.text = 'SELECT 1'"),
        ("object get", "get", "d.document_props", "pd.obj"),
        ("object set", "set", "settings.snap_angles = snap", "psettings.snap = snap"),
        ("3-arg method, positions", "method", "d.add_shape(None, 'm', 1)", "pd.add_shape(None, 'm', 1)"),
        ("3-arg method, keywords", "method", "d.add_shape(new_shape=None, master_name='m', page_number=1)",
         "pd.add_shape(new_shape=None, master_name='m', page_number=1)"),
        ("group, second form", None, "rs.refresh(3)", "prs.refresh(3)"),
        ("indexing", None, "conns[0]", "pconns[0]"),
    ]
    print("Python %s: per call, loop overhead (%.0f ns) taken off" % (sys.version.split()[0], base))
    print("  %-26s %10s %10s %7s %7s" % ("", "wrapped", "plain C", "ratio", "target"))
    misses = []
    for name, kind, wrapped, plain in rows:
        w, p = per_call_pair(wrapped, plain, env, number)
        w, p = w - base, p - base
        ratio = w / p
        target = TARGETS.get(kind)
        mark = "" if target is None else ("%.2fx" % target)
        if target is not None and ratio > target:
            misses.append(name)
        print("  %-26s %8.0f ns %8.0f ns %6.2fx %7s" % (name, w, p, ratio, mark))
    try:
        it = per_call("for x in conns: pass", env, number // 10) - base
        print("  %-26s %8.0f ns %10s" % ("iteration (1 item)", it, "-"))
    except RuntimeError as e:
        print("  %-26s not measured: %s" % ("iteration", e))

    # import time: a fresh interpreter with and without the import
    def run(code):
        best = None
        for _ in range(5):
            t = timeit.default_timer()
            subprocess.check_call([sys.executable, "-c", code])
            t = timeit.default_timer() - t
            best = t if best is None else min(best, t)
        return best
    imp = run("import vextra.diagram") - run("pass")
    print("  import vextra.diagram: %.1f ms" % (imp * 1e3))

    # bytes per wrapper: the instance size, and what 20000 live wrappers take from the allocator
    gc.collect()
    tracemalloc.start()
    before = tracemalloc.get_traced_memory()[0]
    keep = [conns[0] for _ in range(20000)]
    after = tracemalloc.get_traced_memory()[0]
    tracemalloc.stop()
    list_bytes = sys.getsizeof(keep)
    print("  bytes per wrapper: %d (instance size), %.1f measured" %
          (sys.getsizeof(keep[0]), (after - before - list_bytes) / len(keep)))
    del keep
    if misses:
        print("  over target: %s" % ", ".join(misses))


if __name__ == "__main__":
    main()
