"""Runs the import probe in a fresh interpreter."""
import json
import os
import subprocess
import sys

PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "probe.py")
FINAL = "One or more errors occurred while loading the module 'vextra.diagram' (%d)"
DEPENDENCY = ("Unable to import module dependencies. Cannot import the %s module. "
              "The module not found or errors occurred while initializing it.")


def run_probe(env=None, block=(), attempts=1, unblock=False):
    """Results of `attempts` imports of vextra.diagram in one fresh process."""
    full_env = dict(os.environ)
    full_env.update(env or {})
    full_env["PROBE_BLOCK"] = ",".join(block)
    args = [sys.executable, PROBE, str(attempts)] + (["--unblock"] if unblock else [])
    proc = subprocess.run(args, env=full_env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          universal_newlines=True, timeout=120)
    if proc.returncode != 0:
        raise AssertionError("probe died (%d):\n%s" % (proc.returncode, proc.stderr))
    return json.loads(proc.stdout)
