"""What the shape suites add to the document tests' support module: the stand-in's shape
switches."""
import ctypes
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "document"))

from support import _lib  # noqa: E402

SHAPE = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Shape_242040B0"
SHAPES = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_ShapeCol_AA2CEC7C"
XFORM = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_XForm_4D66DE85"
TIMELINE = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_TimeLine_0EE4CC0F"
COORDINATES = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_Coordina_477219F3"

_lib.vextra_standin_local_start.argtypes = [ctypes.c_int32, ctypes.c_int64]


def shape_links(ids):
    """What the shape-list queries answer; None makes them answer a null array."""
    if ids is None:
        _lib.vextra_standin_shape_links(None, -1)
    else:
        _lib.vextra_standin_shape_links((ctypes.c_int64 * len(ids))(*ids), len(ids))


def shape_control(full_name):
    _lib.vextra_standin_shape_control(full_name.encode() if full_name else None)


def local_start(offset_ticks):
    """A timeline's start reads as a local time with this offset (None: as stored)."""
    _lib.vextra_standin_local_start(0 if offset_ticks is None else 1, offset_ticks or 0)
