#!/usr/bin/env python3
"""The resource compiler on a sound script and on broken ones.

    compile_resources_test.py PATH/TO/compile_resources.py

A broken script must end the run with status 1 and one line on standard
error that names the script, the place and the reason, and must leave no
output behind (not even the tables of an earlier good run).
"""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

COMPILER = None

HEADER = """\
#pragma once
#define IDR_MAINFRAME 128
#define ID_FILE_NEW 0xE100  // a comment after the value
#define IDC_STATIC (-1)
#define IDOK 1
#define NOT_A_NUMBER some_text
"""

QRC = """<!DOCTYPE RCC>
<RCC version="1.0"><qresource prefix="/res"><file>strip.bmp</file><file>icons/a.ico</file></qresource></RCC>
"""

SOUND = {
    "format": "dremo resource script 1",
    "menus": [{"id": "IDR_MAINFRAME", "popups": [{"text": "&File", "items": [{"text": "&New", "id": "ID_FILE_NEW"}]}]}],
    "accelerators": [{"id": "IDR_MAINFRAME", "entries": [{"key": "0x4E", "ctrl": True, "command": "ID_FILE_NEW"}]}],
    "toolbars": [{"id": "IDR_MAINFRAME", "width": 16, "height": 15, "items": ["ID_FILE_NEW", 0]}],
    "bitmaps": [{"id": "IDR_MAINFRAME", "file": "strip.bmp"}],
    "icons": [{"id": "IDR_MAINFRAME", "file": "icons/a.ico"}],
    "strings": {"language": "0x0409", "entries": [{"id": "ID_FILE_NEW", "text": "New"}]},
    "dialogs": [{
        "id": 100, "language": "0x0409", "caption": "About", "x": 0, "y": 0, "cx": 10, "cy": 10,
        "style": "0x80C800C0", "pointSize": 8, "faceName": "Verdana",
        "items": [{"class": "Static", "id": "IDC_STATIC", "icon": "IDR_MAINFRAME",
                   "x": 0, "y": 0, "cx": 1, "cy": 1, "style": "0x50000003"}],
    }],
    "versions": [{"id": 1, "fileVersion": [1, 0, 0, 1], "productVersion": [1, 0, 0, 1], "flagsMask": "0x3F",
                  "flags": 1, "os": 4, "type": 1, "subtype": 0, "strings": [{"key": "ProductName", "value": "x"}]}],
}


def edited(edit):
    script = copy.deepcopy(SOUND)
    edit(script)
    return json.dumps(script)


def set_in(path, value):
    """An edit that sets script[path...] = value."""
    def edit(script):
        node = script
        for key in path[:-1]:
            node = node[key]
        node[path[-1]] = value
    return edit


def delete_in(path):
    def edit(script):
        node = script
        for key in path[:-1]:
            node = node[key]
        del node[path[-1]]
    return edit


# (what is broken, the script's text, what the message says after "SCRIPT: ")
BROKEN = [
    ("not JSON", '{\n  "strings": ', ":2:14: not valid JSON"),
    ("not an object", "[1, 2]", "not a JSON object"),
    ("a member twice", '{"format": "dremo resource script 1", "menus": [], "menus": []}',
     "the member 'menus' is given twice in one object"),
    ("another format", edited(set_in(["format"], "dremo resource script 2")),
     "format: not 'dremo resource script 1'"),
    ("a typing error in a member", edited(set_in(["dialogs", 0, "captoin"], "About")),
     "dialogs[0].captoin: not a member of this object"),
    ("an unknown symbol", edited(set_in(["menus", 0, "popups", 0, "items", 0, "id"], "ID_FILE_NEWW")),
     "menus[0].popups[0].items[0].id: ID_FILE_NEWW is not defined in the resource headers"),
    ("a define that is not a number", edited(set_in(["toolbars", 0, "items", 1], "NOT_A_NUMBER")),
     "toolbars[0].items[1]: NOT_A_NUMBER is not defined in the resource headers"),
    ("a symbol where a number belongs", edited(set_in(["dialogs", 0, "x"], "IDOK")),
     "dialogs[0].x: 'IDOK' is not an integer"),
    ("a bad style", edited(set_in(["dialogs", 0, "style"], "0xZZ")), "dialogs[0].style: '0xZZ' is not an integer"),
    ("a fractional size", edited(set_in(["dialogs", 0, "cx"], 1.5)), "dialogs[0].cx: not an integer"),
    ("true for a number", edited(set_in(["dialogs", 0, "cy"], True)), "dialogs[0].cy: not an integer"),
    ("a leading zero is decimal", edited(set_in(["accelerators", 0, "entries", 0, "key"], "0256")),
     "accelerators[0].entries[0].key: 0256 is out of range (1 to 255)"),
    ("a coordinate out of range", edited(set_in(["dialogs", 0, "items", 0, "x"], 40000)),
     "dialogs[0].items[0].x: 40000 is out of range (-32768 to 32767)"),
    ("a menu item without id", edited(delete_in(["menus", 0, "popups", 0, "items", 0, "id"])),
     "menus[0].popups[0].items[0].id: missing"),
    ("an empty pop-up", edited(set_in(["menus", 0, "popups", 0, "items"], [])), "menus[0].popups[0].items: an empty pop-up"),
    ("a string id twice", edited(lambda s: s["strings"]["entries"].append({"id": 0xE100, "text": "b"})),
     "strings.entries[1].id: 57600 is used twice (first in strings.entries[0])"),
    ("a dialog id twice", edited(lambda s: s["dialogs"].append(copy.deepcopy(s["dialogs"][0]))),
     "dialogs[1].id: 100 is used twice (first in dialogs[0])"),
    ("a text of the wrong type", edited(set_in(["strings", "entries", 0, "text"], 5)), "strings.entries[0].text: not a text"),
    ("a file outside the folder", edited(set_in(["icons", 0, "file"], "../a.ico")),
     "icons[0].file: '../a.ico' is not a file name inside the resource folder"),
    ("a file that is not there", edited(set_in(["bitmaps", 0, "file"], "gone.bmp")), "bitmaps[0].file: gone.bmp does not exist"),
    ("a file the Qt resources leave out", edited(set_in(["bitmaps", 0, "file"], "unlisted.bmp")),
     "bitmaps[0].file: unlisted.bmp is not listed in the Qt resource file"),
    ("a short version", edited(set_in(["versions", 0, "fileVersion"], [1, 0, 1])), "versions[0].fileVersion: not four numbers"),
    ("an icon that is not there", edited(set_in(["dialogs", 0, "items", 0, "icon"], 9)),
     "dialogs[0].items[0].icon: icon 9 is not in the script"),
    ("a toolbar without its bitmap", edited(delete_in(["bitmaps"])), "toolbars[0]: no bitmap 128 holds its images"),
]


def version_strings(file_version, product_version):
    return set_in(["versions", 0, "strings"], [{"key": "FileVersion", "value": file_version},
                                                {"key": "ProductName", "value": "x"},
                                                {"key": "ProductVersion", "value": product_version}])


# Scripts checked against the project's version 1.0.0.1: (what, the script's
# text, what the message says after "SCRIPT: ", or None where it is accepted)
VERSIONS = [
    ("the same in all four fields", edited(version_strings("1, 0, 0, 1", "1, 0, 0, 1")), None),
    ("texts written with dots", edited(version_strings("1.0.0.1", " 1.0.0.1 ")), None),
    ("another file version", edited(set_in(["versions", 0, "fileVersion"], [1, 0, 0, 2])),
     "versions[0].fileVersion: 1, 0, 0, 2 is not the project's version 1.0.0.1"),
    ("another product version", edited(set_in(["versions", 0, "productVersion"], [2, 0, 0, 1])),
     "versions[0].productVersion: 2, 0, 0, 1 is not the project's version 1.0.0.1"),
    ("another FileVersion text", edited(version_strings("1, 0, 0, 2", "1, 0, 0, 1")),
     "versions[0].strings[0].value: '1, 0, 0, 2' (FileVersion) is not the project's version 1.0.0.1"),
    ("a ProductVersion text of three numbers", edited(version_strings("1, 0, 0, 1", "1, 0, 0")),
     "versions[0].strings[2].value: '1, 0, 0' (ProductVersion) is not the project's version 1.0.0.1"),
    ("a ProductVersion text that is no number", edited(version_strings("1, 0, 0, 1", "one")),
     "versions[0].strings[2].value: 'one' (ProductVersion) is not the project's version 1.0.0.1"),
]


class Run:
    """A folder with the headers, the Qt resource file, the images and a script."""

    def __init__(self, script_text, header=HEADER, options=()):
        self.options = list(options)
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.script = os.path.join(d, "Test.rc.json")
        self.output = os.path.join(d, "out", "Tables.cpp")
        os.makedirs(os.path.join(d, "icons"))
        os.makedirs(os.path.dirname(self.output))
        for name, text in (("ids.h", header), ("Test.qrc", QRC), ("Test.rc.json", script_text),
                           ("strip.bmp", "BM"), ("unlisted.bmp", "BM"), ("icons/a.ico", "")):
            with open(os.path.join(d, name), "w", encoding="utf-8") as f:
                f.write(text)

    def __call__(self):
        d = self.dir.name
        return subprocess.run(
            [sys.executable, COMPILER, self.script, "--header", os.path.join(d, "ids.h"),
             "--qrc", os.path.join(d, "Test.qrc"), "--output", self.output] + self.options,
            capture_output=True, text=True, timeout=30)


class CompileResourcesTest(unittest.TestCase):
    def folder(self, script_text, header=HEADER, options=()):
        run = Run(script_text, header, options)
        self.addCleanup(run.dir.cleanup)
        return run

    def test_sound_script_gives_tables_with_the_symbols_resolved(self):
        run = self.folder(json.dumps(SOUND))
        result = run()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        with open(run.output, encoding="utf-8") as f:
            tables = f.read()
        self.assertIn("const Tables kCompiledTables = {", tables)
        self.assertIn('{"&New", 57600, false, {}}', tables)
        self.assertIn('{"Static", -1, "", 128, 0, 0, 1, 1, 0x50000003}', tables)
        self.assertIn('{128, ":/res/icons/a.ico"}', tables)

    def test_broken_script_fails_with_its_place_and_reason_and_leaves_no_output(self):
        for what, text, message in BROKEN:
            with self.subTest(what):
                run = self.folder(text)
                with open(run.output, "w") as f:
                    f.write("// the tables of an earlier run\n")
                result = run()
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertTrue(result.stderr.startswith(run.script), result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertFalse(os.path.exists(run.output))

    def test_version_resources_must_name_the_project_version(self):
        for what, text, message in VERSIONS:
            with self.subTest(what):
                run = self.folder(text, options=["--project-version", "1.0.0.1"])
                result = run()
                if message is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertTrue(os.path.exists(run.output))
                else:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertIn(f"{run.script}: {message}", result.stderr)
                    self.assertFalse(os.path.exists(run.output))

    def test_a_project_version_that_is_not_four_numbers_is_a_usage_error(self):
        run = self.folder(json.dumps(SOUND), options=["--project-version", "1.0"])
        result = run()
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn("--project-version: '1.0' is not four numbers", result.stderr)

    def test_a_symbol_defined_twice_with_two_values_is_refused(self):
        run = self.folder(json.dumps(SOUND), header=HEADER + "#define IDOK 2\n")
        result = run()
        self.assertEqual(result.returncode, 1)
        self.assertIn("ids.h:7: IDOK is already defined as 1", result.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: compile_resources_test.py PATH/TO/compile_resources.py")
    COMPILER = sys.argv.pop(1)
    unittest.main()
