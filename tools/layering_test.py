#!/usr/bin/env python3
"""The layering check over small made-up trees: each case is one file with one include, and
whether the check must refuse it. Run by ctest; exits 1 on the first wrong verdict."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layering  # noqa: E402

CASES = [
    # file, include line, refused
    ("platform/core/Object.h", '#include "platform/util/Math.h"', False),
    ("platform/util/Math.h", '#include "platform/core/Object.h"', True),  # runs back up
    ("platform/core/Object.h", '#include "platform/physics/Collider.h"', True),
    ("platform/physics/Body.cpp", '#include "platform/ui/Image.h"', True),  # service to service
    ("platform/ui/Button.cpp", '#include "platform/input/Input.h"', False),
    ("platform/tween/Tween.cpp", '#include "platform/ui/UiRect.h"', False),
    ("platform/ui/Image.cpp", '#include "platform/tween/TweenManager.h"', True),
    ("platform/physics/Body.cpp", "#include <btBulletDynamicsCommon.h>", False),
    ("platform/scene/Scene.cpp", "#include <btBulletDynamicsCommon.h>", True),
    ("platform/navigation/Nav.cpp", "#include <DetourNavMesh.h>", False),
    ("Assets/Scripts/Enemy.cpp", "#include <DetourCrowd.h>", True),
    ("Assets/Scripts/Enemy.cpp", '#include "platform/scene/Scene.h"', True),
    ("Assets/Scripts/Enemy.cpp", '#include "platform/tween/TweenManager.h"', False),
    ("Assets/Scripts/Enemy.cpp", '#include "platform/render/Gl.h"', True),
    ("Assets/Scripts/Enemy.cpp", "#include <SDL.h>", True),
    ("platform/scene/Scene.cpp", "#include <imgui.h>", True),
    ("platform/render/Window.cpp", "#include <SDL.h>", False),
    ("platform/render/Window.cpp", "#include <GL/glcorearb.h>", False),
    ("app/main.cpp", '#include "platform/render/WindowClient.h"', True),
    ("app/window_run.cpp", '#include "platform/render/WindowClient.h"', False),
    ("app/web_main.cpp", '#include "platform/render/WindowClient.h"', False),
    ("app/main.cpp", '#include "platform/scene/SceneHost.h"', False),
    ("app/main.cpp", "#include <CLI/CLI.hpp>", False),
    ("platform/scene/Scene.cpp", "#include <CLI/CLI.hpp>", True),
    ("Assets/Scripts/Enemy.cpp", '#include "Player.h"', False),  # the game's own header by name
    ("platform/core/Object.cpp", '#include "Player.h"', True),  # an engine unit naming the game
]


def main():
    wrong = 0
    for rel, line, refused in CASES:
        with tempfile.TemporaryDirectory() as root:
            for extra in ("Assets/Scripts/Player.h",):
                os.makedirs(os.path.dirname(os.path.join(root, extra)), exist_ok=True)
                open(os.path.join(root, extra), "w").close()
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(line + "\n")
            problems = layering.check(root)
            if bool(problems) != refused:
                wrong += 1
                verdict = "refused" if problems else "accepted"
                print(f"FAIL {rel} with {line}: {verdict}, expected the opposite {problems}")
    print(f"layering_test: {len(CASES) - wrong} passed, {wrong} failed")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
