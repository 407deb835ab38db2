#!/usr/bin/env python3
"""scripts/skyglass against stand-ins for the tools it calls: the jobs it asks
for and the hint it ends with. A copy of the script runs in a scratch tree,
which it takes for the project's."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(sys.argv.pop(1)) if len(sys.argv) > 1 else Path(__file__).parents[2] / 'scripts' / 'skyglass'

# Each stand-in writes its name and arguments, one line per call.
STAND_IN = '#!/bin/sh\necho "$(basename "$0") $*" >> "$SKYGLASS_TEST_CALLS"\n'
STAND_INS = {
    'cmake': STAND_IN,
    'ctest': STAND_IN,
    'nproc': '#!/bin/sh\necho 7\n',
    'dpkg-query': STAND_IN + "echo 'install ok installed'\n",
    'dpkg-buildpackage': STAND_IN,
    'lintian': STAND_IN,
}


class SkyglassScriptTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = Path(self.scratch.name)
        (self.root / 'scripts').mkdir()
        shutil.copy(SCRIPT, self.root / 'scripts' / 'skyglass')
        bin_dir = self.root / 'stand-ins'
        bin_dir.mkdir()
        for name, text in STAND_INS.items():
            (bin_dir / name).write_text(text)
            (bin_dir / name).chmod(0o755)
        self.calls = self.root / 'calls'
        self.environment = {
            'PATH': f'{bin_dir}:/usr/bin:/bin',
            'HOME': str(self.root),
            'SKYGLASS_TEST_CALLS': str(self.calls),
        }

    def tearDown(self):
        self.scratch.cleanup()

    def run_script(self, *arguments, **environment):
        return subprocess.run([str(self.root / 'scripts' / 'skyglass'), *arguments],
                              env={**self.environment, **environment}, capture_output=True, text=True)

    def parallel_levels(self):
        """The --parallel of every build and test run, in order."""
        levels = []
        for call in self.calls.read_text().splitlines():
            words = call.split()
            if '--parallel' in words:
                levels.append(words[words.index('--parallel') + 1])
        return levels

    def test_jobs(self):
        cases = [
            ('the number of cores by default', [], {}, '7'),
            ('the level the user set', [], {'CMAKE_BUILD_PARALLEL_LEVEL': '5'}, '5'),
            ('-j before the job', ['-j', '2'], {'CMAKE_BUILD_PARALLEL_LEVEL': '5'}, '2'),
            ('-jN after the job', ['test', '-j3'], {}, '3'),
            ('--jobs=N', ['--jobs=4'], {}, '4'),
        ]
        for name, arguments, environment, expected in cases:
            with self.subTest(name):
                self.calls.write_text('')
                if 'test' not in arguments:
                    arguments = [*arguments, 'test']
                result = self.run_script(*arguments, **environment)
                self.assertEqual(result.returncode, 0, result.stderr)
                levels = self.parallel_levels()
                # Three builds and three test runs.
                self.assertEqual(levels, [expected] * 6)

    def test_bad_job_counts_are_refused(self):
        for arguments, environment in [(['-j', '0'], {}), (['-j', 'many'], {}), (['-j'], {}),
                                       ([], {'CMAKE_BUILD_PARALLEL_LEVEL': 'x'})]:
            with self.subTest(arguments=arguments, environment=environment):
                self.calls.write_text('')
                result = self.run_script(*arguments, 'test', **environment)
                self.assertEqual(result.returncode, 2)
                self.assertIn('usage:', result.stderr)
                self.assertEqual(self.calls.read_text(), '')

    def test_closing_hint_on_each_qt(self):
        for qt, folder, variable, runner, name, package in [
                ('5', 'build', 'QML2_IMPORT_PATH', 'qmlscene', 'skyglass', 'Skyglass'),
                ('6', 'build-qt6', 'QML_IMPORT_PATH', '/usr/lib/qt6/bin/qml', 'skyglass6', 'Skyglass6')]:
            with self.subTest(qt=qt):
                self.calls.write_text('')
                build = self.root / folder
                (build / 'install' / 'bin').mkdir(parents=True)
                (build / 'CMakeCache.txt').write_text(f'SKYGLASS_INSTALL_QMLDIR:STRING=lib/qt{qt}/qml\n')
                viewer = build / 'install' / 'bin' / f'{name}-viewer'
                viewer.write_text('#!/bin/sh\n')
                viewer.chmod(0o755)
                result = self.run_script('run', '--qt', qt)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f'# with {variable}={build}/install/lib/qt{qt}/qml\n', result.stdout)
                self.assertIn(f'runs with {runner} main.qml', result.stdout)
                # Each major has names of its own.
                self.assertIn(f'find_package({package})', result.stdout)
                self.assertIn(f'{build}/install/bin/{name}-viewer --help', result.stdout)
                # The runner's package is among those the script sees to.
                self.assertIn('dpkg-query -W -f=${Status} qml-qt6', self.calls.read_text().splitlines())


if __name__ == '__main__':
    unittest.main()
