#!/usr/bin/python3
"""Plays the browser build in headless Chromium, as a thumb would, through the DevTools protocol.

Serves build-web/ on 127.0.0.1, opens the game scene as a portrait phone screen with touch, waits
for the first frame, drags the stick and checks that the player walked, taps the Quests button and
checks that the side-quest menu opened, saves a screenshot, and reports the page's load time, frame
times and the wasm size. Then the saved game: saved (as a hidden page does) and the page reloaded,
the player stands where the save left him; Home's confirmed reset deletes it, so the next load
starts afresh. With --compare-seconds S it also plays S game seconds with the bot at fixed
steps and fails unless the page's dump of the scene equals the desktop build's (same scene, seed, bot).

    /usr/bin/python3 tests/web/browser_test.py [--build build-web] [--screenshot FILE]

Exit code 0 when every check passes. Needs Debian's chromium and python3-websocket. Every wait is
a wall-clock bound, multiplied on a machine with few cores (see slowness()).
"""
import argparse
import base64
import hashlib
import contextlib
import functools
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

import websocket

WIDTH, HEIGHT = 540, 960


def slowness():
    """How many times longer than on a workstation every wait may take: $ISLES_TIMEOUT_SCALE, or
    more the fewer cores this process may use (Chromium's software GL and the page share them)."""
    given = os.environ.get("ISLES_TIMEOUT_SCALE")
    if given:
        return max(1.0, float(given))
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else (os.cpu_count() or 1)
    return max(1.0, 4.0 / cores)


SLOW = slowness()


class Page:
    """One tab, driven over its DevTools websocket."""

    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60 * SLOW, suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"{expression}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def console(self):
        """The page's console lines so far, as its log shows them (for a failing run)."""
        return self.eval("(window.islesLog || []).join('\\n')") or ""

    def status(self):
        try:
            return self.eval("window.islesStatus ? window.islesStatus() : {}") or {}
        except RuntimeError as e:  # between two pages (a reload) there is nothing to ask
            if "navigated" in str(e) or "context" in str(e):
                return {}
            raise

    def wait(self, what, predicate, timeout=60.0):
        timeout *= SLOW
        end = time.time() + timeout
        while time.time() < end:
            s = self.status()
            if predicate(s):
                return s
            time.sleep(0.05)
        raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}; last status {self.status()}")

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def frames_pass(self, n):
        start = self.status().get("frames", 0)
        # A frame of a quarter second is slow but still a frame; the wait grows with the count.
        self.wait(f"{n} frames", lambda s: s.get("frames", 0) >= start + n, timeout=30 + n * 0.25)


@contextlib.contextmanager
def serve(folder):
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    try:
        yield httpd.server_address[1]
    finally:
        httpd.shutdown()


@contextlib.contextmanager
def chromium():
    exe = os.environ.get("ISLES_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        sys.exit("chromium not found (Debian package chromium, or set ISLES_CHROMIUM)")
    profile = tempfile.mkdtemp(prefix="isles-chromium-")
    args = [exe, "--headless=new", "--remote-debugging-port=0", f"--user-data-dir={profile}",
            f"--window-size={WIDTH},{HEIGHT}", "--no-first-run", "--disable-quic",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding", "about:blank"]
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        args.insert(1, "--no-sandbox")  # Chromium refuses to start as root with its sandbox
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        end = time.time() + 30 * SLOW
        while not os.path.exists(port_file) and time.time() < end:
            time.sleep(0.1)
        with open(port_file) as f:
            port = int(f.readline())
        end = time.time() + 30 * SLOW
        while True:
            try:
                with socket.create_connection(("127.0.0.1", port), timeout=2):
                    break
            except OSError:
                if time.time() > end:
                    raise
                time.sleep(0.1)
        import urllib.request
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        yield Page(page["webSocketDebuggerUrl"])
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(profile, ignore_errors=True)


def first_frame(page):
    return page.wait("the first frame", lambda s: s.get("frames", 0) > 0 and "gameTime" in s, timeout=120)


def open_game(page, port, query):
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=1, mobile=True)
    page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    page.call("Page.enable")
    t0 = time.time()
    page.call("Page.navigate", url=f"http://127.0.0.1:{port}/index.html?{query}")
    s = first_frame(page)
    return time.time() - t0, s


def tap(page, x, y):
    page.touch("touchStart", x, y)
    page.frames_pass(1)
    page.touch("touchEnd", 0, 0)


def unpause(page, s):
    if s.get("paused"):  # a page without focus starts paused; a tap resumes
        page.touch("touchStart", WIDTH / 2, HEIGHT / 2)
        page.touch("touchEnd", 0, 0)
        page.frames_pass(2)


def play_with_touch(page, port, shot):
    load_seconds, s = open_game(page, port, "scene=1&seed=1")
    results = {"loadSeconds": round(load_seconds, 2)}
    start = s["player"]
    unpause(page, s)
    page.frames_pass(30)
    s = page.status()
    targets = s.get("targets", {})
    assert "Joystick" in targets and "Button_Quests" in targets, f"no stick or Quests button on screen: {s}"
    before = s["player"]

    # A drag on the stick: press on its centre, move the thumb up and hold it for a second.
    sx, sy = targets["Joystick"]
    page.touch("touchStart", sx, sy)
    for i in range(1, 11):
        page.touch("touchMove", sx, sy - 8 * i)
        page.frames_pass(1)
    page.frames_pass(60)
    page.touch("touchEnd", 0, 0)
    page.frames_pass(5)
    after = page.status()["player"]
    walked = ((after[0] - before[0]) ** 2 + (after[2] - before[2]) ** 2) ** 0.5
    results["walkedMetres"] = round(walked, 2)
    assert walked > 1.0, f"the player did not walk: {before} -> {after}"

    # A tap on the Quests button opens the side-quest menu.
    tap(page, *page.status()["targets"]["Button_Quests"])
    s = page.wait("the side-quest menu", lambda s: "SideQuests" in s.get("open", []), timeout=20)
    page.frames_pass(90)  # the menu's opening tween
    png = base64.b64decode(page.call("Page.captureScreenshot", format="png")["data"])
    with open(shot, "wb") as f:
        f.write(png)
    page.frames_pass(240)
    results["frameMs"] = page.status().get("frameMs", {})
    results["save"] = save_resume_and_reset(page, start)
    return results


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def save_now(page):
    """Saves as a page being hidden does, and waits until the browser's storage has it."""
    syncs = page.status()["save"]["syncs"]
    assert page.eval("Module._isles_save_now()") == 1, f"nothing was saved: {page.status()}"
    page.wait("the sync to the browser storage", lambda s: s["save"]["syncs"] > syncs, timeout=60)


def reload(page):
    """Reloads and waits for the new page's first frame. The old page is marked first: a poll can
    miss the moment between two pages (the new one may answer at once), so waiting for a gap in the
    status is not enough; the new page is the one without the mark. A reload the browser has not
    begun after a while (seen on a loaded machine) is asked for again."""
    page.eval("window.islesOldPage = true")
    page.call("Page.reload", ignoreCache=False)
    end = time.time() + 60 * SLOW
    asked_again = False
    while True:
        try:
            if page.eval("window.islesOldPage !== true"):
                break
        except RuntimeError as e:  # between two pages there is nothing to ask
            if "navigated" not in str(e) and "context" not in str(e):
                raise
        if time.time() > end:
            raise TimeoutError(f"timed out after {60 * SLOW:.0f} s waiting for the page to go; last status {page.status()}")
        if not asked_again and time.time() > end - 40 * SLOW:
            page.call("Page.reload", ignoreCache=False)
            asked_again = True
        time.sleep(0.05)
    return first_frame(page)


def save_resume_and_reset(page, start):
    s = page.status()
    assert s["save"]["kept"] and s["save"]["storage"] == "ready", f"a person's play keeps no save: {s}"
    save_now(page)
    saved = page.status()["player"]
    assert distance(saved, start) > 1.0, "the walk should leave the player away from the start"

    s = reload(page)
    assert s["save"].get("resumed") is True, f"the reloaded page did not resume the save: {s}"
    assert distance(s["player"], saved) < 0.05, f"resumed at {s['player']}, saved at {saved}"
    unpause(page, s)
    page.frames_pass(10)

    # Home, then Yes: the game starts over and the save is deleted from the browser's storage.
    syncs = page.status()["save"]["syncs"]
    tap(page, *page.status()["targets"]["Button_Home"])
    s = page.wait("the Home question", lambda s: "HomeDialog" in s.get("open", []), timeout=20)
    tap(page, *s["targets"]["Button_Yes"])
    page.wait("the deletion to reach the browser storage", lambda s: s["save"]["syncs"] > syncs, timeout=60)
    s = reload(page)
    # The fresh game may itself have been kept meanwhile (the 30 s keep, or the page going), and
    # resumes then, still at the start: what must not come back is the play saved before Home.
    assert distance(s["player"], start) < 0.05, f"the save outlived Home's reset: {s}"
    return {"resumedAt": [round(v, 2) for v in saved]}


def first_difference(a, b, path="$"):
    """The JSON path of the first place where two dumps differ, or None."""
    if type(a) is not type(b):
        return path
    if isinstance(a, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return f"{path}.{k}"
            d = first_difference(a[k], b[k], f"{path}.{k}")
            if d:
                return d
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{path}[{i}]")
            if d:
                return d
        return None if len(a) == len(b) else f"{path}[{min(len(a), len(b))}]"
    return None if a == b else path


def compare_with_desktop(page, port, seconds, native, out_dir):
    """The same scene, seed and bot for `seconds` of game time in the page and on the desktop:
    the two dumps must be the same, field for field."""
    open_game(page, port, f"scene=1&seed=1&autoplay=1&fixed=1&steps=30&until={seconds}")
    frames = int(seconds * 60 + 0.5)
    page.wait(f"{seconds} game seconds", lambda s: s.get("frames", 0) >= frames, timeout=900)
    web = json.loads(page.eval("Module.UTF8ToString(Module._isles_dump())"))
    native_file = os.path.join(out_dir, "desktop-dump.json")
    subprocess.run([native, "--scene", "1", "--headless", "--autoplay", "--seed", "1", "--seconds", str(seconds),
                    "--dump", native_file, "--log-level", "error"], check=True, stdout=subprocess.DEVNULL)
    with open(native_file) as f:
        desktop = json.load(f)
    with open(os.path.join(out_dir, "web-dump.json"), "w") as f:
        json.dump(web, f, indent=2)
    digest = lambda d: hashlib.sha256(json.dumps(d, sort_keys=True).encode()).hexdigest()[:16]
    diff = first_difference(desktop, web)
    assert diff is None, (f"after {seconds} game seconds the page's dump differs from the desktop's at {diff} "
                          f"(both dumps are in {out_dir})")
    return {"seconds": seconds, "web": digest(web), "desktop": digest(desktop)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-web")
    ap.add_argument("--screenshot", default=None)
    ap.add_argument("--compare-seconds", type=float, default=0,
                    help="also play this long with the bot at fixed steps and compare the dump with the desktop's")
    ap.add_argument("--native", default="build/isles", help="the desktop build, for --compare-seconds")
    a = ap.parse_args()
    shot = a.screenshot or os.path.join(a.build, "browser-test.png")
    with serve(a.build) as port, chromium() as page:
        results = play_with_touch(page, port, shot)
        if a.compare_seconds:
            results["sameAsDesktop"] = compare_with_desktop(page, port, a.compare_seconds, a.native, a.build)
    results["wasmBytes"] = os.path.getsize(os.path.join(a.build, "isles.wasm"))
    results["dataBytes"] = os.path.getsize(os.path.join(a.build, "isles.data"))
    results["screenshot"] = shot
    print("browser test passed: " + json.dumps(results))
    return 0


if __name__ == "__main__":
    sys.exit(main())
