#!/usr/bin/env python3
"""Compiles the resource script (Dremo.rc.json) into C++ tables.

    compile_resources.py SCRIPT --header FILE [--header FILE ...] --qrc FILE --output FILE [--name NAME]

The script is checked whole before anything is written: every section, every
member and its range, every id given by a symbol (resolved against the
#defines of the headers), every image file (which must exist beside the script
and be listed in the Qt resource file). The first fault ends the run with one
line on standard error, "SCRIPT: PLACE: REASON", and status 1; the output is
then removed, so that a build never goes on with tables of an older script.
The tables are written as constant data of the types in platform/res/ResourceTables.h,
as the object res::NAME (kCompiledTables, the program's, unless told otherwise).
"""

import argparse
import json
import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

FORMAT = "dremo resource script 1"
IMAGE_PREFIX = ":/res/"

INT16 = (-0x8000, 0x7FFF)
UINT16 = (0, 0xFFFF)
UINT32 = (0, 0xFFFFFFFF)
RESOURCE_ID = (1, 0xFFFF)
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*\Z")


class Fault(Exception):
    """A fault in an input file; the message names the place and the reason."""


# ---------------------------------------------------------------- symbols

DEFINE = re.compile(r"\s*#\s*define\s+([A-Za-z_][A-Za-z0-9_]*)\s+(.*?)\s*(//.*)?\Z")
NUMBER = re.compile(r"\(?\s*(-?)\s*(0[xX][0-9A-Fa-f]+|[0-9]+)\s*\)?\Z")


def read_symbols(paths):
    """The numeric #defines of the headers, by name. Other defines are left out."""
    symbols = {}
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                lines = f.read().splitlines()
        except OSError as e:
            raise Fault(f"{path}: cannot read: {e.strerror}")
        for number, line in enumerate(lines, 1):
            m = DEFINE.match(line)
            if not m:
                continue
            value = NUMBER.match(m.group(2))
            if not value:
                continue
            v = int(value.group(2), 0) * (-1 if value.group(1) else 1)
            name = m.group(1)
            if name in symbols and symbols[name][0] != v:
                raise Fault(f"{path}:{number}: {name} is already defined as {symbols[name][0]} in {symbols[name][1]}")
            symbols[name] = (v, path)
    return {name: v for name, (v, _) in symbols.items()}


# ---------------------------------------------------------------- reading values

def at(where, key):
    if isinstance(key, int):
        return f"{where}[{key}]"
    return f"{where}.{key}" if where else key


class Reader:
    """Reads the values of the script with their place, for the messages."""

    def __init__(self, symbols):
        self.symbols = symbols

    def obj(self, value, where, allowed):
        if not isinstance(value, dict):
            raise Fault(f"{where}: not an object")
        for key in value:
            if key not in allowed:
                raise Fault(f"{at(where, key)}: not a member of this object (a typing error?)")
        return value

    @staticmethod
    def array(value, where):
        if not isinstance(value, list):
            raise Fault(f"{where}: {'missing' if value is None else 'not an array'}")
        return value

    def integer(self, value, where, bounds, symbolic=False):
        """A JSON integer, a text in decimal or with a 0x prefix, or (for an id) a symbol."""
        if isinstance(value, bool) or value is None:
            raise Fault(f"{where}: {'missing' if value is None else 'not an integer'}")
        if isinstance(value, int):
            n = value
        elif isinstance(value, str):
            n = self.text_integer(value.strip(), where, symbolic)
        else:
            raise Fault(f"{where}: not an integer")
        lo, hi = bounds
        if not lo <= n <= hi:
            raise Fault(f"{where}: {value} is out of range ({lo} to {hi})")
        return n

    def text_integer(self, t, where, symbolic):
        if re.fullmatch(r"0[xX][0-9A-Fa-f]+", t):
            return int(t, 16)
        if re.fullmatch(r"-?[0-9]+", t):
            return int(t, 10)  # a leading 0 does not mean octal
        if symbolic and IDENTIFIER.match(t):
            if t not in self.symbols:
                raise Fault(f"{where}: {t} is not defined in the resource headers")
            return self.symbols[t]
        raise Fault(f"{where}: {t!r} is not {'an id' if symbolic else 'an integer'}")

    def member(self, o, key, where, bounds, symbolic=False):
        return self.integer(o.get(key), at(where, key), bounds, symbolic)

    def resource_id(self, o, where):
        return self.member(o, "id", where, RESOURCE_ID, symbolic=True)

    @staticmethod
    def text(o, key, where, required=True):
        value = o.get(key)
        if value is None and not required:
            return None
        if not isinstance(value, str):
            raise Fault(f"{at(where, key)}: {'missing' if value is None else 'not a text'}")
        return value

    @staticmethod
    def flag(o, key, where):
        value = o.get(key, False)
        if not isinstance(value, bool):
            raise Fault(f"{at(where, key)}: not true or false")
        return value

    def language(self, o, where, required=False):
        if "language" not in o and not required:
            return 0
        return self.member(o, "language", where, UINT16)


# ---------------------------------------------------------------- the sections

class Script:
    """The checked contents of a script, section by section, in script order."""

    def __init__(self, reader, base_dir, qrc_files):
        self.r = reader
        self.base_dir = base_dir
        self.qrc_files = qrc_files
        self.sections = {}

    def each(self, root, key, read):
        """Reads every element of the section `key` (which may be absent); ids are unique."""
        items, seen = [], {}
        if key not in root:
            self.sections[key] = items
            return
        section = self.r.array(root[key], key)
        for i, element in enumerate(section):
            where = at(key, i)
            item = read(element, where)
            if item["id"] in seen:
                raise Fault(f"{at(where, 'id')}: {item['id']} is used twice (first in {seen[item['id']]})")
            seen[item["id"]] = where
            items.append(item)
        self.sections[key] = items

    def menu(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "popups"})
        self.r.language(o, where)
        w = at(where, "popups")
        popups = []
        for i, p in enumerate(self.r.array(o.get("popups"), w)):
            item = self.menu_item(p, at(w, i))
            if item["items"] is None:
                raise Fault(f"{at(w, i)}: not a pop-up (it has no items)")
            popups.append(item)
        return {"id": self.r.resource_id(o, where), "popups": popups}

    def menu_item(self, value, where):
        if isinstance(value, dict) and "separator" in value:
            o = self.r.obj(value, where, {"separator"})
            if not self.r.flag(o, "separator", where):
                raise Fault(f"{at(where, 'separator')}: only true makes a separator")
            return {"separator": True, "text": None, "id": 0, "items": None}
        o = self.r.obj(value, where, {"text", "id", "items"})
        text = self.r.text(o, "text", where)
        if "items" in o:
            if "id" in o:
                raise Fault(f"{where}: both an id and items (a pop-up has no id)")
            w = at(where, "items")
            children = self.r.array(o["items"], w)
            if not children:
                raise Fault(f"{w}: an empty pop-up")
            return {"separator": False, "text": text, "id": 0,
                    "items": [self.menu_item(c, at(w, i)) for i, c in enumerate(children)]}
        return {"separator": False, "text": text, "id": self.r.member(o, "id", where, RESOURCE_ID, True),
                "items": None}

    def accelerators(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "entries"})
        self.r.language(o, where)
        w = at(where, "entries")
        entries = []
        for i, e in enumerate(self.r.array(o.get("entries"), w)):
            we = at(w, i)
            e = self.r.obj(e, we, {"key", "ctrl", "shift", "alt", "command"})
            entries.append({
                "key": self.r.member(e, "key", we, (1, 0xFF)),
                "ctrl": self.r.flag(e, "ctrl", we),
                "shift": self.r.flag(e, "shift", we),
                "alt": self.r.flag(e, "alt", we),
                "command": self.r.member(e, "command", we, RESOURCE_ID, True),
            })
        return {"id": self.r.resource_id(o, where), "entries": entries}

    def toolbar(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "width", "height", "items"})
        self.r.language(o, where)
        w = at(where, "items")
        items = [self.r.integer(v, at(w, i), UINT16, True) for i, v in enumerate(self.r.array(o.get("items"), w))]
        return {"id": self.r.resource_id(o, where),
                "width": self.r.member(o, "width", where, (1, 256)),
                "height": self.r.member(o, "height", where, (1, 256)),
                "items": items}

    def image(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "file"})
        self.r.language(o, where)
        w = at(where, "file")
        name = self.r.text(o, "file", where)
        parts = name.split("/")
        if not name or os.path.isabs(name) or "\\" in name or any(p in ("", ".", "..") for p in parts):
            raise Fault(f"{w}: {name!r} is not a file name inside the resource folder")
        if not os.path.isfile(os.path.join(self.base_dir, name)):
            raise Fault(f"{w}: {name} does not exist in {self.base_dir}")
        if name not in self.qrc_files:
            raise Fault(f"{w}: {name} is not listed in the Qt resource file")
        return {"id": self.r.resource_id(o, where), "path": IMAGE_PREFIX + name}

    def strings(self, root):
        entries, seen = [], {}
        if "strings" in root:
            table = self.r.obj(root["strings"], "strings", {"language", "entries"})
            self.r.language(table, "strings")
            w = "strings.entries"
            for i, e in enumerate(self.r.array(table.get("entries"), w)):
                we = at(w, i)
                e = self.r.obj(e, we, {"id", "text"})
                sid = self.r.resource_id(e, we)
                if sid in seen:
                    raise Fault(f"{at(we, 'id')}: {sid} is used twice (first in {seen[sid]})")
                seen[sid] = we
                entries.append({"id": sid, "text": self.r.text(e, "text", we)})
        self.sections["strings"] = entries

    def dialog(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "caption", "x", "y", "cx", "cy", "style",
                                      "pointSize", "faceName", "items"})
        d = {"id": self.r.resource_id(o, where), "language": self.r.language(o, where, required=True),
             "caption": self.r.text(o, "caption", where, required=False) or ""}
        d.update(self.rectangle(o, where))
        d["style"] = self.r.member(o, "style", where, UINT32)
        d["pointSize"] = self.r.member(o, "pointSize", where, (1, 0x7FFF))
        d["faceName"] = self.r.text(o, "faceName", where)
        w = at(where, "items")
        d["items"] = [self.dialog_item(c, at(w, i)) for i, c in enumerate(self.r.array(o.get("items"), w))]
        return d

    def dialog_item(self, value, where):
        o = self.r.obj(value, where, {"class", "id", "text", "icon", "x", "y", "cx", "cy", "style"})
        cls = self.r.text(o, "class", where)
        if not cls:
            raise Fault(f"{at(where, 'class')}: empty")
        cid = self.r.member(o, "id", where, (-1, 0xFFFF), True)
        item = {"class": cls, "id": -1 if cid == 0xFFFF else cid,
                "text": self.r.text(o, "text", where, required=False) or "", "icon": 0}
        if "icon" in o:
            if "text" in o:
                raise Fault(f"{where}: both a text and an icon")
            item["icon"] = self.r.member(o, "icon", where, RESOURCE_ID, True)
        item.update(self.rectangle(o, where))
        item["style"] = self.r.member(o, "style", where, UINT32)
        return item

    def rectangle(self, o, where):
        return {k: self.r.member(o, k, where, INT16) for k in ("x", "y", "cx", "cy")}

    def version(self, value, where):
        o = self.r.obj(value, where, {"id", "language", "fileVersion", "productVersion", "flagsMask", "flags",
                                      "os", "type", "subtype", "stringTable", "translation", "strings"})
        self.r.language(o, where)
        v = {"id": self.r.resource_id(o, where)}
        for key in ("fileVersion", "productVersion"):
            w = at(where, key)
            parts = self.r.array(o.get(key), w)
            if len(parts) != 4:
                raise Fault(f"{w}: not four numbers")
            v[key] = [self.r.integer(p, at(w, i), UINT16) for i, p in enumerate(parts)]
        for key in ("flagsMask", "flags", "os", "type", "subtype"):
            v[key] = self.r.member(o, key, where, UINT32)
        if "stringTable" in o:
            block = self.r.text(o, "stringTable", where)
            if not re.fullmatch(r"[0-9A-Fa-f]{8}", block):
                raise Fault(f"{at(where, 'stringTable')}: not eight hexadecimal digits (language and code page)")
        if "translation" in o:
            w = at(where, "translation")
            t = self.r.obj(o["translation"], w, {"language", "codePage"})
            self.r.language(t, w, required=True)
            self.r.member(t, "codePage", w, UINT16)
        w = at(where, "strings")
        strings, keys = [], set()
        for i, kv in enumerate(self.r.array(o.get("strings"), w)):
            wi = at(w, i)
            kv = self.r.obj(kv, wi, {"key", "value"})
            key = self.r.text(kv, "key", wi)
            if not key:
                raise Fault(f"{at(wi, 'key')}: empty")
            if key in keys:
                raise Fault(f"{at(wi, 'key')}: {key} is used twice")
            keys.add(key)
            strings.append((key, self.r.text(kv, "value", wi)))
        v["strings"] = strings
        return v

    def read(self, root):
        if not isinstance(root, dict):
            raise Fault("not a JSON object")
        self.r.obj(root, "the script", {"format", "menus", "accelerators", "toolbars", "bitmaps", "icons",
                                         "strings", "dialogs", "versions"})
        if root.get("format") != FORMAT:
            raise Fault(f"format: not {FORMAT!r}")
        self.each(root, "menus", self.menu)
        self.each(root, "accelerators", self.accelerators)
        self.each(root, "toolbars", self.toolbar)
        self.each(root, "bitmaps", self.image)
        self.each(root, "icons", self.image)
        self.strings(root)
        self.each(root, "dialogs", self.dialog)
        self.each(root, "versions", self.version)
        self.check_references()

    def check_version(self, project_version):
        """Every version resource names the project's version (four numbers, a.b.c.d), in its two
        number fields and in its FileVersion and ProductVersion texts."""
        want = [int(p) for p in project_version.split(".")]
        told = f"the project's version {project_version}"
        for n, v in enumerate(self.sections["versions"]):
            where = at("versions", n)
            for key in ("fileVersion", "productVersion"):
                if v[key] != want:
                    raise Fault(f"{at(where, key)}: {', '.join(map(str, v[key]))} is not {told}")
            for i, (key, value) in enumerate(v["strings"]):
                if key not in ("FileVersion", "ProductVersion"):
                    continue
                parts = re.split(r"\s*[.,]\s*", value.strip())
                if not all(p.isdigit() for p in parts) or [int(p) for p in parts] != want:
                    raise Fault(f"{at(at(where, 'strings'), i)}.value: {value!r} ({key}) is not {told}")

    def check_references(self):
        icons = {i["id"] for i in self.sections["icons"]}
        for d, dialog in enumerate(self.sections["dialogs"]):
            for i, item in enumerate(dialog["items"]):
                if item["icon"] and item["icon"] not in icons:
                    raise Fault(f"dialogs[{d}].items[{i}].icon: icon {item['icon']} is not in the script")
        bitmaps = {b["id"] for b in self.sections["bitmaps"]}
        for t, bar in enumerate(self.sections["toolbars"]):
            if bar["id"] not in bitmaps:
                raise Fault(f"toolbars[{t}]: no bitmap {bar['id']} holds its images")


# ---------------------------------------------------------------- writing C++

def cxx_string(s):
    """A C++ string literal of s in UTF-8; octal escapes, which never run into the next character."""
    out = []
    for byte in s.encode("utf-8"):
        c = chr(byte)
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif 0x20 <= byte < 0x7F and c != "?":  # "?" could start a trigraph
            out.append(c)
        else:
            out.append(f"\\{byte:03o}")
    return '"' + "".join(out) + '"'


def cxx_bool(b):
    return "true" if b else "false"


class Writer:
    """Writes the arrays of the tables, each nested list before what points at it."""

    def __init__(self):
        self.lines = []
        self.count = 0

    def array(self, type_name, stem, rows):
        """Defines an array of rows and returns the span that refers to it ({} when empty)."""
        if not rows:
            return "{}"
        self.count += 1
        name = f"k{stem}{self.count}"
        self.lines.append(f"constexpr {type_name} {name}[] = {{")
        self.lines.extend(f"    {row}," for row in rows)
        self.lines.append("};")
        return f"{{{name}, {len(rows)}}}"

    def menu_items(self, items):
        rows = []
        for item in items:
            children = self.menu_items(item["items"]) if item["items"] else "{}"
            text = cxx_string(item["text"]) if item["text"] is not None else "nullptr"
            rows.append(f"{{{text}, {item['id']}, {cxx_bool(item['separator'])}, {children}}}")
        return self.array("table::MenuItem", "MenuItems", rows)

    def tables(self, s):
        sections = s.sections
        menus = [f"{{{m['id']}, {self.menu_items(m['popups'])}}}" for m in sections["menus"]]
        accels = []
        for a in sections["accelerators"]:
            rows = [f"{{0x{e['key']:02X}, {cxx_bool(e['ctrl'])}, {cxx_bool(e['shift'])}, {cxx_bool(e['alt'])}, "
                    f"{e['command']}}}" for e in a["entries"]]
            accels.append(f"{{{a['id']}, {self.array('table::Accelerator', 'Accelerators', rows)}}}")
        bars = []
        for t in sections["toolbars"]:
            items = self.array("uint16_t", "ToolBarItems", [str(i) for i in t["items"]])
            bars.append(f"{{{t['id']}, {t['width']}, {t['height']}, {items}}}")
        bitmaps = [f"{{{b['id']}, {cxx_string(b['path'])}}}" for b in sections["bitmaps"]]
        icons = [f"{{{i['id']}, {cxx_string(i['path'])}}}" for i in sections["icons"]]
        strings = [f"{{{e['id']}, {cxx_string(e['text'])}}}" for e in sections["strings"]]
        dialogs = [self.dialog(d) for d in sections["dialogs"]]
        versions = [self.version(v) for v in sections["versions"]]
        fields = [
            self.array("table::Menu", "Menus", menus),
            self.array("table::AcceleratorTable", "AcceleratorTables", accels),
            self.array("table::ToolBar", "ToolBars", bars),
            self.array("table::Image", "Bitmaps", bitmaps),
            self.array("table::Image", "Icons", icons),
            self.array("table::String", "Strings", strings),
            self.array("table::Dialog", "Dialogs", dialogs),
            self.array("table::Version", "Versions", versions),
        ]
        return fields

    def dialog(self, d):
        rows = [f"{{{cxx_string(c['class'])}, {c['id']}, {cxx_string(c['text'])}, {c['icon']}, "
                f"{c['x']}, {c['y']}, {c['cx']}, {c['cy']}, 0x{c['style']:08X}}}" for c in d["items"]]
        items = self.array("table::DialogItem", "DialogItems", rows)
        return (f"{{{d['id']}, 0x{d['language']:04X}, {cxx_string(d['caption'])}, "
                f"{d['x']}, {d['y']}, {d['cx']}, {d['cy']}, 0x{d['style']:08X}, {d['pointSize']}, "
                f"{cxx_string(d['faceName'])}, {items}}}")

    def version(self, v):
        rows = [f"{{{cxx_string(k)}, {cxx_string(val)}}}" for k, val in v["strings"]]
        strings = self.array("table::VersionString", "VersionStrings", rows)
        numbers = ", ".join(f"0x{v[k]:X}" for k in ("flagsMask", "flags", "os", "type", "subtype"))
        fv = ", ".join(map(str, v["fileVersion"]))
        pv = ", ".join(map(str, v["productVersion"]))
        return f"{{{v['id']}, {{{fv}}}, {{{pv}}}, {numbers}, {strings}}}"


def cxx_source(script, source_name, name):
    w = Writer()
    fields = w.tables(script)
    head = [
        f"// Generated by compile_resources.py from {source_name}: edit the script, not this file.",
        '#include "res/ResourceTables.h"',
        "",
        "namespace res {",
        "namespace {",
        "",
    ]
    tail = [
        "",
        "}  // namespace",
        "",
        f"extern const Tables {name};",
        f"const Tables {name} = {{",
        *(f"    {f}," for f in fields),
        "};",
        "",
        "}  // namespace res",
        "",
    ]
    return "\n".join(head + w.lines + tail)


# ---------------------------------------------------------------- the run

def read_qrc(path):
    try:
        tree = ElementTree.parse(path)
    except OSError as e:
        raise Fault(f"{path}: cannot read: {e.strerror}")
    except ElementTree.ParseError as e:
        raise Fault(f"{path}: not valid XML: {e}")
    return {f.text.strip() for f in tree.iter("file") if f.text}


def no_duplicate_keys(pairs):
    result = {}
    for key, value in pairs:
        if key in result:
            raise Fault(f"the member {key!r} is given twice in one object")
        result[key] = value
    return result


def load_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        raise Fault(f"{path}: cannot read: {e.strerror}")
    except UnicodeDecodeError as e:
        raise Fault(f"{path}: not UTF-8 (byte {e.start})")
    try:
        return json.loads(text, object_pairs_hook=no_duplicate_keys)
    except json.JSONDecodeError as e:
        raise Fault(f"{path}:{e.lineno}:{e.colno}: not valid JSON: {e.msg}")
    except Fault as e:
        raise Fault(f"{path}: {e}")


def write_atomically(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".compile_resources.")
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    parser = argparse.ArgumentParser(description="Compiles the resource script into C++ tables.")
    parser.add_argument("script")
    parser.add_argument("--header", action="append", default=[], required=True,
                        help="a header whose #defines name ids (more than one may be given)")
    parser.add_argument("--qrc", required=True, help="the Qt resource file that embeds the images")
    parser.add_argument("--output", required=True)
    parser.add_argument("--name", default="kCompiledTables", help="the name of the tables in namespace res")
    parser.add_argument("--project-version",
                        help="a.b.c.d: the version that every version resource must name, the build's own")
    args = parser.parse_args(argv)
    if not IDENTIFIER.match(args.name):
        parser.error(f"--name: {args.name!r} is not a C++ name")
    if args.project_version is not None and not re.fullmatch(r"\d+(\.\d+){3}", args.project_version):
        parser.error(f"--project-version: {args.project_version!r} is not four numbers a.b.c.d")

    try:
        symbols = read_symbols(args.header)
        qrc_files = read_qrc(args.qrc)
        root = load_json(args.script)
        script = Script(Reader(symbols), os.path.dirname(os.path.abspath(args.script)), qrc_files)
        try:
            script.read(root)
            if args.project_version is not None:
                script.check_version(args.project_version)
        except Fault as e:
            raise Fault(f"{args.script}: {e}")
        write_atomically(args.output, cxx_source(script, os.path.basename(args.script), args.name))
    except Fault as e:
        if os.path.exists(args.output):
            os.unlink(args.output)
        print(e, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
