"""Two real mirabook processes and the local cloud, driven as a person would:
console commands on standard input, the cloud's mails read from its output,
the stores compared with sqlite3."""

import os
import re
import signal
import subprocess
import threading
import time
import urllib.request

KOREAN_DEVICE = '{"locale": "ko_KR", "preferredLanguages": ["ko"], "timeZone": "Asia/Seoul"}'
# The same on a 320 by 568 point screen, where a start plays no launch
# animation.
SMALL_KOREAN_DEVICE = KOREAN_DEVICE[:-1] + ', "screenWidth": 320, "screenHeight": 568}'


# In a run's lines: wait until the screen holds still before the next.
STILL = "(still)"
# The pause between two looks of a wait on the screen.
POLL = "wait 0.03"


class Failure(Exception):
    pass


class Output:
    """What a process prints, kept as it comes and copied to a log: a wait
    for a text wakes when it is in, instead of looking at the log."""

    def __init__(self, process, log):
        self.process, self.log = process, log
        self.printed = bytearray()
        self.ended = False
        self.arrived = threading.Condition()
        self.reader = threading.Thread(target=self._pump, daemon=True)
        self.reader.start()

    def _pump(self):
        pipe = self.process.stdout
        while True:
            chunk = os.read(pipe.fileno(), 1 << 16)
            if chunk:
                self.log.write(chunk)
                self.log.flush()
            with self.arrived:
                if chunk:
                    self.printed += chunk
                else:
                    self.ended = True
                self.arrived.notify_all()
            if not chunk:
                return

    def text(self):
        with self.arrived:
            return self.printed.decode(errors="replace")

    def close(self):
        """After the process's end: the rest of its output, then the log closed."""
        self.reader.join(timeout=10)
        self.process.stdout.close()
        self.log.close()


class LocalCloud:
    def __init__(self, program, folder, port=0):
        self.program, self.folder = program, folder
        self.log = os.path.join(folder + ".out")
        self.start(port)

    def start(self, port):
        self.process = subprocess.Popen([self.program, "--dir", self.folder, "--port", str(port)],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.out = Output(self.process, open(self.log, "ab"))
        self.base = self._address()
        self.port = int(self.base.rstrip("/").rsplit(":", 1)[1])

    def _address(self):
        """The address this run printed first."""
        found = self._wait_for(lambda text: re.search(r"^http://127\.0\.0\.1:\S*", text, re.M), "address")
        return found.group(0)

    def _wait_for(self, find, what, timeout=10):
        """What `find` finds in this run's output, once it is there."""
        deadline = time.time() + timeout
        with self.out.arrived:
            while True:
                found = find(self.out.printed.decode(errors="replace"))
                if found:
                    return found
                left = deadline - time.time()
                if self.out.ended or left <= 0:
                    break
                self.out.arrived.wait(left)
        raise Failure("local-cloud printed no %s: %s" % (what, self.out.text()[-500:]))

    def verification_link(self, email):
        """The link of this run's last verification mail to `email`."""
        prefix = "verification mail to " + email + ":"
        links = lambda text: [l.split("open ", 1)[1] for l in text.splitlines() if l.startswith(prefix)]
        return self._wait_for(lambda text: (links(text) or [None])[-1], "verification mail to " + email)

    def open(self, address):
        with urllib.request.urlopen(address, timeout=10) as reply:
            return reply.read().decode()

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=10)
        self.out.close()

    def restart(self):
        self.stop()
        self.start(self.port)

    def environment(self):
        base = self.base.rstrip("/")
        return {"MIRABOOK_CLOUD_API_BASE": base, "MIRABOOK_CLOUD_NOTICE_BASE": base + "/notice",
                "MIRABOOK_CLOUD_DEVICE_LOG": base, "MIRABOOK_CLOUD_STORAGE_HOSTS": "127.0.0.1"}


class Home:
    """One data home and the mirabook running on it."""

    def __init__(self, program, folder, cloud, name, device=KOREAN_DEVICE):
        self.program, self.folder, self.cloud, self.name = program, folder, cloud, name
        self.process = None
        self.marks = 0
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "device.json"), "w") as f:
            f.write(device)
        # The maker's remote switch that offers the log-in box on the settings tab.
        with open(os.path.join(folder, "remote-config.json"), "w") as f:
            f.write('{"SHOW_CONFIG_LOGIN_BOX": true}')

    @property
    def store(self):
        """The signed-in user's book."""
        cloud = os.path.join(self.folder, "app", "Library", "Application Support", "ztCloud")
        users = sorted(os.listdir(cloud)) if os.path.isdir(cloud) else []
        if len(users) != 1:
            raise Failure("%s: not one signed-in book: %s" % (self.name, users))
        return os.path.join(cloud, users[0], "quenta.sqlite")

    def start(self):
        env = dict(os.environ)
        env.update(self.cloud.environment())
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.log = os.path.join(self.folder + ".console")
        self.process = subprocess.Popen([self.program, "--home", self.folder, "--script", "-"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        env=env)
        # What this run printed, as it comes.
        self.out = Output(self.process, open(self.log, "ab"))

    def _ended(self):
        """After the program's exit: the rest of its output."""
        self.out.close()
        self.process = None

    def output(self):
        """What this run of mirabook printed so far."""
        return self.out.text()

    def send(self, *lines):
        for line in lines:
            self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def run(self, *lines, timeout=30, check=True):
        """Runs the commands one by one and waits until each is through; with
        check, a command that failed is a Failure. A tap or press that finds
        nothing to take it (a screen still moving in) is tried again for a
        few seconds, as a person taps again. A line holding several commands
        (keypad keys, which must follow one another quickly) is sent whole;
        STILL waits until the screen holds still. The output they printed."""
        printed = ""
        for line in lines:
            if line == STILL:
                self.settle()
                continue
            deadline = time.time() + 5
            while True:
                done, error = self._one(line, timeout)
                single = "\n" not in line
                if not error or not single or not line.startswith(("tap ", "press ")) or time.time() > deadline:
                    break
                time.sleep(0.2)
            if error and check:
                raise Failure("%s: %s\n%s" % (self.name, error, self.screen_before(done)))
            printed += done
        return printed

    def _one(self, line, timeout):
        self.marks += 1
        mark = "wait 0.00%d" % (1000 + self.marks)
        heading = ("== " + mark).encode()
        out = self.out
        with out.arrived:
            start = len(out.printed)
        self.send(line, mark)
        deadline = time.time() + timeout
        with out.arrived:
            while True:
                at = out.printed.find(heading, start)
                if at >= 0:
                    done = out.printed[start:at].decode(errors="replace")
                    errors = re.findall(r"^line \d+: .*$", done, re.M)
                    return done, errors[0] if errors else None
                if out.ended or self.process.poll() is not None:
                    break
                left = deadline - time.time()
                if left <= 0:
                    raise Failure("%s: no answer to %s in %ss" % (self.name, line, timeout))
                out.arrived.wait(left)
        self.process.wait(timeout=10)
        raise Failure("%s: mirabook ended (%s)\n%s" % (self.name, self.process.returncode, self.output()[-3000:]))

    @staticmethod
    def screen_before(text):
        at = text.rfind("\n== ")
        return text[at:] if at >= 0 else text[-3000:]

    def look(self, line="show"):
        """Runs a command that shows the screen (show, or a wait) and returns
        the screen it printed, without its heading."""
        done = self.run(line)
        heading = "== " + line + "\n"
        at = done.rfind(heading)
        return done[at + len(heading):] if at >= 0 else done

    def screen(self):
        return self.look()

    def shows(self, what):
        return what in self.screen()

    def wait_until(self, ready, what, timeout=30):
        """Looks at the screen until `ready(screen)` holds: each look after
        the first is the screen a short wait printed, so the wait ends soon
        after what it waits for."""
        deadline = time.time() + timeout
        screen = self.screen()
        while not ready(screen):
            if time.time() > deadline:
                raise Failure("%s: %s never showed\n%s" % (self.name, what, screen))
            screen = self.look(POLL)

    def wait_for(self, what, timeout=30):
        self.wait_until(lambda screen: what in screen, "'%s'" % what, timeout)

    def settle(self, timeout=10):
        """Waits until the screen holds still (two looks 50 ms apart agree):
        what the last command started has come in and stopped moving."""
        deadline = time.time() + timeout
        last = self.screen()
        while time.time() < deadline:
            now = self.look("wait 0.05")
            if now == last:
                return
            last = now
        raise Failure("%s: the screen never held still\n%s" % (self.name, last))

    def wait_while(self, what, timeout=10):
        deadline = time.time() + timeout
        screen = self.screen()
        while what in screen and time.time() < deadline:
            screen = self.look(POLL)

    def leave(self):
        """Asks the program to quit, without waiting for it to end."""
        self.send("quit")
        self.process.stdin.close()

    def quit(self):
        """Quits the program; a Failure unless it ends with 0."""
        if not self.process.stdin.closed:
            self.leave()
        code = self.process.wait(timeout=30)
        self._ended()
        if code != 0:
            raise Failure("%s: mirabook quit with %s\n%s" % (self.name, code, self.output()[-3000:]))

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=10)
        self._ended()
