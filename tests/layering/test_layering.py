#!/usr/bin/env python3
"""The layering check on small trees: what each folder may and may not include."""

import tempfile
import unittest
from pathlib import Path

import layering

# A tree with one header of each kind.
HEADERS = [
    'src/skyglasslogging_p.h',
    'src/camera/qnativecamera.h',
    'src/camera/cameradevice_p.h',
    'src/sensors/compassinfo.h',
    'src/sensors/deviceposition_p.h',
    'src/pins/skyglasscameramodel.h',
    'src/overlay/skyglasscamera.h',
    'src/overlay/pinlayout_p.h',
    'simulator/device/simulateddevice.h',
    'simulator/device/panoramarenderer.h',
    'simulator/camera/simulatedcameras.h',
    'examples/viewer/viewer.h',
    'qml/skyglassplugin.h',
]


class LayeringTest(unittest.TestCase):
    def problems(self, file, include, more_headers=()):
        """What the check says of `file` holding the one line `include`."""
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for header in (*HEADERS, *more_headers):
                (root / header).parent.mkdir(parents=True, exist_ok=True)
                (root / header).write_text('#pragma once\n')
            (root / file).parent.mkdir(parents=True, exist_ok=True)
            (root / file).write_text('// a comment\n' + include + '\n')
            return layering.check(root)[1]

    def test_allowed(self):
        allowed = [
            ('src/camera/qnativecamera.cpp', '#include "cameradevice_p.h"'),
            ('src/camera/qnativecamera.cpp', '#include "skyglasslogging_p.h"'),
            ('src/camera/qnativecamera.cpp', '#include <QCamera>'),
            ('src/pins/skyglasscameraitem.cpp', '#include "skyglass_export.h"'),
            ('src/overlay/pinpainter.cpp', '#include "skyglasscameramodel.h"'),
            ('src/overlay/skyglasscamera.cpp', '#include "deviceposition_p.h"'),
            ('src/overlay/skyglasscamera.cpp', '#include <qnativecamera.h>'),
            ('src/skyglasslogging.cpp', '#include "skyglasslogging_p.h"'),
            ('simulator/camera/simulatedviewfinder.cpp', '#include <simulateddevice.h>'),
            ('simulator/camera/simulatedviewfinder.cpp', '#include "simulatedcameras.h"'),
            ('simulator/device/simulateddevice.cpp', '#include "panoramarenderer.h"'),
            ('examples/viewer/main.cpp', '#include <skyglasscamera.h>'),
            ('examples/viewer/main.cpp', '#include <simulateddevice.h>'),
            ('examples/viewer/main.cpp', '#include "viewer.h"'),
            ('qml/skyglassplugin.cpp', '#include <skyglasscameramodel.h>'),
            ('bench/benchoverlay.cpp', '#include <skyglasscamera.h>'),
            ('tests/overlay/tst_pinlayout.cpp', '#include <pinlayout_p.h>'),
        ]
        for file, include in allowed:
            with self.subTest(file=file, include=include):
                self.assertEqual(self.problems(file, include), [])

    def test_refused(self):
        refused = [
            ('src/camera/qnativecamera.cpp', '#include "skyglasscamera.h"',
             'includes src/overlay/skyglasscamera.h: camera builds on nothing of ours'),
            ('src/sensors/compassinfo.cpp', '#include <qnativecamera.h>',
             'includes src/camera/qnativecamera.h: sensors builds on nothing of ours'),
            ('src/pins/skyglasscameramodel.cpp', '#include "compassinfo.h"',
             'includes src/sensors/compassinfo.h: pins builds on nothing of ours'),
            ('src/pins/skyglasscameramodel.cpp', '#include "../overlay/pinlayout_p.h"',
             'includes src/overlay/pinlayout_p.h: pins builds on nothing of ours'),
            ('src/overlay/pinpainter.cpp', '#include "simulateddevice.h"',
             'includes simulator/device/simulateddevice.h: overlay builds on camera, sensors, pins'),
            ('src/skyglasslogging.cpp', '#include "qnativecamera.h"',
             'includes src/camera/qnativecamera.h: the top of src/ builds on no subsystem folder'),
            ('simulator/camera/simulatedviewfinder.cpp', '#include "cameradevice_p.h"',
             'includes src/camera/cameradevice_p.h: simulator uses public headers only'),
            ('examples/viewer/main.cpp', '#include <pinlayout_p.h>',
             'includes src/overlay/pinlayout_p.h: examples/viewer uses public headers only'),
            ('examples/viewer/main.cpp', '#include "skyglasslogging_p.h"',
             'includes src/skyglasslogging_p.h: examples/viewer uses public headers only'),
            ('examples/viewer/main.cpp', '#include "panoramarenderer.h"',
             'includes simulator/device/panoramarenderer.h: examples/viewer uses public headers only'),
            ('qml/skyglassplugin.cpp', '#include "viewer.h"',
             'includes examples/viewer/viewer.h: qml uses public headers only'),
            ('bench/benchoverlay.cpp', '#  include "deviceposition_p.h"',
             'includes src/sensors/deviceposition_p.h: bench uses public headers only'),
            # C sources (the simulated camera's GStreamer element) are read too.
            ('simulator/gstreamer/skyglasssrc.c', '#include "cameradevice_p.h"',
             'includes src/camera/cameradevice_p.h: simulator uses public headers only'),
            ('src/camera/v4l2.c', '#include "skyglasscamera.h"',
             'includes src/overlay/skyglasscamera.h: camera builds on nothing of ours'),
        ]
        for file, include, reason in refused:
            with self.subTest(file=file, include=include):
                self.assertEqual(self.problems(file, include), ['{}:2: {}'.format(file, reason)])

    def test_a_library_folder_without_a_rule_is_refused(self):
        self.assertEqual(self.problems('src/maps/tiles.cpp', '#include "qnativecamera.h"'),
                         ['src/maps: a library folder without a rule in layering.py'])

    def test_a_name_two_headers_share_is_refused(self):
        self.assertEqual(self.problems('bench/main.cpp', '#include <viewer.h>', ['src/pins/viewer.h']),
                         ['bench/main.cpp:2: viewer.h may be any of examples/viewer/viewer.h, src/pins/viewer.h'])

    def test_a_path_tells_two_headers_apart(self):
        self.assertEqual(self.problems('bench/main.cpp', '#include <pins/viewer.h>', ['src/pins/viewer.h']), [])


if __name__ == '__main__':
    unittest.main()
