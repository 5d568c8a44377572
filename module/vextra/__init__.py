"""vextra: Python access to the managed diagram library."""
import os as _os

_here = _os.path.dirname(_os.path.abspath(__file__))

# Point the host at the runtime and assembly folders shipped inside this package, unless the
# user chose their own (an empty value counts as unset, as it does for the host).
for _var, _sub in (("NETCORE_WRAPPER_NETCORE_DIR_vextra", "runtime"),
                   ("NETCORE_WRAPPER_ASSEMBLY_DIR_vextra", "assemblies")):
    if not _os.environ.get(_var):
        _os.environ[_var] = _os.path.join(_here, _sub)

del _os, _here, _var, _sub
