#!/usr/bin/env python3
"""Checks the include graph against the layers of the code.

    util -> core -> services (input, routines, physics, navigation, ui, animation, mesh)
         -> tween -> scene -> render

Each unit may include only itself and the units listed for it below. The game (Assets/) stands on
the services and tween and reaches its scene through core's interface: it never includes
platform/scene/. Outside libraries belong to one unit each: Bullet to physics, Recast and Detour to
navigation, SDL, OpenGL, ImGui, glm and stb to render; the window and browser halves of app/
(window_*, web_*) are the clients and may include render. Tests and benchmarks may include anything.

Prints one line per wrong include (file:line: what, and why) and exits 1 if there is any.
Usage: python3 tools/layering.py [ROOT]
"""
import os
import re
import sys

SERVICES = {"input", "routines", "physics", "navigation", "ui", "animation", "mesh"}

# Units of our own code that a unit may include, besides itself.
ALLOWED = {
    "util": set(),
    "core": {"util"},
    "input": {"util", "core"},
    "routines": {"util", "core"},
    "physics": {"util", "core"},
    "navigation": {"util", "core"},
    "animation": {"util", "core"},
    "mesh": {"util", "core"},
    "ui": {"util", "core", "input"},  # the UI turns this frame's pointer into clicks and drags
    "tween": {"util", "core"} | SERVICES,
    "scene": {"util", "core", "tween"} | SERVICES,
    "render": {"util", "core", "tween", "scene"} | SERVICES,
    "game": {"util", "core", "tween", "game"} | SERVICES,
    "app": {"util", "core", "tween", "scene", "game", "app"} | SERVICES,
    "app_window": {"util", "core", "tween", "scene", "game", "app", "render"} | SERVICES,
}

# Outside libraries by the form of their include, and the units that may use them.
LIBRARIES = [
    ("Bullet", re.compile(r"^(bt[A-Z]\w*\.h|LinearMath/|BulletCollision/|BulletDynamics/|bullet/)"), {"physics"}),
    ("Recast/Detour", re.compile(r"^(Recast|Detour|DetourCrowd|DetourTileCache|recastnavigation/)"), {"navigation"}),
    ("SDL", re.compile(r"^(SDL\w*\.h|SDL2/)"), {"render"}),
    ("OpenGL", re.compile(r"^(GL/|GLES\d?/|EGL/|KHR/|platform/render/Gl\.h)"), {"render"}),
    ("ImGui", re.compile(r"^(imgui\w*\.h|backends/imgui)"), {"render"}),
    ("glm", re.compile(r"^glm/"), {"render"}),
    ("stb", re.compile(r"^stb_\w+\.h"), {"render"}),
    ("CLI11", re.compile(r"^CLI/"), {"app", "app_window"}),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")


def unit_of(rel):
    """The unit a file of ours belongs to, or None for code that is not checked."""
    parts = rel.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return parts[1]
    if parts[0] == "Assets":
        return "game"
    if parts[0] == "app":
        # The window and browser clients are the half of app/ that stands on render.
        return "app_window" if parts[-1].startswith(("window_", "web_")) else "app"
    return None


def included_unit(path, including, root, game_dirs):
    """The unit of our own code that an include names, or None for a system or outside header."""
    if path.startswith("platform/"):
        parts = path.split("/")
        return parts[1] if len(parts) > 2 else None
    if path.startswith("app/"):
        return "app"
    # The game's headers are included by bare name from Assets/, Assets/Scripts or the file's folder.
    here = os.path.dirname(os.path.join(root, including))
    for d in [here] + game_dirs:
        if os.path.isfile(os.path.join(d, path)):
            return unit_of(os.path.relpath(os.path.join(d, path), root))
    return None


def check(root):
    game_dirs = [os.path.join(root, "Assets"), os.path.join(root, "Assets", "Scripts")]
    problems = []
    for top in ("platform", "Assets", "app"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not SOURCE.search(name):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                unit = unit_of(rel)
                if unit is None or unit not in ALLOWED:
                    if unit is not None:
                        problems.append(f"{rel}: the unit '{unit}' has no place in the layers (add it to tools/layering.py)")
                    continue
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        path = m.group(2)
                        for lib, pattern, users in LIBRARIES:
                            if pattern.search(path) and unit not in users:
                                problems.append(f"{rel}:{number}: includes {path}: {lib} is for {', '.join(sorted(users))} only")
                        target = included_unit(path, rel, root, game_dirs)
                        if target is None or target == unit:
                            continue
                        if target == "app_window" and unit == "app_window":
                            continue
                        if target not in ALLOWED[unit]:
                            why = ("the game reaches its scene through core's interface"
                                   if unit == "game" and target == "scene" else f"{unit} may not depend on {target}")
                            problems.append(f"{rel}:{number}: includes {path}: {why}")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} wrong include(s)")
        return 1
    print("layering: every include keeps to its layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
