"""Shared pieces of the saving tests: documents with pages, and the stand-in's recording stream
provider and warning callback (Python cannot implement either interface)."""
import ctypes
import io
import os
import tempfile

import vextra.diagram as vd
from support import _pylib as _py

for _name in ("vextra_standin_new_stream_provider", "vextra_standin_new_warning_callback"):
    getattr(_py, _name).restype = ctypes.py_object
    getattr(_py, _name).argtypes = [ctypes.py_object]


def stream_provider(sink=None):
    """An IStreamProvider that hands out `sink` and writes init/close lines into each stream."""
    return _py.vextra_standin_new_stream_provider(sink)


def warning_callback(sink):
    """An IWarningCallback that writes one line per warning into `sink`."""
    return _py.vextra_standin_new_warning_callback(sink)


def document_with_pages(count):
    """A Diagram with `count` pages, loaded from a file of the stand-in's own format."""
    lines = ["VXSD 1", "o 0 Vextra.Diagram.Diagram", "o 1 Vextra.Diagram.PageCollection"]
    lines += ["o %d Vextra.Diagram.Page" % (2 + i) for i in range(count)]
    lines.append("p 0 Pages O 1")
    lines += ["i 1 O %d" % (2 + i) for i in range(count)]
    lines.append("end")
    return vd.Diagram(io.BytesIO(("\n".join(lines) + "\n").encode()))


def saved(doc, options):
    """What saving to a stream with these options writes, as text."""
    out = io.BytesIO()
    doc.save(out, options)
    return out.getvalue().decode()


def rendered_lines(text, tag):
    return [line.split(" ", 1)[1] for line in text.splitlines() if line.startswith(tag + " ")]


class TempFile(object):
    def __enter__(self):
        fd, self.path = tempfile.mkstemp()
        os.close(fd)
        return self.path

    def __exit__(self, *exc):
        os.remove(self.path)


_py.vextra_standin_new_page_saving_callback.restype = ctypes.py_object
_py.vextra_standin_new_page_saving_callback.argtypes = [ctypes.py_object, ctypes.c_int32, ctypes.c_int32]


def page_saving_callback(sink=None, skip=-1, stop_after=-1):
    """An IPageSavingCallback writing "start <page>"/"end <page>" lines into `sink`, turning
    output off for page `skip` and stopping after page `stop_after`."""
    return _py.vextra_standin_new_page_saving_callback(sink, skip, stop_after)

