"""A small tour of vextra.diagram: the module tree and its versions."""
import types

import vextra.diagram as vd

print("imported", vd.__name__, "from", vd.__file__)
print("version", vd.VERSION, "- accepted by modules that reference", vd._BACKWARD_COMPATIBILITY_THRESHOLD, "or later")


def public_names(module):
    return sorted(n for n, v in vars(module).items()
                  if not n.startswith("_") and not isinstance(v, types.ModuleType))


print("  %-34s %3d names" % (vd.__name__, len(public_names(vd))))
for name in ("activexcontrols", "autolayout", "manipulation", "printing", "saving", "vba"):
    sub = getattr(vd, name)
    print("  %-34s %3d names" % (sub.__name__, len(public_names(sub))))
