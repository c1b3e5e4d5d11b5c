#!/usr/bin/env python3
"""scripts/check-includes on this tree, and on copies of it with one planted fault each.

usage: check_includes_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE_DIR = None
CHECKED_FOLDERS = ('src', 'services', 'tools')
TABLE = os.path.join('cmake', 'library-graph.txt')


def run_check(root):
    script = os.path.join(SOURCE_DIR, 'scripts', 'check-includes')
    return subprocess.run([sys.executable, script, '--root', root], capture_output=True, text=True, timeout=60)


def copy_sources(destination):
    """The checked folders and the table, without pictures and other data the check never reads."""
    def ignore(folder, names):
        return [n for n in names
                if not os.path.isdir(os.path.join(folder, n)) and not n.endswith(('.h', '.hpp', '.c', '.cc', '.cpp'))]
    for folder in CHECKED_FOLDERS:
        shutil.copytree(os.path.join(SOURCE_DIR, folder), os.path.join(destination, folder), ignore=ignore)
    os.makedirs(os.path.join(destination, 'cmake'))
    shutil.copy(os.path.join(SOURCE_DIR, TABLE), os.path.join(destination, TABLE))


def prepend(path, text):
    with open(path, encoding='utf-8') as f:
        content = f.read()
    with open(path, 'w', encoding='utf-8') as f:
        f.write(text + content)


class CheckIncludesTest(unittest.TestCase):
    def test_this_tree_keeps_to_its_graph(self):
        result = run_check(SOURCE_DIR)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, '')

    def test_planted_faults_fail_with_the_file_and_line(self):
        # (file to change relative to the copy, line to put at its top, text the report must hold)
        cases = [
            # An upward include from the bottom library.
            ('src/json/JsonValue.h', '#include "communication/CommunicationRecords.h"\n',
             'src/json/JsonValue.h:1: includes "communication/CommunicationRecords.h" of src/communication, '
             'which src/json may not include'),
            # The same edge spelled relative to the including file.
            ('src/json/JsonWriter.cpp', '#include "../communication/CommunicationRecords.h"\n',
             'src/json/JsonWriter.cpp:1: includes "../communication/CommunicationRecords.h" of src/communication'),
            # A form calling into the pipe layer, which only the application object may do.
            ('src/mainwindow/ConfigurationForm.cpp', '#include "servicelink/VESKApi.h"\n',
             'which src/mainwindow may not include'),
            # The registry reader of the phone folder may use the platform; the number code may not.
            ('src/phone/NumberModule.cpp', '#include "platform/RegistryStore.h"\n',
             'src/phone/NumberModule.cpp:1: includes "platform/RegistryStore.h" of src/platform, '
             'which src/phone may not include'),
            # A service reaching into the tool.
            ('services/vendor-server/VendorServer.cpp', '  #  include "core/LoginForm.h"\n',
             'of src/core, which services/vendor-server may not include'),
        ]
        for changed, line, expected in cases:
            with self.subTest(changed=changed), tempfile.TemporaryDirectory() as root:
                copy_sources(root)
                self.assertEqual(run_check(root).returncode, 0, 'the unchanged copy must pass')
                prepend(os.path.join(root, changed), line)
                result = run_check(root)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn(expected, result.stderr)

    def test_a_folder_without_a_row_fails(self):
        with tempfile.TemporaryDirectory() as root:
            copy_sources(root)
            os.makedirs(os.path.join(root, 'src', 'telemetry'))
            with open(os.path.join(root, 'src', 'telemetry', 'Probe.cpp'), 'w', encoding='utf-8') as f:
                f.write('#include "json/JsonValue.h"\n')
            result = run_check(root)
            self.assertEqual(result.returncode, 1, result.stderr)
            self.assertIn('src/telemetry/Probe.cpp: belongs to no unit of the library graph', result.stderr)

    def test_a_broken_table_is_refused(self):
        # (row to add to the table, text the report must hold)
        cases = [
            ('src/json src/communication\n', 'unit src/json has a second row'),
            ('src/extra src/nowhere\n', 'src/extra may include src/nowhere, which has no row of its own'),
        ]
        for row, expected in cases:
            with self.subTest(row=row), tempfile.TemporaryDirectory() as root:
                copy_sources(root)
                with open(os.path.join(root, TABLE), 'a', encoding='utf-8') as f:
                    f.write(row)
                result = run_check(root)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(expected, result.stderr)

    def test_an_edge_both_ways_is_a_cycle(self):
        with tempfile.TemporaryDirectory() as root:
            copy_sources(root)
            table = os.path.join(root, TABLE)
            with open(table, encoding='utf-8') as f:
                rows = f.read().splitlines()
            rows = [row + ' src/communication' if row.strip() == 'src/json' else row for row in rows]
            with open(table, 'w', encoding='utf-8') as f:
                f.write('\n'.join(rows) + '\n')
            result = run_check(root)
            self.assertEqual(result.returncode, 2, result.stderr)
            self.assertIn('the allowed edges form a cycle: src/communication -> src/json -> src/communication',
                          result.stderr)


if __name__ == '__main__':
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        sys.exit(2)
    SOURCE_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
