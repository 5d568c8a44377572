"""Reads the API description, validates it and derives binding names and order."""
import keyword
import os
import re

from .naming import python_name, constant_name

SUBMODULES = {
    "activexcontrols": "ActiveXControls",
    "autolayout": "AutoLayout",
    "manipulation": "Manipulation",
    "printing": "Printing",
    "saving": "Saving",
    "vba": "Vba",
}
RUNTIME_BASES = {"_ColBaseWrapper"}
# Managed interfaces with a runtime adapter, in the order their checks run.
INTERFACES = ("list", "collection", "iterable", "disposable")
SCALARS = {
    "void", "int32", "int64", "uint32", "uint16", "float64", "float32", "bool", "char",
    "str", "bytes", "datetime", "guid", "color", "rectf", "printer_settings", "stream",
    "arraylist", "object",
}
RESULT_ONLY = {"void", "object"}
PARAM_ONLY = {"printer_settings"}
# Element types of the generic array instantiations.
ARRAY_ELEMENTS = {
    "str": "CBE911FC", "FontSourceBase": "487D88D9", "int64": "E7C32114",
    "float64": "1BA766B5", "PointF": "2A1D6ECF", "Shape": "242040B0",
}
# Attempts of one overload group (a base attempt included); vx_type.cpp keeps one misfit per
# attempt in a fixed array of this size.
MAX_OVERLOADS = 32

TYPE_RE = r"[A-Za-z_][\w.]*(?:\[\])?"
HEADER_RE = re.compile(
    r"^(class|interface)\s+(\w+)(?:\s*:\s*([\w.]+))?\s+hash\s+(\S+)\s+binding\s+(\S+)$")
ENUM_RE = re.compile(r"^enum\s+(\w+)\s+hash\s+(\S+)\s+binding\s+(\S+)\s+members\s+(\d+)$")
PROP_RE = re.compile(
    r"^(static\s+)?(" + TYPE_RE + r")\s+(\w+)\s*\{\s*get;\s*(set;)?\s*\}$")
CONST_RE = re.compile(r"^const\s+(" + TYPE_RE + r")\s+(\w+)$")
INDEXER_RE = re.compile(
    r"^(" + TYPE_RE + r")\s+this\[int32\]\s*\{\s*get;\s*(set;)?\s*\}$")
METHOD_RE = re.compile(r"^(static\s+)?(" + TYPE_RE + r")\s+(\w+)\s*\((.*)\)$")
CTOR_RE = re.compile(r"^ctor\s*\((.*)\)$")
PARAM_RE = re.compile(r"^([a-z_][a-z0-9_]*)\s*:\s*(" + TYPE_RE + r")$")
HEX8 = re.compile(r"^[0-9A-F]{8}$")


class ApiError(Exception):
    pass


class Param(object):
    def __init__(self, keyword, tref):
        self.keyword = keyword
        self.tref = tref
        self.type = None  # resolved TypeRef


class TypeRef(object):
    """A resolved value type: a scalar name, an array, an enumeration or a declared type."""

    def __init__(self, text, scalar=None, array=None, decl=None, enum=None):
        self.text = text
        self.scalar = scalar
        self.array = array      # element id of a generic array
        self.decl = decl        # TypeDecl of a class or interface
        self.enum = enum        # EnumDecl; crosses as int32

    @property
    def kind(self):
        if self.scalar:
            return self.scalar
        if self.array:
            return "array"
        if self.enum:
            return "int32"
        return "interface" if self.decl.kind == "interface" else "class"


class Overload(object):
    def __init__(self, params, result, line):
        self.params = params
        self.result = result  # type text, "void" for constructors' absence
        self.line = line
        self.binding = None
        self.number = None


class Method(object):
    def __init__(self, name, static):
        self.name = name
        self.py = python_name(name)
        self.static = static
        self.overloads = []
        self.base_attempt = None  # (base TypeDecl, base Method) tried last


class Property(object):
    def __init__(self, name, tref, writable, static, const, line):
        self.name = name
        self.tref = tref
        self.writable = writable
        self.static = static or const
        self.const = const
        self.py = constant_name(name) if const else python_name(name)
        self.line = line
        self.type = None

    @property
    def getter(self):
        return ("getsa_" if self.static else "get_") + self.name

    @property
    def setter(self):
        return ("setsa_" if self.static else "set_") + self.name


class Indexer(object):
    def __init__(self, tref, writable):
        self.tref = tref
        self.writable = writable
        self.type = None


class Declared(object):
    """What every declaration has: its names, hash, binding class and place."""

    def __init__(self, kind, name, hash_, binding, module, group, where):
        self.kind = kind
        self.name = name
        self.hash = hash_
        self.binding_class = binding
        self.module = module
        self.group = group
        self.where = where

    @property
    def name8(self):
        return self.name[:8]

    @property
    def qualname(self):
        return (self.module + "." + self.name) if self.module else self.name

    @property
    def cname(self):
        return "%s_%s" % (self.hash, self.name)

    @property
    def managed_class(self):
        sub = SUBMODULES.get(self.module)
        return ("WrpNs_Vextra.WrpNs_Diagram." + ("WrpNs_%s." % sub if sub else "") +
                self.binding_class)


class TypeDecl(Declared):
    def __init__(self, kind, name, base, hash_, binding, module, group, where):
        Declared.__init__(self, kind, name, hash_, binding, module, group, where)
        self.base_name = base
        self.base = None
        self.own_interfaces = []
        self.convert_from = False
        self.convert_to = False
        self.child = False      # a cell or section: a writable property of this type gives a child
        self.ctors = []
        self.methods = []
        self.props = []
        self.indexer = None
        self.check_count = None
        self.check_first = None
        self.check_last = None
        self.check_list = None
        self.bindings = []
        self.htgn_methods = []  # methods that a derived type overloads again

    @property
    def tp_name(self):
        return "vextra.diagram." + self.qualname

    @property
    def managed_name(self):
        sub = SUBMODULES.get(self.module)
        return "Vextra.Diagram." + (sub + "." if sub else "") + self.name

    @property
    def interfaces(self):
        """Adapter interfaces of the type, its base chain's included, in check order."""
        have = set()
        t = self
        while t is not None:
            have.update(t.own_interfaces)
            t = t.base
        return [i for i in INTERFACES if i in have]

    @property
    def static_props(self):
        return [p for p in self.props if p.static]

    @property
    def instance_props(self):
        return [p for p in self.props if not p.static]

    def is_collection(self):
        t = self.base
        while t is not None:
            if t.name == "Collection" and t.module is None:
                return True
            t = t.base
        return False


class EnumDecl(Declared):
    def __init__(self, name, hash_, binding, count, module, group, where):
        Declared.__init__(self, "enum", name, hash_, binding, module, group, where)
        self.count = count
        self.members = []

    @property
    def dotted(self):
        return "vextra.diagram." + self.qualname

    @property
    def bindings(self):
        return ["getsa_" + m for m in self.members]


class Api(object):
    def __init__(self):
        self.types = []
        self.enums = []
        self.errors = []

    def fail(self, where, msg):
        self.errors.append("%s: %s" % (where, msg))

    def all_decls(self):
        return self.types + self.enums

    def modules(self):
        """Module keys in creation order: root first, then the submodules by name."""
        return [None] + sorted(SUBMODULES)


def _split_params(text):
    text = text.strip()
    return [p.strip() for p in text.split(",")] if text else []


def _check_binding_class(api, where, name, hash_, binding):
    if not HEX8.match(hash_):
        api.fail(where, "hash %r is not 8 upper-case hexadecimal digits" % hash_)
    m = re.match(r"^WrpCs_(\w+)_([0-9A-F]{8})$", binding)
    if not m:
        api.fail(where, "binding %r is not WrpCs_<Name8>_<id>" % binding)
        return
    if m.group(1) != name[:8]:
        api.fail(where, "binding %r must start with the first eight characters %r" %
                 (binding, name[:8]))
    if m.group(2) == hash_:
        api.fail(where, "binding id of %s equals its hash" % name)


def read_file(api, path, group):
    module = None
    current = None
    with open(path) as f:
        lines = f.readlines()
    for no, raw in enumerate(lines, 1):
        where = "%s:%d" % (path, no)
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        indented = line[0] in " \t"
        text = line.strip()
        if not indented:
            current = None
            m = re.match(r"^module\s+(\w+)$", text)
            if m:
                if m.group(1) not in SUBMODULES:
                    api.fail(where, "unknown submodule %r" % m.group(1))
                module = m.group(1)
                continue
            m = HEADER_RE.match(text)
            if m:
                kind, name, base, hash_, binding = m.groups()
                _check_binding_class(api, where, name, hash_, binding)
                current = TypeDecl(kind, name, base, hash_, binding, module, group, where)
                api.types.append(current)
                continue
            m = ENUM_RE.match(text)
            if m:
                name, hash_, binding, count = m.groups()
                _check_binding_class(api, where, name, hash_, binding)
                current = EnumDecl(name, hash_, binding, int(count), module, group, where)
                api.enums.append(current)
                continue
            api.fail(where, "cannot read %r" % text)
            continue
        if current is None:
            api.fail(where, "member line outside a declaration")
        elif current.kind == "enum":
            current.members.extend(text.split())
        else:
            read_member(api, current, text, where)


def read_member(api, t, text, where):
    if text in INTERFACES:
        if text in t.own_interfaces:
            api.fail(where, "%s repeated" % text)
        t.own_interfaces.append(text)
        return
    if text == "child":
        if t.kind != "class":
            api.fail(where, "only a class can be a child")
        t.child = True
        return
    m = re.match(r"^convert\s+(from|to|both)$", text)
    if m:
        t.convert_from |= m.group(1) in ("from", "both")
        t.convert_to |= m.group(1) in ("to", "both")
        return
    m = re.match(r"^bindings\s+(?:(\d+)|first\s+(\S+)|last\s+(\S+)|=\s*(.+))$", text)
    if m:
        if m.group(1):
            t.check_count = int(m.group(1))
        elif m.group(2):
            t.check_first = m.group(2)
        elif m.group(3):
            t.check_last = m.group(3)
        else:
            t.check_list = (t.check_list or []) + m.group(4).split()
        return
    m = CTOR_RE.match(text)
    if m:
        t.ctors.append(Overload(_params(api, m.group(1), where), "void", where))
        return
    m = CONST_RE.match(text)
    if m:
        t.props.append(Property(m.group(2), m.group(1), False, True, True, where))
        return
    m = PROP_RE.match(text)
    if m:
        t.props.append(Property(m.group(3), m.group(2), bool(m.group(4)), bool(m.group(1)),
                                False, where))
        return
    m = INDEXER_RE.match(text)
    if m:
        if t.indexer:
            api.fail(where, "second indexer")
        t.indexer = Indexer(m.group(1), bool(m.group(2)))
        return
    m = METHOD_RE.match(text)
    if m:
        static, result, name = bool(m.group(1)), m.group(2), m.group(3)
        ov = Overload(_params(api, m.group(4), where), result, where)
        last = t.methods[-1] if t.methods else None
        if last is not None and last.name == name:
            if last.static != static:
                api.fail(where, "overloads of %s differ in being static" % name)
            last.overloads.append(ov)
        else:
            if any(x.name == name for x in t.methods):
                api.fail(where, "overloads of %s are not consecutive" % name)
            meth = Method(name, static)
            meth.overloads.append(ov)
            t.methods.append(meth)
        return
    api.fail(where, "cannot read member %r" % text)


def _params(api, text, where):
    out = []
    for p in _split_params(text):
        m = PARAM_RE.match(p)
        if not m:
            api.fail(where, "cannot read parameter %r (keyword: type)" % p)
            continue
        if keyword.iskeyword(m.group(1)):
            api.fail(where, "keyword %r is a Python keyword" % m.group(1))
        out.append(Param(m.group(1), m.group(2)))
    return out


def read_api(root):
    api = Api()
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames.sort()
        for fn in sorted(filenames):
            if fn.endswith(".api"):
                files.append(os.path.join(dirpath, fn))
    for path in files:
        group = os.path.relpath(os.path.dirname(path), root).split(os.sep)[0]
        if group == ".":
            api.fail(path, "description files live in a group folder")
            continue
        read_file(api, path, group)
    if not api.errors:
        validate(api)
    return api, files


def _resolve(api, t, text, where, result=False):
    if text.endswith("[]"):
        elem = text[:-2]
        if elem not in ARRAY_ELEMENTS:
            api.fail(where, "no array instantiation for %r" % elem)
            return None
        return TypeRef(text, array=ARRAY_ELEMENTS[elem])
    if text in SCALARS:
        if result and text in PARAM_ONLY:
            api.fail(where, "%s cannot be a result" % text)
        if not result and text in RESULT_ONLY:
            api.fail(where, "%s cannot be a parameter" % text)
        return TypeRef(text, scalar=text)
    decl = api.lookup(text, t.module)
    if decl is None:
        api.fail(where, "unknown type %r" % text)
        return None
    if decl.kind == "enum":
        return TypeRef(text, enum=decl)
    return TypeRef(text, decl=decl)


def validate(api):
    index = {}
    for d in api.all_decls():
        key = (d.module, d.name)
        if key in index:
            api.fail(d.where, "%s declared twice (first at %s)" % (d.name, index[key].where))
        index[key] = d
    seen_hash = {}
    seen_class = {}
    for d in api.all_decls():
        if d.hash in seen_hash:
            api.fail(d.where, "hash %s also used by %s" % (d.hash, seen_hash[d.hash].name))
        seen_hash[d.hash] = d
        if d.managed_class in seen_class:
            api.fail(d.where, "managed class %s also used by %s" %
                     (d.managed_class, seen_class[d.managed_class].name))
        seen_class[d.managed_class] = d

    def lookup(text, module):
        if "." in text:
            sub, name = text.split(".", 1)
            return index.get((sub, name))
        return index.get((module, text)) or index.get((None, text))
    api.lookup = lookup

    for e in api.enums:
        if len(e.members) != e.count:
            api.fail(e.where, "%s has %d members, declared %d" % (e.name, len(e.members), e.count))
        pys = [constant_name(m) for m in e.members]
        for m in set(pys):
            if pys.count(m) > 1:
                api.fail(e.where, "member name %s repeated in %s" % (m, e.name))

    for t in api.types:
        if t.base_name:
            if t.base_name in RUNTIME_BASES:
                pass
            else:
                b = lookup(t.base_name, t.module)
                if b is None or b.kind != "class":
                    api.fail(t.where, "unknown base class %r" % t.base_name)
                else:
                    t.base = b
    for t in api.types:
        seen = set()
        b = t
        while b is not None:
            if b in seen:
                api.fail(t.where, "base chain of %s loops" % t.name)
                t.base = None
                break
            seen.add(b)
            b = b.base
    if api.errors:
        return

    for t in api.types:
        _validate_type(api, t)
    if api.errors:
        return
    # conversions a member needs must be declared
    for t in api.types:
        for ov, tref, as_result, where in _uses(t):
            d = tref.decl
            if d is None:
                continue
            if as_result:
                d.convert_to = True
            elif not d.convert_from:
                api.fail(where, "%s takes %s, which is not declared 'convert from'" %
                         (t.name, d.name))
    for t in api.types:
        derive_bindings(api, t)


def _uses(t):
    for ov in t.ctors:
        for p in ov.params:
            yield ov, p.type, False, ov.line
    for m in t.methods:
        for ov in m.overloads:
            for p in ov.params:
                yield ov, p.type, False, ov.line
            yield ov, ov.rtype, True, ov.line
    for p in t.props:
        yield None, p.type, True, p.line
        if p.writable:
            yield None, p.type, False, p.line
    if t.indexer:
        yield None, t.indexer.type, True, t.where
        if t.indexer.writable:
            yield None, t.indexer.type, False, t.where


def _validate_type(api, t):
    if len(t.ctors) > MAX_OVERLOADS:
        api.fail(t.where, "too many constructors of %s" % t.name)
    for ov in t.ctors:
        _validate_overload(api, t, ov, None)
    names = {}
    for m in t.methods:
        if not m.name[0].isupper():
            api.fail(m.overloads[0].line, "managed name %r is not PascalCase" % m.name)
        if len(m.overloads) > MAX_OVERLOADS:
            api.fail(m.overloads[0].line, "too many overloads of %s" % m.name)
        for ov in m.overloads:
            _validate_overload(api, t, ov, m)
        names.setdefault(m.py, []).append(m.overloads[0].line)
    for p in t.props:
        if not p.name[0].isupper():
            api.fail(p.line, "managed name %r is not PascalCase" % p.name)
        p.type = _resolve(api, t, p.tref, p.line, result=True)
        if p.type and p.type.kind == "object" and p.writable:
            # a ready object is handed out as it is; nothing converts one back
            api.fail(p.line, "writable property of type object")
        elif p.type and p.type.kind in (RESULT_ONLY | PARAM_ONLY) - {"object"}:
            api.fail(p.line, "property of type %s" % p.tref)
        names.setdefault(p.py, []).append(p.line)
        if p.static and p.writable:
            names.setdefault("set_" + p.py, []).append(p.line)
    for py, lines in names.items():
        if len(lines) > 1:
            api.fail(lines[1], "Python name %r of %s repeated (first at %s)" % (py, t.name, lines[0]))
    if t.indexer:
        t.indexer.type = _resolve(api, t, t.indexer.tref, t.where, result=True)
        k = t.indexer.type.kind if t.indexer.type else None
        if k not in ("class", "float64"):
            api.fail(t.where, "indexer element %s: only wrapped classes and float64" %
                     t.indexer.tref)
        if not t.is_collection():
            api.fail(t.where, "%s has an indexer but does not derive from Collection" % t.name)
    if t.kind == "interface" and t.ctors:
        api.fail(t.where, "interface %s with a constructor" % t.name)
    sigs = {}
    for m in t.methods:
        for ov in m.overloads:
            sig = (m.name, tuple(p.tref for p in ov.params))
            if sig in sigs:
                api.fail(ov.line, "overload of %s repeated" % m.name)
            sigs[sig] = ov
    if len({tuple(p.tref for p in ov.params) for ov in t.ctors}) != len(t.ctors):
        api.fail(t.where, "constructor of %s repeated" % t.name)


def _validate_overload(api, t, ov, m):
    kws = [p.keyword for p in ov.params]
    for k in set(kws):
        if kws.count(k) > 1:
            api.fail(ov.line, "keyword %r repeated" % k)
    for p in ov.params:
        p.type = _resolve(api, t, p.tref, ov.line)
    ov.rtype = _resolve(api, t, ov.result, ov.line, result=True)


def _signature(ov):
    return tuple(p.tref for p in ov.params)


def _find_base_attempt(api, t, m):
    """The nearest base that declares the method too: a redeclaration of every base overload
    hides the base's method; otherwise its one overload is tried last."""
    base = t.base
    while base is not None:
        bm = next((x for x in base.methods if x.name == m.name), None)
        if bm is None:
            base = base.base
            continue
        if bm.static != m.static:
            api.fail(m.overloads[0].line, "%s overloads the base's %s with another "
                     "static-ness" % (t.name, m.name))
        own = {_signature(ov) for ov in m.overloads}
        if all(_signature(ov) in own for ov in bm.overloads):
            return   # hidden: the derived type's forms are the whole group
        if len(bm.overloads) != 1:
            api.fail(m.overloads[0].line, "base attempt of %s needs a base method "
                     "with one overload" % m.name)
        m.base_attempt = (base, bm)
        if len(m.overloads) + 1 > MAX_OVERLOADS:
            api.fail(m.overloads[0].line, "too many overloads of %s with the base "
                     "attempt" % m.name)
        if bm not in base.htgn_methods:
            base.htgn_methods.append(bm)
        return


def derive_bindings(api, t):
    b = []
    for i, ov in enumerate(t.ctors):
        ov.number = i
        ov.binding = "ctor_%03d_%s" % (i, t.name)
        b.append(ov.binding)
    for m in t.methods:
        for i, ov in enumerate(m.overloads):
            ov.number = i
            ov.binding = "call_%03d_%s" % (i, m.name)
            b.append(ov.binding)
        _find_base_attempt(api, t, m)
    for p in t.props:
        b.append(p.getter)
        if p.writable:
            b.append(p.setter)
    if t.indexer:
        b.append("btp_SqGetItem")
        if t.indexer.writable:
            b.append("btp_SqSetItem")
    if t.convert_from:
        b.append("btp_IsAssignableTo")
    t.bindings = b
    if t.check_count is not None and t.check_count != len(b):
        api.fail(t.where, "%s derives %d bindings, the check data says %d" %
                 (t.name, len(b), t.check_count))
    if t.check_first is not None and (not b or b[0] != t.check_first):
        api.fail(t.where, "%s: first binding %s, the check data says %s" %
                 (t.name, b[0] if b else None, t.check_first))
    if t.check_last is not None and (not b or b[-1] != t.check_last):
        api.fail(t.where, "%s: last binding %s, the check data says %s" %
                 (t.name, b[-1] if b else None, t.check_last))
    if t.check_list is not None and t.check_list != b:
        api.fail(t.where, "%s: bindings %s, the check data says %s" %
                 (t.name, " ".join(b), " ".join(t.check_list)))
