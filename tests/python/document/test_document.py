"""Documents end to end: made, filled, saved to files and streams, loaded again, exported,
disposed; monitors and build information."""
import datetime
import io
import os
import shutil
import tempfile
import uuid

import vextra.diagram as vd

from support import DIAGRAM, DocTestCase, called, throw_native_off, throw_native_on

DATA_CONNECTION = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_DataConn_B5D369EA"
ENUMERATOR = "Vextra.BindKit.Interop.SiApiEnumerator"
VSDX = vd.SaveFileFormat.VSDX


def fill(d):
    d.key = "K-1"
    d.version = ""
    d.metric = -7
    d.start = 2 ** 40
    d.vb_project_data = b"\x00\x01\xff"
    props = d.document_props
    props.title = "Site plan"
    props.subject = None
    props.time_created = datetime.datetime(2021, 5, 6, 7, 8, 9)
    d.document_sheet.unique_id = uuid.UUID(int=42)
    d.document_settings.protect_shapes = 1
    conn = vd.DataConnection()
    conn.id, conn.command, conn.timeout = 7, "SELECT 1", 2 ** 35
    d.data_connections.add(conn)
    rs = vd.DataRecordSet()
    rs.name, rs.connection_id = "Rooms", 7
    column = vd.DataColumn()
    column.name, column.calendar = "Area", 3
    rs.data_columns.add(column)
    d.data_record_sets.add(rs)
    d.data_record_sets.add(rs)            # one record set twice: kept as one object
    custom = vd.CustomProp()
    custom.name, custom.prop_type = "Owner", 1
    d.document_props.custom_props.add(custom)
    entry = vd.ColorEntry()
    entry.ix = 5
    d.colors.add(entry)


def summary(d):
    props = d.document_props
    sets = d.data_record_sets
    return {
        "diagram": (d.key, d.version, d.metric, d.start, d.vb_project_data, d.ribbon_x),
        "props": (props.title, props.subject, props.time_created),
        "sheet": d.document_sheet.unique_id,
        "settings": d.document_settings.protect_shapes,
        "connection": (d.data_connections.count, d.data_connections[0].id,
                       d.data_connections[0].command, d.data_connections[0].timeout),
        "record sets": (sets.count, sets[0].name, sets[0].connection_id,
                        sets[0].data_columns[0].name, sets[0].data_columns[0].calendar, sets[0] == sets[1]),
        "custom": (props.custom_props.count, props.custom_props[0].name, props.custom_props[0].prop_type),
        "colors": (d.colors.count, d.colors[0].ix),
    }


class SaveAndLoad(DocTestCase):
    def setUp(self):
        super().setUp()
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)
        super().tearDown()

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_round_trip_through_a_stream_and_a_file(self):
        d = vd.Diagram()
        fill(d)
        expected = summary(d)
        buf = io.BytesIO()
        d.save(buf, VSDX)
        self.assertTrue(buf.getvalue())
        buf.seek(0)
        self.assertEqual(summary(vd.Diagram(buf)), expected)
        d.save(self.path("a.vxd"), VSDX)
        for loaded in (vd.Diagram(self.path("a.vxd")), vd.Diagram(filename=self.path("a.vxd"), format=0),
                       vd.Diagram(stream=io.BytesIO(buf.getvalue()), options=None)):
            self.assertEqual(summary(loaded), expected)

    def test_export_between_files_and_streams(self):
        d = vd.Diagram()
        fill(d)
        d.save(self.path("in.vxd"), VSDX)
        vd.Diagram.export(self.path("in.vxd"), self.path("out.vxd"))
        out = io.BytesIO()
        vd.Diagram.export(input_vsd=self.path("out.vxd"), output_vdw=out)
        out.seek(0)
        self.assertEqual(summary(vd.Diagram(out)), summary(d))
        self.assertEqual(called(DIAGRAM, "call_000_Export"), 1)
        self.assertEqual(called(DIAGRAM, "call_001_Export"), 1)

    def test_missing_files_and_foreign_content_raise_managed_errors(self):
        with open(self.path("notes.txt"), "wb") as f:
            f.write(b"not a document\n")
        cases = [
            (lambda: vd.Diagram(self.path("absent.vxd")), "Proxy error(System.IO.FileNotFoundException)"),
            (lambda: vd.Diagram(self.path("notes.txt")),
             "Proxy error(Vextra.Diagram.DiagramException): The file format is not recognised."),
            (lambda: vd.Diagram(io.BytesIO(b"")), "Proxy error(Vextra.Diagram.DiagramException)"),
            (lambda: vd.Diagram().save(self.path("x.vxd"), -1), "Proxy error(System.ArgumentException)"),
            (lambda: vd.Diagram().save(io.BytesIO(), options=None), "Proxy error(System.ArgumentNullException)"),
            (lambda: vd.Diagram().save(os.path.join(self.dir, "no", "dir.vxd"), VSDX),
             "Proxy error(System.IO.IOException)"),
            # a directory is no file, to read or to write
            (lambda: vd.Diagram(self.dir), "Proxy error(System.UnauthorizedAccessException): Access to the path"),
            (lambda: vd.Diagram(self.dir, 0), "Proxy error(System.UnauthorizedAccessException)"),
            (lambda: vd.Diagram.export(self.dir, self.path("x.vxd")), "Proxy error(System.UnauthorizedAccessException)"),
            (lambda: vd.Diagram().save(self.dir, VSDX), "Proxy error(System.UnauthorizedAccessException)"),
            (lambda: vd.Diagram.export(self.path("a.vxd"), self.dir), "Proxy error(System.UnauthorizedAccessException)"),
            # a file that opens and then fails to read or to write
            (lambda: vd.Diagram("/proc/self/mem"), "Proxy error(System.IO.IOException): Could not read file"),
            (lambda: vd.Diagram().save("/dev/full", VSDX), "Proxy error(System.IO.IOException): Could not write file"),
        ]
        vd.Diagram().save(self.path("a.vxd"), VSDX)
        for make, text in cases:
            with self.assertRaises(RuntimeError) as cm:
                make()
            self.assertTrue(str(cm.exception).startswith(text), str(cm.exception))

    def test_a_damaged_text_record_is_refused(self):
        d = vd.Diagram()
        d.key = "K-1"
        buf = io.BytesIO()
        d.save(buf, VSDX)
        saved = buf.getvalue()
        record = b" Key T 4b002d003100\n"
        self.assertIn(record, saved)
        for damaged in (b" Key T 4b002d0031\n", b" Key T 4b002d00310g\n", b" Key T 4B002D003100\n"):
            with self.assertRaises(RuntimeError) as cm:
                vd.Diagram(io.BytesIO(saved.replace(record, damaged)))
            self.assertIn("The file is damaged or not a document.", str(cm.exception))

    def test_a_failing_python_stream_reports_its_own_error(self):
        class Broken(io.RawIOBase):
            def readable(self):
                return True

            def readinto(self, b):
                raise OSError("disk gone")
        with self.assertRaises(Exception) as cm:
            vd.Diagram(Broken())
        self.assertIn("disk gone", str(cm.exception))


class Text(DocTestCase):
    # Managed strings are UTF-16: lone surrogates are kept; a pair in order is one character.
    AWKWARD = ["a\udfffb", "\ud800", "\udc00\ud800", "x\U0001F600\udc00", "\ufeff"]

    def test_lone_surrogates_read_back_as_stored_also_after_a_save(self):
        d = vd.Diagram()
        conn = vd.DataConnection()
        d.data_connections.add(conn)
        owners = [(d, "key"), (d, "ribbon_x"), (d.document_props, "title"), (conn, "command"),
                  (d.document_settings, "custom_menus_file")]
        for text in self.AWKWARD:
            for owner, name in owners:
                setattr(owner, name, text)
                self.assertEqual(getattr(owner, name), text, (name, ascii(text)))
            buf = io.BytesIO()
            d.save(buf, VSDX)
            buf.seek(0)
            loaded = vd.Diagram(buf)
            self.assertEqual((loaded.key, loaded.document_props.title, loaded.data_connections[0].command),
                             (text, text, text))
        d.key = "\ud83d\ude00"
        self.assertEqual(d.key, "\U0001F600")


class NativeFailures(DocTestCase):
    """A C++ exception inside any kind of stand-in member reaches Python as a managed error."""

    def test_every_kind_of_member_reports_it_and_the_interpreter_goes_on(self):
        d = vd.Diagram()
        d.data_connections.add(vd.DataConnection())
        conn = vd.DataConnection()
        cases = [
            (DIAGRAM, "ctor_000_Diagram", vd.Diagram),                       # hand-written
            (DIAGRAM, "call_001_Save", lambda: d.save(io.BytesIO(), VSDX)),
            (DATA_CONNECTION, "get_Command", lambda: conn.command),          # generated default
            (DATA_CONNECTION, "set_Command", lambda: setattr(conn, "command", "x")),
            (ENUMERATOR, "MoveNext", lambda: list(d.data_connections)),      # adapter
        ]
        for cls, member, call in cases:
            with self.subTest(member=member):
                throw_native_on(cls, member)
                try:
                    with self.assertRaises(RuntimeError) as cm:
                        call()
                finally:
                    throw_native_off(cls, member)
                self.assertEqual(str(cm.exception), "Proxy error(System.InvalidOperationException): native boom")
                call()   # and works again


class Lifetime(DocTestCase):
    def test_with_disposes_and_members_then_raise(self):
        with vd.Diagram() as d:
            d.key = "open"
            pages = d.pages
        for read in (lambda: d.key, lambda: d.save(io.BytesIO(), VSDX)):
            with self.assertRaises(RuntimeError) as cm:
                read()
            self.assertIn("ObjectDisposedException", str(cm.exception))
        self.assertIsNotNone(pages)

    def test_monitor_and_build_information(self):
        d = vd.Diagram()
        self.assertIsNone(d.interrupt_monitor)
        monitor = vd.InterruptMonitor()
        self.assertFalse(monitor.is_interruption_requested)
        d.interrupt_monitor = monitor
        monitor.interrupt()
        # Read back as the declared type, which sees the same managed monitor.
        seen = d.interrupt_monitor
        self.assertIs(type(seen), vd.AbstractInterruptMonitor)
        self.assertTrue(seen.is_interruption_requested)
        self.assertFalse(hasattr(seen, "interrupt"))
        with self.assertRaises(TypeError) as cm:
            vd.AbstractInterruptMonitor()
        self.assertEqual(str(cm.exception), "type has no available constructor")
        d.interrupt_monitor = None
        self.assertIsNone(d.interrupt_monitor)
        versions = (vd.BuildVersionInfo.ASSEMBLY_VERSION, vd.BuildVersionInfo.FILE_VERSION,
                    vd.BuildVersionInfo.PRODUCT)
        self.assertTrue(all(versions), versions)
