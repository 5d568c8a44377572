"""The wrappers parse with the interpreter's cached keyword parser and its vector calling
convention: every argument message must still be the classic parser's, except the interpreter's
own for a keyword name that is no str on 3.9."""
import sys
import unittest

import vextra.diagram as vd
from support import parser_message as reference

# Argument shapes that fail at the parser: how many positional values (taken from values each
# target converts without complaint) and which keywords.
SHAPES = [
    (0, {}),
    (5, {}),
    (0, {"nonsense": 1}),
    (1, {"x": 1, "y": 2}),
    (0, {1: 2}),
]


# 3.9 checks the keyword names of a vector call itself, with its own text.
NON_STR_KEYWORD_REFUSED = sys.version_info >= (3, 9)


def message(call, args, kwargs, form=None):
    try:
        call(*args, **kwargs)
    except TypeError as e:
        text = e.args[0]
        return text[form] if form is not None else text
    return None


class ParserMessages(unittest.TestCase):
    def test_single_signatures_and_group_forms_match_the_classic_parser(self):
        d = vd.Diagram()
        connections = d.data_connections
        ints, names = (1, 2, 3, 4, 5), ("a", "b", "c", "d", "e")
        targets = [
            (connections.get_data_connection, ("id",), None, ints),
            (connections.is_exist, ("index",), None, ints),
            (d.add_shape, ("new_shape", "master_name", "page_number"), 0, (None, "m", 1, 2, 3)),
            (vd.Diagram, (), 0, ints),
            (vd.DataConnection, (), None, ints),
            (vd.Diagram.export, ("input_vsd", "output_vdw"), 0, names),
            (vd.DataRecordSet().refresh, ("connection_type",), 1, ints),
        ]
        for call, keywords, form, values in targets:
            for count, kwargs in SHAPES:
                args = values[:count]
                expected = reference(keywords, args, kwargs)
                if expected is None:
                    continue
                if NON_STR_KEYWORD_REFUSED and any(not isinstance(k, str) for k in kwargs) \
                        and not isinstance(call, type):
                    # the interpreter refuses the call before the method runs
                    self.assertEqual(message(call, args, kwargs), "keywords must be strings")
                    continue
                got = message(call, args, kwargs, form)
                if got is None and form is not None:
                    continue   # another form of the group fitted
                self.assertEqual(got, expected, (keywords, args, kwargs))

    def test_the_second_form_fits_after_a_first_one_passed_over(self):
        rs = vd.DataRecordSet()
        self.assertIsNone(rs.refresh(3))
        with self.assertRaises(TypeError) as cm:
            rs.refresh(1, 2)
        self.assertEqual(cm.exception.args[0], [reference((), (1, 2), {}),
                                                reference(("connection_type",), (1, 2), {})])

    def test_conversion_follows_the_parameters_whatever_the_keyword_order(self):
        d = vd.Diagram()
        for kwargs in ({"page_number": "x", "master_name": 2, "new_shape": 1},
                       {"new_shape": 1, "master_name": 2, "page_number": "x"}):
            for _ in range(2):   # before and after the parser has cached its keywords
                with self.assertRaises(TypeError) as cm:
                    d.add_shape(**kwargs)
                self.assertEqual(cm.exception.args[0][0], "can't build Shape value from 'int'")
        self.assertEqual(d.add_shape(page_number=1, master_name="m", new_shape=None), 0)
