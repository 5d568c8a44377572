"""A small tour of vextra.diagram: the module tree, its versions, a document with data that goes
to a file and a stream and comes back, and a page with a labelled shape."""
import datetime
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


def fill(doc):
    """Document properties, a data connection and a record set with two columns."""
    doc.document_props.title = "Quarterly plan"
    doc.document_props.time_created = datetime.datetime(2024, 3, 1, 9, 30)
    connection = vd.DataConnection()
    connection.id, connection.connection_string, connection.command = 1, "Data Source=rooms.db", "SELECT *"
    doc.data_connections.add(connection)
    rooms = vd.DataRecordSet()
    rooms.name, rooms.connection_id = "Rooms", 1
    for name, width in (("Room", 12), ("Area", 8)):
        column = vd.DataColumn()
        column.name, column.display_width = name, width
        rooms.data_columns.add(column)
    doc.data_record_sets.add(rooms)
    owner = vd.CustomProp()
    owner.name, owner.prop_type = "Owner", vd.PropType.STRING
    doc.document_props.custom_props.add(owner)


def describe(doc):
    props = doc.document_props
    rooms = doc.data_record_sets[0]
    columns = rooms.data_columns
    return "%r created %s; connection %r; record set %r with columns %s; custom property %r" % (
        props.title, props.time_created, doc.data_connections[0].connection_string, rooms.name,
        [(columns[i].name, columns[i].display_width) for i in range(columns.count)],
        props.custom_props[0].name)


# A document goes out and comes back, once through a file and once through a Python stream.
with tempfile.TemporaryDirectory() as folder, vd.Diagram() as doc:
    fill(doc)
    print("made:     ", describe(doc))
    path = os.path.join(folder, "plan.vsdx")
    doc.save(path, vd.SaveFileFormat.VSDX)
    stream = io.BytesIO()
    doc.save(stream, vd.SaveFileFormat.VSDX)
    stream.seek(0)
    print("saved to a file (%d bytes) and to a stream (%d bytes)" % (os.path.getsize(path), len(stream.getvalue())))
    print("from file:", describe(vd.Diagram(path)))
    print("from stream:", describe(vd.Diagram(stream)))


# A page with a shape and its text, saved and loaded back.
with vd.Diagram() as doc:
    page, shape, label = vd.Page(1), vd.Shape(), vd.Text()
    page.name, shape.name = "Floor 1", "Room 101"
    label.value.set_whole_text("Meeting room, 12 seats")
    shape.text = label
    page.add_shape(shape, "Rectangle")
    doc.pages.add(page)
    stream = io.BytesIO()
    doc.save(stream, vd.SaveFileFormat.VSDX)
stream.seek(0)
page = vd.Diagram(stream).pages[0]
shape = page.shapes[0]
print("page %r: shape %r (id %d) reads %r" % (page.name, shape.name, shape.id, shape.text.value.text))
