"""A small tour of vextra.diagram: the module tree, its versions and a document round trip."""
import enum
import io
import os
import tempfile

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

# A document goes out and comes back, once through a file and once through a Python stream.
with tempfile.TemporaryDirectory() as folder, vd.Diagram() as doc:
    doc.document_props.title = "Quarterly plan"
    path = os.path.join(folder, "plan.vsdx")
    doc.save(path, vd.SaveFileFormat.VSDX)
    stream = io.BytesIO()
    doc.save(stream, vd.SaveFileFormat.VSDX)
    stream.seek(0)
    print("saved to a file (%d bytes) and to a stream (%d bytes)" % (os.path.getsize(path), len(stream.getvalue())))
    print("title read back: from the file %r, from the stream %r" % (
        vd.Diagram(path).document_props.title, vd.Diagram(stream).document_props.title))
