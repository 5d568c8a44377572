"""A small tour of vextra.diagram: the module tree and its versions."""
import enum

import vextra.diagram as vd

print("imported", vd.__name__, "from", vd.__file__)
print("version", vd.VERSION, "- accepted by modules that reference", vd._BACKWARD_COMPATIBILITY_THRESHOLD, "or later")


def census(module):
    types = [v for n, v in vars(module).items() if isinstance(v, type) and not n.startswith("_")]
    enums = sum(1 for t in types if issubclass(t, enum.IntEnum))
    return len(types) - enums, enums


for module in [vd] + [getattr(vd, n) for n in ("activexcontrols", "autolayout", "manipulation",
                                               "printing", "saving", "vba")]:
    print("  %-34s %3d classes %3d enumerations" % ((module.__name__,) + census(module)))
print("  for example", vd.AlignNameValue.ALIGN_TEXT_CENTER, "=", int(vd.AlignNameValue.ALIGN_TEXT_CENTER))
