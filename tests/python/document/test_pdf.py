"""PDF save options: encryption and signature details, the page-saving callback and its flow,
and passwords that nothing but their getters shows."""
import datetime
import io
import unittest

import vextra.diagram as vd
from saving_support import document_with_pages, page_saving_callback, rendered_lines, saved, warning_callback
from support import DocTestCase, called, new_object, throw_off, throw_on
import support

sv = vd.saving
PDF_OPTIONS = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_PdfSaveO_D2F6F208"
SAVE_OPTIONS = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_SaveOpti_C8188863"
ENCRYPTION = "WrpNs_Vextra.WrpNs_Diagram.WrpNs_Saving.WrpCs_PdfEncry_0E60F90C"


def signature():
    return new_object("Vextra.Diagram.Saving.PdfDigitalSignatureDetails")


class Details(DocTestCase):
    def test_encryption_details(self):
        alg = sv.PdfEncryptionAlgorithm.RC4_128
        for details in (sv.PdfEncryptionDetails("u", "o", alg), sv.PdfEncryptionDetails("u", "o", encryption_algorithm=alg)):
            self.assertEqual((details.user_password, details.owner_password, details.encryption_algorithm), ("u", "o", alg))
        nulls = sv.PdfEncryptionDetails(None, None, 0)
        self.assertEqual((nulls.user_password, nulls.owner_password), (None, None))
        with self.assertRaisesRegex(TypeError, "^can't build 'Int32' from 'bool'$"):
            sv.PdfEncryptionDetails("u", "o", True)
        both = sv.PdfPermissions.PRINTING | sv.PdfPermissions.CONTENT_COPY
        nulls.permissions = both
        self.assertEqual(nulls.permissions, int(sv.PdfPermissions.PRINTING) | int(sv.PdfPermissions.CONTENT_COPY))
        self.assertIs(type(nulls.permissions), int)

    def test_options_hold_the_details(self):
        opts = sv.PdfSaveOptions()
        opts.encryption_details = sv.PdfEncryptionDetails("u", None, 1)
        first, second = opts.encryption_details, opts.encryption_details
        self.assertTrue(first is not second and first == second)
        with self.assertRaisesRegex(TypeError, "^can't build PdfEncryptionDetails value from 'str'$"):
            opts.encryption_details = "x"
        text = saved(document_with_pages(1), opts)
        self.assertEqual(rendered_lines(text, "encrypted"), ["algorithm=1 permissions=0 user_password=set owner_password=unset"])
        opts.encryption_details = None
        self.assertIsNone(opts.encryption_details)
        self.assertEqual(rendered_lines(saved(document_with_pages(1), opts), "encrypted"), [])

    def test_signature_details(self):
        with self.assertRaisesRegex(TypeError, "^type has no available constructor$"):
            sv.PdfDigitalSignatureDetails()
        sig = signature()
        self.assertIs(type(sig), sv.PdfDigitalSignatureDetails)
        sig.reason, sig.location, sig.hash_algorithm = "approval", "Basel", sv.PdfDigitalSignatureHashAlgorithm.SHA256
        sig.signature_date = datetime.date(2024, 3, 1)
        self.assertEqual(sig.signature_date, datetime.datetime(2024, 3, 1))
        with self.assertRaisesRegex(TypeError, "^can't build DateTime from 'str'$"):
            sig.signature_date = "2024-03-01"
        opts = sv.PdfSaveOptions()
        opts.digital_signature_details = sig
        opts.compliance, opts.text_compression = sv.PdfCompliance.PDF_A1B, sv.PdfTextCompression.FLATE
        text = saved(document_with_pages(1), opts)
        (line,) = rendered_lines(text, "signature")
        self.assertRegex(line, r"^reason=approval location=Basel date=\d+ hash=%d$" % sv.PdfDigitalSignatureHashAlgorithm.SHA256)
        settings = rendered_lines(text, "setting")
        self.assertIn("Compliance %d" % sv.PdfCompliance.PDF_A1B, settings)
        self.assertIn("TextCompression %d" % sv.PdfTextCompression.FLATE, settings)


class Callbacks(DocTestCase):
    def pdf(self, **kw):
        opts = sv.PdfSaveOptions()
        opts.page_count = 3
        sink = io.BytesIO()
        opts.page_saving_callback = page_saving_callback(sink, **kw)
        text = saved(document_with_pages(3), opts)
        return rendered_lines(text, "page"), sink.getvalue().decode().split()

    def test_the_page_saving_flow(self):
        pages, calls = self.pdf()
        self.assertEqual(pages, ["0", "1", "2"])
        self.assertEqual(calls, ["start", "0", "end", "0", "start", "1", "end", "1", "start", "2", "end", "2"])
        self.assertEqual(self.pdf(skip=1)[0], ["0", "2"])
        pages, calls = self.pdf(stop_after=0)
        self.assertEqual((pages, calls), (["0"], ["start", "0", "end", "0"]))

    def test_python_objects_are_refused_and_none_clears(self):
        opts = sv.PdfSaveOptions()
        for name, interface in (("page_saving_callback", "IPageSavingCallback"), ("warning_callback", "IWarningCallback")):
            with self.assertRaisesRegex(TypeError, "^can't build %s value from 'function'$" % interface):
                setattr(opts, name, lambda *a: None)
            setattr(opts, name, None)
            self.assertIsNone(getattr(opts, name))
        with self.assertRaises(TypeError):
            type("Callback", (sv.IPageSavingCallback,), {})
        with self.assertRaisesRegex(RuntimeError, "ArgumentNullException"):
            page_saving_callback().page_start_saving(None)
        with self.assertRaisesRegex(TypeError, "(?i)required argument 'args'"):
            page_saving_callback().page_end_saving()

    def test_redeclared_warning_callback_enters_its_own_binding(self):
        opts = sv.PdfSaveOptions()
        opts.warning_callback = warning_callback(io.BytesIO())
        self.assertEqual((called(PDF_OPTIONS, "set_WarningCallback"), called(SAVE_OPTIONS, "set_WarningCallback")), (1, 0))
        self.assertIs(type(opts.warning_callback), vd.IWarningCallback)
        sv.SaveOptions.warning_callback.__get__(opts)
        self.assertEqual((called(PDF_OPTIONS, "get_WarningCallback"), called(SAVE_OPTIONS, "get_WarningCallback")), (1, 1))

    def test_the_factory_result_has_no_pdf_settings(self):
        r = sv.SaveOptions.create_save_options(vd.SaveFileFormat.PDF)
        self.assertFalse(hasattr(r, "encryption_details"))


USER, OWNER = "sentinel-user-4711", "sentinel-owner-0815"


class Secrets(DocTestCase):
    def setUp(self):
        super().setUp()
        support._lib.vextra_standin_clear_args_log()   # the suite keeps the argument log on

    def test_passwords_show_only_through_their_getters(self):
        shown = []
        details = sv.PdfEncryptionDetails(USER, "x", 0)
        details.owner_password = OWNER
        opts = sv.PdfSaveOptions()
        opts.encryption_details = details
        shown += [repr(details), str(details), repr(opts), str(opts), saved(document_with_pages(2), opts)]
        for attempt in (lambda: setattr(details, "user_password", 5), lambda: sv.PdfEncryptionDetails(USER, OWNER, "x")):
            with self.assertRaises(TypeError) as cm:
                attempt()
            shown.append(str(cm.exception))
        throw_on(ENCRYPTION, "set_UserPassword")
        try:
            with self.assertRaises(RuntimeError) as cm:
                details.user_password = USER
            shown.append(str(cm.exception))
        finally:
            throw_off(ENCRYPTION, "set_UserPassword")
        shown += support.calls() + support.args_log()
        self.assertTrue(support.args_log())   # the log was on
        for text in shown:
            self.assertNotIn(USER, text)
            self.assertNotIn(OWNER, text)
        self.assertEqual((details.user_password, details.owner_password), (USER, OWNER))


if __name__ == "__main__":
    unittest.main()
