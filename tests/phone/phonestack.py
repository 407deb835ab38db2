#!/usr/bin/python3
"""The services of a Linux phone on a private bus: iio-sensor-proxy (compass
and accelerometer) and GeoClue2 (position), mocked with python3-dbusmock, for
Qt's own iio-sensor-proxy and geoclue2 plugins to talk to.

    phonestack.py up STACK                  start the bus and both services
    phonestack.py heading STACK DEGREES     the compass turns
    phonestack.py orientation STACK normal|bottom-up|left-up|right-up|undefined
                                            the accelerometer finds the
                                            device's edge that points up
    phonestack.py position STACK LAT LON [ACCURACY]
                                            the service reports a new location
    phonestack.py stop-client STACK         the service stops the client and
                                            refuses to start it again
    phonestack.py kill STACK compass|position
                                            a service leaves the bus (compass:
                                            iio-sensor-proxy, both its sensors)
    phonestack.py reset STACK               both services running, heading 0,
                                            orientation undefined, no
                                            location, the client startable
    phonestack.py down STACK                end everything STACK started

STACK is a folder for the stack's state (process ids, logs, the bus address).
The bus listens on a socket in a temporary folder of its own; a program joins
it with DBUS_SYSTEM_BUS_ADDRESS set to the contents of STACK/address. Where
dbus-daemon cannot start, `up` writes the reason to STACK/unavailable and
succeeds, so that the tests can skip with that reason.
"""

import inspect
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus

SESSION_CONFIG = '/usr/share/dbus-1/session.conf'
MOCK = 'org.freedesktop.DBus.Mock'

SENSOR_PROXY = 'net.hadess.SensorProxy'
SENSOR_PROXY_PATH = '/net/hadess/SensorProxy'
# iio-sensor-proxy tells the accelerometer's reading only as the edge of the
# device that points up; "undefined" while it lies flat or is not claimed.
ORIENTATIONS = ('undefined', 'normal', 'bottom-up', 'left-up', 'right-up')
COMPASS_PATH = '/net/hadess/SensorProxy/Compass'
COMPASS = 'net.hadess.SensorProxy.Compass'

GEOCLUE = 'org.freedesktop.GeoClue2'
MANAGER_PATH = '/org/freedesktop/GeoClue2/Manager'
MANAGER = 'org.freedesktop.GeoClue2.Manager'
CLIENT_PATH = '/org/freedesktop/GeoClue2/Client/1'
CLIENT = 'org.freedesktop.GeoClue2.Client'
LOCATION = 'org.freedesktop.GeoClue2.Location'
ACCURACY_EXACT = 8

# Code of the client's methods, run by the mock.
START_CLIENT = "self.UpdateProperties('%s', {'Active': dbus.Boolean(True)})" % CLIENT
STOP_CLIENT = "self.UpdateProperties('%s', {'Active': dbus.Boolean(False)})" % CLIENT
REFUSE_CLIENT = ("raise dbus.exceptions.DBusException('Geolocation disabled for this application', "
                 "name='org.freedesktop.DBus.Error.AccessDenied')")

STARTUP_SECONDS = 20


def fail(message):
    sys.exit('phonestack: ' + message)


def state_file(stack, name):
    return os.path.join(stack, name)


def read_state(stack, name):
    try:
        with open(state_file(stack, name), encoding='utf-8') as f:
            return f.read().strip()
    except FileNotFoundError:
        return None


def write_state(stack, name, text):
    with open(state_file(stack, name), 'w', encoding='utf-8') as f:
        f.write(text + '\n')


def wait_until(condition, what):
    deadline = time.monotonic() + STARTUP_SECONDS
    while not condition():
        if time.monotonic() > deadline:
            fail('timed out waiting for ' + what)
        time.sleep(0.02)


def spawn(stack, name, command):
    """Starts a process of the stack, marked as such in its environment."""
    environment = dict(os.environ, SKYGLASS_PHONE_STACK=stack)
    address = read_state(stack, 'address')
    if address:
        environment['DBUS_SYSTEM_BUS_ADDRESS'] = address
    with open(state_file(stack, name + '.log'), 'ab') as log:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                                   env=environment, start_new_session=True)
    write_state(stack, name + '.pid', str(process.pid))
    return process


def is_ours(stack, pid):
    """True while pid is a running process of this stack, not a later process
    that reuses its number."""
    try:
        with open('/proc/%d/environ' % pid, 'rb') as f:
            return ('SKYGLASS_PHONE_STACK=' + stack).encode() in f.read().split(b'\0')
    except OSError:
        return False


def end(stack, name):
    """Ends the process `up` started as name, by its process id."""
    pid = read_state(stack, name + '.pid')
    if pid is None:
        return
    pid = int(pid)
    for sig, seconds in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        if not is_ours(stack, pid):
            break
        os.kill(pid, sig)
        deadline = time.monotonic() + seconds
        while is_ours(stack, pid) and time.monotonic() < deadline:
            time.sleep(0.02)
    os.remove(state_file(stack, name + '.pid'))


def bus(stack):
    address = read_state(stack, 'address')
    if address is None:
        fail('no stack in ' + stack + ' (run: phonestack.py up ' + stack + ')')
    return dbus.bus.BusConnection(address)


def mock(connection, service, path):
    return dbus.Interface(connection.get_object(service, path), MOCK)


def start_bus(stack):
    """Starts dbus-daemon on a socket of its own; returns the reason it
    cannot, or None."""
    if shutil.which('dbus-daemon') is None:
        return 'dbus-daemon is not installed'
    if not os.path.exists(SESSION_CONFIG):
        return SESSION_CONFIG + ' is missing'
    folder = tempfile.mkdtemp(prefix='skyglass-phone-')
    socket = os.path.join(folder, 'system_bus_socket')
    write_state(stack, 'socket', socket)
    daemon = spawn(stack, 'bus', ['dbus-daemon', '--nofork', '--config-file=' + SESSION_CONFIG,
                                  '--address=unix:path=' + socket])
    deadline = time.monotonic() + STARTUP_SECONDS
    while not os.path.exists(socket):
        if daemon.poll() is not None or time.monotonic() > deadline:
            with open(state_file(stack, 'bus.log'), encoding='utf-8', errors='replace') as f:
                log = ' '.join(f.read().split())
            return 'dbus-daemon did not start: ' + (log or 'no socket appeared')
        time.sleep(0.02)
    write_state(stack, 'address', 'unix:path=' + socket)
    return None


def add_sensor_proxy(connection):
    proxy = mock(connection, SENSOR_PROXY, SENSOR_PROXY_PATH)
    proxy.AddProperties(SENSOR_PROXY, {'HasAccelerometer': dbus.Boolean(True),
                                       'AccelerometerOrientation': dbus.String(ORIENTATIONS[0])})
    proxy.AddMethods(SENSOR_PROXY, [('ClaimAccelerometer', '', '', ''), ('ReleaseAccelerometer', '', '', '')])
    proxy.AddObject(COMPASS_PATH, COMPASS,
                    {'HasCompass': dbus.Boolean(True), 'CompassHeading': dbus.Double(0)},
                    [('ClaimCompass', '', '', ''), ('ReleaseCompass', '', '', '')])


def add_geoclue(connection):
    manager = mock(connection, GEOCLUE, MANAGER_PATH)
    manager.AddProperties(MANAGER, {'InUse': dbus.Boolean(False),
                                    'AvailableAccuracyLevel': dbus.UInt32(ACCURACY_EXACT)})
    # One client per bus connection, as GeoClue hands out.
    client = "ret = dbus.ObjectPath('%s')" % CLIENT_PATH
    manager.AddMethods(MANAGER, [('GetClient', '', 'o', client), ('CreateClient', '', 'o', client),
                                 ('DeleteClient', 'o', '', ''), ('AddAgent', 's', '', '')])
    manager.AddObject(CLIENT_PATH, CLIENT,
                      {'Location': dbus.ObjectPath('/'), 'DistanceThreshold': dbus.UInt32(0),
                       'TimeThreshold': dbus.UInt32(0), 'DesktopId': dbus.String(''),
                       'RequestedAccuracyLevel': dbus.UInt32(0), 'Active': dbus.Boolean(False)},
                      [('Start', '', '', START_CLIENT), ('Stop', '', '', STOP_CLIENT)])


# name: (bus name, main object, its interface, what to add to the mock)
SERVICES = {
    'compass': (SENSOR_PROXY, SENSOR_PROXY_PATH, SENSOR_PROXY, add_sensor_proxy),
    'position': (GEOCLUE, MANAGER_PATH, MANAGER, add_geoclue),
}


def start_service(stack, which):
    name, path, interface, add = SERVICES[which]
    spawn(stack, which, [sys.executable, '-m', 'dbusmock', '--system', name, path, interface])
    connection = bus(stack)
    wait_until(lambda: connection.name_has_owner(name), name + ' on the bus')
    add(connection)


def up(stack):
    os.makedirs(stack, exist_ok=True)
    down(stack)
    reason = start_bus(stack)
    if reason:
        write_state(stack, 'unavailable', reason)
        print('phonestack: no private bus, the phone-stack tests will skip: ' + reason)
        return
    for which in SERVICES:
        start_service(stack, which)
    print('DBUS_SYSTEM_BUS_ADDRESS=' + read_state(stack, 'address'))


def down(stack):
    for which in list(SERVICES) + ['bus']:
        end(stack, which)
    socket = read_state(stack, 'socket')
    if socket:
        shutil.rmtree(os.path.dirname(socket), ignore_errors=True)
    for name in ('socket', 'address', 'unavailable'):
        if os.path.exists(state_file(stack, name)):
            os.remove(state_file(stack, name))


def heading(stack, degrees):
    compass = mock(bus(stack), SENSOR_PROXY, COMPASS_PATH)
    compass.UpdateProperties(COMPASS, {'CompassHeading': dbus.Double(float(degrees))})


def orientation(stack, edge):
    if edge not in ORIENTATIONS:
        fail('orientation is one of ' + ', '.join(ORIENTATIONS) + ', not ' + edge)
    proxy = mock(bus(stack), SENSOR_PROXY, SENSOR_PROXY_PATH)
    proxy.UpdateProperties(SENSOR_PROXY, {'AccelerometerOrientation': dbus.String(edge)})


def position(stack, latitude, longitude, accuracy='5'):
    connection = bus(stack)
    properties = dbus.Interface(connection.get_object(GEOCLUE, CLIENT_PATH), dbus.PROPERTIES_IFACE)
    old = properties.Get(CLIENT, 'Location')
    # A new object for every location, as GeoClue does.
    number = int(old.rsplit('/', 1)[1]) + 1 if old != '/' else 1
    new = dbus.ObjectPath('/org/freedesktop/GeoClue2/Location/%d' % number)
    now = time.time()
    # Altitude, speed and heading unknown, in GeoClue's way.
    mock(connection, GEOCLUE, MANAGER_PATH).AddObject(new, LOCATION, {
        'Latitude': dbus.Double(float(latitude)), 'Longitude': dbus.Double(float(longitude)),
        'Accuracy': dbus.Double(float(accuracy)), 'Altitude': dbus.Double(-sys.float_info.max),
        'Speed': dbus.Double(-1), 'Heading': dbus.Double(-1), 'Description': dbus.String(''),
        'Timestamp': dbus.Struct((dbus.UInt64(int(now)), dbus.UInt64(int(now % 1 * 1e6))), signature='tt'),
    }, [])
    # Set, not the mock's UpdateProperties, which cannot wrap an object path.
    properties.Set(CLIENT, 'Location', new)
    if properties.Get(CLIENT, 'Active'):
        mock(connection, GEOCLUE, CLIENT_PATH).EmitSignal(CLIENT, 'LocationUpdated', 'oo', [old, new])


def stop_client(stack):
    client = mock(bus(stack), GEOCLUE, CLIENT_PATH)
    client.AddMethod(CLIENT, 'Start', '', '', REFUSE_CLIENT)
    client.UpdateProperties(CLIENT, {'Active': False})


def kill(stack, which):
    if which not in SERVICES:
        fail('kill compass or position, not ' + which)
    connection = bus(stack)
    end(stack, which)
    wait_until(lambda: not connection.name_has_owner(SERVICES[which][0]), which + ' leaving the bus')


def reset(stack):
    connection = bus(stack)
    for which, (name, path, _, add) in SERVICES.items():
        if connection.name_has_owner(name):
            mock(connection, name, path).Reset()
            add(connection)
        else:
            start_service(stack, which)
    # Reset says nothing; sensors that are already claimed must hear it.
    heading(stack, 0)
    orientation(stack, ORIENTATIONS[0])


VERBS = {'up': up, 'down': down, 'heading': heading, 'orientation': orientation, 'position': position,
         'stop-client': stop_client, 'kill': kill, 'reset': reset}


def main(arguments):
    if len(arguments) < 2 or arguments[0] not in VERBS:
        sys.exit(__doc__)
    verb, stack = VERBS[arguments[0]], os.path.abspath(arguments[1])
    try:
        inspect.signature(verb).bind(stack, *arguments[2:])
    except TypeError as error:
        fail('%s: %s' % (arguments[0], error))
    verb(stack, *arguments[2:])


if __name__ == '__main__':
    main(sys.argv[1:])
