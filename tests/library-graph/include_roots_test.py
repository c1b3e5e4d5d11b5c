#!/usr/bin/env python3
"""Each library's sources, and whoever links it, see only the src/ folders of the libraries linked.

usage: include_roots_test.py BUILD_DIR

Every case takes the compile line of one real unit from BUILD_DIR/compile_commands.json and asks the
compiler whether a quoted include would be found with exactly that unit's include folders.
"""

import json
import os
import shlex
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = None
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# (a unit, named by the end of its path; the include; whether the unit may see it)
CASES = [
    ('src/platform/RegistryStore.cpp', 'platform/RegistryStore.h', True),
    # Linked privately: the library's own sources see it.
    ('src/platform/RegistryStore.cpp', 'json/JsonValue.h', True),
    ('src/platform/RegistryStore.cpp', 'communication/CommunicationRecords.h', False),
    ('src/json/JsonValue.cpp', 'platform/Platform.h', False),
    ('src/phone/CountryList.cpp', 'platform/Platform.h', False),
    ('src/wizard/ApplicationPresets.cpp', 'scripts/MacroLibrary.h', True),
    # A subfolder that is a library of its own is not part of its parent's folder.
    ('src/wizard/ApplicationPresets.cpp', 'scripts/wizard/KeystrokeText.h', False),
    ('src/wizard/ApplicationPresets.cpp', 'wizard/recognition/DatasourceFieldChecks.h', False),
    ('src/scripts/wizard/KeystrokeText.cpp', 'wizard/WizardStepFrame.h', True),
    # Tests see what they link and no more.
    ('tests/json/JsonDocumentTest.cpp', 'json/JsonWriter.h', True),
    ('tests/json/JsonDocumentTest.cpp', 'platform/Platform.h', False),
]

PROBE = '#if !__has_include("{0}")\n#error "{0}" is not visible\n#endif\n'


def compile_line(commands, unit):
    for entry in commands:
        if entry['file'].endswith('/' + unit):
            return entry
    raise AssertionError(f'no unit {unit} in compile_commands.json')


def preprocessor_arguments(command):
    """The compiler and the options that decide where includes are found."""
    words = shlex.split(command)
    if os.path.basename(words[0]) == 'ccache':
        words = words[1:]
    kept = [words[0]]
    take_next = False
    for word in words[1:]:
        if take_next:
            kept.append(word)
            take_next = False
        elif word in ('-I', '-isystem', '-iquote', '-D'):
            kept.append(word)
            take_next = True
        elif word.startswith(('-I', '-D', '-std=')):
            kept.append(word)
    return kept


class IncludeRootsTest(unittest.TestCase):
    def test_units_see_the_folders_of_what_they_link(self):
        with open(os.path.join(BUILD_DIR, 'compile_commands.json'), encoding='utf-8') as f:
            commands = json.load(f)
        with tempfile.TemporaryDirectory(prefix='corvanti-include-roots-') as scratch:
            for unit, include, visible in CASES:
                with self.subTest(unit=unit, include=include):
                    # A case about a header that does not exist would pass for the wrong reason.
                    self.assertTrue(os.path.isfile(os.path.join(SOURCE_DIR, 'src', include)), include)
                    entry = compile_line(commands, unit)
                    probe = os.path.join(scratch, 'probe.cpp')
                    with open(probe, 'w', encoding='utf-8') as f:
                        f.write(PROBE.format(include))
                    result = subprocess.run(preprocessor_arguments(entry['command']) + ['-E', '-o', os.devnull, probe],
                                            cwd=entry['directory'], capture_output=True, text=True, timeout=60)
                    self.assertEqual(result.returncode == 0, visible, result.stderr)


if __name__ == '__main__':
    BUILD_DIR = sys.argv.pop(1)
    unittest.main()
