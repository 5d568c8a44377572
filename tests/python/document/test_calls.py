"""The generated call path through real types: overload groups, keywords, properties of every
value kind, construction, indexers, conversions of wrapper arguments."""
import datetime
import enum
import io
import struct
import uuid

import vextra.diagram as vd

from support import (COLLECTION, DATA_RECORD_SET, DIAGRAM, DocTestCase, called, calls, clear_log,
                     handle_of, item_status, last_ctor, skip_out_records, throw_off, throw_on)


class Level(enum.IntEnum):
    HIGH = 3


class Overloads(DocTestCase):
    def test_a_fitting_nothing_lists_every_form_in_order(self):
        cases = [
            (lambda: vd.Diagram(5), 7),
            (lambda: vd.Diagram(nonsense=1), 7),
            (lambda: vd.Diagram().save("x.vxd"), 4),
            (lambda: vd.Diagram.export(1, 2), 4),
            (lambda: vd.DataRecordSet().refresh(True), 2),
            (lambda: vd.DataRecordSet().refresh(1, 2), 2),
        ]
        for call, forms in cases:
            with self.assertRaises(TypeError) as cm:
                call()
            messages = cm.exception.args[0]
            self.assertIsInstance(messages, list)
            self.assertEqual(len(messages), forms)
            self.assertTrue(all(isinstance(m, str) and m for m in messages), messages)
        clear_log()
        with self.assertRaises(TypeError) as cm:
            vd.Diagram(5)
        first, second = cm.exception.args[0][:2]
        self.assertIn("0", first)                        # the parameterless form
        self.assertEqual(second, "can't build String from 'int'")
        self.assertEqual(calls(), [])                    # no form reached the managed side

    def test_positions_and_keywords_select_the_same_form(self):
        cases = [
            ((), {}, "ctor_000_Diagram"),
            ((None,), {}, "ctor_001_Diagram"),
            ((), {"filename": "missing.vxd"}, "ctor_001_Diagram"),
            ((io.BytesIO(),), {}, "ctor_002_Diagram"),
            (("missing.vxd", 1), {}, "ctor_003_Diagram"),
            ((), {"filename": "missing.vxd", "format": Level.HIGH}, "ctor_003_Diagram"),
            ((), {"stream": io.BytesIO(), "format": 1}, "ctor_004_Diagram"),
            ((), {"stream": None, "options": None}, "ctor_006_Diagram"),
        ]
        for args, kwargs, binding in cases:
            try:
                vd.Diagram(*args, **kwargs)
            except RuntimeError:
                pass   # the stand-in found no such file or document: the form ran all the same
            self.assertEqual(last_ctor(), binding, (args, kwargs))
        rs = vd.DataRecordSet()
        for args, kwargs, binding in (((), {}, "call_000_Refresh"), ((3,), {}, "call_001_Refresh"),
                                      ((), {"connection_type": 3}, "call_001_Refresh")):
            rs.refresh(*args, **kwargs)
            self.assertEqual(calls()[-1], DATA_RECORD_SET + "::" + binding)

    def test_the_first_fitting_form_runs_even_when_it_fails(self):
        d = vd.Diagram()
        throw_on(DIAGRAM, "call_000_Save")
        try:
            with self.assertRaises(RuntimeError) as cm:
                d.save("never-written.vxd", vd.SaveFileFormat.VSDX)
        finally:
            throw_off(DIAGRAM, "call_000_Save")
        self.assertEqual(str(cm.exception), "Proxy error(System.InvalidOperationException): boom")
        self.assertFalse([c for c in calls() if "_Save" in c and "call_000" not in c])

    def test_errors_other_than_a_misfit_end_the_group(self):
        class Hostile(object):
            @property
            def __class__(self):
                raise MemoryError("no memory")
        # the stream form's file test asks for __class__: that MemoryError is no misfit
        with self.assertRaises(MemoryError):
            vd.Diagram(Hostile())
        self.assertFalse([c for c in calls() if "::ctor_" in c])

    def test_static_method_on_class_and_instance(self):
        for target in (vd.Diagram, vd.Diagram()):
            with self.assertRaises(RuntimeError) as cm:
                target.export("missing-in.vxd", "out.vxd")
            self.assertIn("FileNotFoundException", str(cm.exception))
        self.assertEqual(called(DIAGRAM, "call_000_Export"), 2)


class Properties(DocTestCase):
    def test_every_value_kind_round_trips(self):
        d = vd.Diagram()
        props = d.document_props
        sheet = d.document_sheet
        stamp = datetime.datetime(2024, 2, 29, 13, 14, 15, 123400)
        guid = uuid.UUID("12345678-1234-5678-1234-567812345678")
        cases = [
            (vd.DataConnection(), "always_use_connection_file", [0, -2 ** 31, 2 ** 31 - 1, Level.HIGH]),
            (vd.DataConnection(), "timeout", [2 ** 40, -2 ** 63]),
            (vd.DataConnection(), "id", [0, 2 ** 32 - 1]),
            (vd.DataColumn(), "calendar", [0, 65535]),
            (vd.AutoSpaceOptions(), "distance_in_vertical", [2.5, -0.0, 1e300]),
            (d, "start", [2 ** 62]),
            (props, "title", ["", "Plan", "\u00e9t\u00e9 \U0001F600", None]),
            (props, "time_created", [stamp]),
            (sheet, "unique_id", [guid]),
        ]
        for obj, name, values in cases:
            for value in values:
                setattr(obj, name, value)
                got = getattr(obj, name)
                self.assertEqual(got, value, name)
                self.assertIs(type(got), type(value) if not isinstance(value, enum.Enum) else int)
        # null and empty stay apart; bytes come back as new bytearrays
        for value, expected in ((b"", bytearray()), (None, None), (memoryview(b"ab"), bytearray(b"ab"))):
            props.preview_picture = value
            self.assertEqual(props.preview_picture, expected)
        self.assertIsNot(props.preview_picture, props.preview_picture)
        d.vb_project_data = b"x"
        self.assertEqual(d.vb_project_data, bytearray(b"x"))
        self.assertEqual(vd.AutoSpaceOptions().distance_in_vertical, 0.0)
        spaced = vd.AutoSpaceOptions()
        spaced.distance_in_vertical = 2
        self.assertEqual(spaced.distance_in_vertical, 2.0)

    def test_refused_values_leave_the_property_alone(self):
        d = vd.Diagram()
        props = d.document_props
        cases = [
            (vd.DataConnection(), "always_use_connection_file", True, TypeError),
            (vd.DataConnection(), "id", -1, OverflowError),
            (vd.DataColumn(), "calendar", 65536, OverflowError),
            (props, "title", 1, TypeError),
            (props, "time_created", None, TypeError),
            (vd.CustomProp(), "custom_value", 1.5, TypeError),
            (d, "interrupt_monitor", "monitor", TypeError),
        ]
        for obj, name, value, exc in cases:
            before = getattr(obj, name)
            with self.assertRaises(exc):
                setattr(obj, name, value)
            self.assertEqual(getattr(obj, name), before, name)
        with self.assertRaises(TypeError) as cm:
            props.title = 1
        self.assertEqual(str(cm.exception), "can't build String from 'int'")
        with self.assertRaises(TypeError) as cm:
            vd.CustomProp().custom_value = 1.5
        self.assertEqual(str(cm.exception), "can't build CustomValue value from 'float'")
        with self.assertRaises(AttributeError):
            del props.title
        with self.assertRaises(AttributeError):
            props.custom_props = None

    def test_a_held_buffer_is_released_after_the_call(self):
        d = vd.Diagram()
        data = bytearray(b"ab")
        d.email_routing_data = data
        data.extend(b"cd")          # a view still held would refuse the resize
        self.assertEqual(d.email_routing_data, bytearray(b"ab"))

    def test_unwritten_out_records_read_as_zero(self):
        sheet = vd.Diagram().document_sheet
        sheet.unique_id = uuid.uuid4()
        props = sheet_props = vd.Diagram().document_props
        sheet_props.time_saved = datetime.datetime(2020, 1, 1)
        skip_out_records(True)
        try:
            ids = [sheet.unique_id for _ in range(3)]
            stamps = [props.time_saved for _ in range(3)]
        finally:
            skip_out_records(False)
        self.assertEqual(ids, [uuid.UUID(int=0)] * 3)
        self.assertEqual(stamps, [datetime.datetime(1, 1, 1)] * 3)

    def test_child_objects_are_stable_and_wrappers_fresh(self):
        d = vd.Diagram()
        a, b = d.data_connections, d.data_connections
        self.assertIsNot(a, b)
        self.assertTrue(a == b)
        self.assertFalse(a != b)
        self.assertFalse(a == "collection")

        # A Python-level __class__ never makes another object's memory pass for a handle: a float
        # carrying the bits of a's own handle is no wrapper.
        bits = struct.unpack("<d", struct.pack("<Q", handle_of(a).value))[0]

        class Forged(float):
            @property
            def __class__(self):
                return vd.DataConnectionCollection

        class Hostile(object):
            @property
            def __class__(self):
                raise KeyError("no class")
        clear_log()
        for other in (Forged(bits), Hostile()):
            self.assertFalse(a == other)
            self.assertTrue(a != other)
        self.assertEqual(calls(), [])
        self.assertIsNone(d.interrupt_monitor)
        d.interrupt_monitor = None
        self.assertIsNone(d.interrupt_monitor)

    def test_static_fields_are_read_each_time(self):
        info = "WrpNs_Vextra.WrpNs_Diagram.WrpCs_BuildVer_51ABC014::"
        values = [vd.BuildVersionInfo.PRODUCT, vd.BuildVersionInfo().PRODUCT]
        self.assertEqual(values[0], values[1])
        self.assertEqual([c for c in calls() if c.startswith(info)],
                         [info + "getsa_Product", info + "ctor_000_BuildVersionInfo", info + "getsa_Product"])
        self.assertEqual([type(getattr(vd.BuildVersionInfo, n)) for n in
                          ("ASSEMBLY_VERSION", "FILE_VERSION", "PRODUCT")], [str] * 3)


class Conversions(DocTestCase):
    def test_a_managed_error_in_the_assignability_check_is_the_outcome(self):
        # a class, an interface and an adapter conversion, each reaching the managed check
        ns = "WrpNs_Vextra.WrpNs_Diagram."
        cases = [(ns + "WrpCs_UnitForm_B8F38CAD", "btp_IsAssignableTo", vd.Str2Value("b"), "ufev",
                  vd.UnitFormulaErr(1, "f", "e")),
                 (ns + "WrpCs_IWarning_71DACBE7", "btp_IsAssignableTo", vd.saving.SWFSaveOptions(),
                  "warning_callback", vd.WarningInfo(0, "x")),
                 ("Vextra.BindKit.Interop.SiApiArrayList", "IsAssignableTo", vd.LoadOptions(), "pages", vd.Prop())]
        for cls, member, target, name, value in cases:
            throw_on(cls, member, "check failed")
            try:
                with self.assertRaisesRegex(RuntimeError, "check failed"):
                    setattr(target, name, value)
            finally:
                throw_off(cls, member)
            with self.assertRaisesRegex(TypeError, "^can't build"):
                setattr(target, name, value)


class Construction(DocTestCase):
    def test_a_failed_second_init_keeps_the_document(self):
        d = vd.Diagram()
        d.key = "kept"
        with self.assertRaises(RuntimeError):
            d.__init__("no-such-file.vxd")
        self.assertEqual(d.key, "kept")
        d.__init__()
        self.assertIsNone(d.key)          # a new document; the old handle was released

    def test_constructors_refuse_what_they_do_not_take(self):
        for cls in (vd.Collection, vd.DocumentProperties, vd.AbstractInterruptMonitor,
                    vd.DataConnectionCollection):
            with self.assertRaises(TypeError) as cm:
                cls()
            self.assertEqual(str(cm.exception), "type has no available constructor")
        for make in (lambda: vd.BuildVersionInfo(1), lambda: vd.DataConnection(x=1),
                     lambda: vd.CustomPropCollection(None)):
            with self.assertRaises(TypeError) as cm:
                make()
            self.assertTrue(str(cm.exception).startswith("function"), cm.exception)
        self.assertEqual(str(vd.DiagramException("bad")), "Vextra.Diagram.DiagramException")
        with self.assertRaises(TypeError):
            raise vd.DiagramException(None)


class Indexer(DocTestCase):
    def filled(self):
        c = vd.Diagram().data_connections
        for i in range(2):
            conn = vd.DataConnection()
            conn.id = 10 + i
            self.assertEqual(c.add(data_connection=conn) if i else c.add(conn), i)
        return c

    def test_bounds(self):
        c = self.filled()
        self.assertEqual([c[0].id, c[1].id], [10, 11])
        self.assertIsInstance(c[0], vd.DataConnection)
        before = called(COLLECTION.replace("Collecti_E53CF92E", "DataConn_FBC60F2A"), "btp_SqGetItem")
        for index in (2, -1, 2 ** 31, 2 ** 40, -2 ** 31 - 1):
            with self.assertRaises(IndexError) as cm:
                c[index]
            self.assertEqual(str(cm.exception), "list index out of range")
        # -1 and 2 reach the managed indexer; the indexes beyond 32 bits never do
        after = called(COLLECTION.replace("Collecti_E53CF92E", "DataConn_FBC60F2A"), "btp_SqGetItem")
        self.assertEqual(after - before, 2)
        with self.assertRaises(TypeError):
            len(c)
        with self.assertRaises(TypeError):
            del c[0]
        self.assertEqual(c.count, 2)
        self.assertEqual([c.is_exist(1), c.is_exist(index=1), c.is_exist(2)], [True, True, False])

    def test_a_status_without_an_error_is_a_system_error(self):
        c = self.filled()
        item_status(7)
        try:
            with self.assertRaises(SystemError) as cm:
                c[0]
        finally:
            item_status(0)
        self.assertIn("7", str(cm.exception))

    def test_add_remove_lookup_and_iteration(self):
        c = self.filled()
        self.assertEqual(c.get_data_connection(11), c[1])
        self.assertIsNone(c.get_data_connection(99))
        c.remove(c[0])
        self.assertEqual((c.count, c[0].id), (1, 11))
        with self.assertRaises(TypeError) as cm:
            c.add("x")
        self.assertEqual(str(cm.exception), "can't build DataConnection value from 'str'")
        with self.assertRaises(RuntimeError):
            c.add(None)                        # a null reference reaches the managed side
        columns = vd.DataRecordSet().data_columns
        with self.assertRaises(TypeError) as cm:
            columns.add(vd.DataRecordSet())    # the managed assignability test says no
        self.assertEqual(str(cm.exception), "can't build DataColumn value from 'vextra.diagram.DataRecordSet'")
        c.clear()
        self.assertEqual(c.count, 0)
        filled = self.filled()
        items = list(filled)
        self.assertEqual([type(i) for i in items], [vd.DataConnection] * 2)
        self.assertEqual(items, [filled[0], filled[1]])
        self.assertEqual(list(vd.DataRecordSet().data_columns), [])
