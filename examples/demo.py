"""A small tour of vextra.diagram."""
import vextra.diagram as vd

print("imported", vd.__name__, "from", vd.__file__)
