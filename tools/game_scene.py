#!/usr/bin/env python3
"""Writes Assets/Scenes/Game.json, the whole game on one chain of islands.

The scene repeats the same few shapes many times (trees, rocks, unlock points, hub panels), so
it is written from this script rather than by hand: change the layout or the numbers here or in
`tools/game_world.py` (the islands, the unlock tree, the prices and the main quests, as tables)
and run `python3 tools/game_scene.py`. The output keeps ids that say what each object is, so the
file stays readable and a failing test or a dump points at a name found below.
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_world as W  # noqa: E402

SCENES = os.path.join(os.path.dirname(__file__), "..", "Assets", "Scenes")
OUT = os.path.join(SCENES, "Game.json")


def feature(name):
    with open(os.path.join(SCENES, name + ".json")) as f:
        return json.load(f)


# The feature scenes' own pieces, so the game looks and plays like each of them: tokens, labels
# and rows from the gathering scene, the price row from the unlocks scene, the quest entry and
# panel from the quests scene, every enemy piece from the enemies scene, and the trees and rocks.
GATHERING, UNLOCKS, QUESTS, ENEMIES = (feature(n) for n in ("Gathering", "Unlocks", "Quests", "Enemies"))
BORROWED = [(GATHERING, ["woodToken", "stoneToken", "copperToken", "floatingIcon", "levelLabel", "resourceRow",
                         "menuRow"]),
            (UNLOCKS, ["priceRow"]), (QUESTS, ["objectiveEntry", "questPanel"]),
            (ENEMIES, [t["id"] for t in ENEMIES["templates"] if not t["id"].endswith("Template")])]


def borrowed_templates():
    out = []
    for scene_, ids in BORROWED:
        by_id = {t["id"]: t for t in scene_["templates"]}
        out += [copy.deepcopy(by_id[i]) for i in ids]
    return out


def scene_object_by_name(scene_, name):
    return next(o for o in scene_["objects"] if o.get("name") == name)


def scene_object(scene_, id_):
    return next(o for o in scene_["objects"] if o.get("id") == id_)


def clone(original, new_id, pos):
    """A copy of a feature scene's object under new ids (the old id's prefix is swapped)."""
    old = original["id"]
    ids = set()

    def collect(o):
        if "id" in o:
            ids.add(o["id"])
        for c in o.get("children", []):
            collect(c)

    collect(original)
    rename = {i: new_id + i[len(old):] if i.startswith(old) else new_id + i for i in ids}

    def remap(v):
        if isinstance(v, dict):
            return {k: (rename.get(x, x) if k == "id" else remap(x)) for k, x in v.items()}
        if isinstance(v, list):
            return [remap(x) for x in v]
        return rename.get(v, v) if isinstance(v, str) else v

    o = remap(copy.deepcopy(original))
    o["position"] = pos
    return o

HUD_RESOURCES = [r for r, _, _ in W.RESOURCES]
UNLOCK_KINDS = sorted({p[2] for p in W.TREE} | {"smallIsland"})
# The enemy goals' icons on the main quest panel: each kind's colour and its first two letters.
# An enemy's icon shows the first two letters of its name, except where those are already a
# resource's glyph (the golem's "Go" is gold ore's, the ice giant's "Ic" ice crystals').
ENEMY_GLYPHS = {"Golem": "Gm", "IceGiant": "IG"}
ENEMY_ICONS = {e: (list(v[5]), ENEMY_GLYPHS.get(e, e[:2])) for e, v in W.ENEMIES.items()}
# The target finder picks within VIEW_RADIUS; the tools reach that far from the chest, and a swing
# sweeps SWING_HALF_ANGLE to either side, the view cone's half angle.
VIEW_RADIUS = 2.5
TOOL_REACH = 2.6
SWING_HALF_ANGLE = 45
# A bar event is tried once a swing (0.8 s): 0.005 gives one about every 160 s of gathering.
QTE_PROBABILITY = 0.005
# What the player's walk bumps into, and what it may stand on (islands and bridges are on Default).
WALK_BLOCKERS = ["Destructible", "Obstacle"]
WALK_GROUND = ["Default"]
MENU_COLUMNS = 4  # the info menu's resource buttons
ROUND_SPRITES = {"Stick": "Disc", "Coin": "Disc", "Circle": "Disc", "Ring": "Ring"}

# ---- small builders ----


def obj(id_, name, pos=None, comps=None, children=None, **extra):
    o = {"id": id_, "name": name} if id_ else {"name": name}
    for key in ("tag", "layer"):
        if key in extra:
            o[key] = extra.pop(key)
    if pos is not None:
        o["position"] = pos
    for key in ("rotation", "scale", "active"):
        if key in extra:
            o[key] = extra.pop(key)
    assert not extra, extra
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def rect(pos=(0, 0), size=(100, 100), anchor=None, pivot=None):
    r = {"type": "UiRect", "anchoredPosition": list(pos), "size": list(size)}
    if anchor is not None:
        r["anchorMin"] = list(anchor)
        r["anchorMax"] = list(anchor)
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def image(sprite="", color=None, **extra):
    i = {"type": "Image", "sprite": sprite}
    if color is not None:
        i["color"] = color
    i.update(extra)
    return i


def text(value, size=32, color=None, align=None):
    t = {"type": "TextLabel", "text": value, "fontSize": size}
    if color is not None:
        t["color"] = color
    if align is not None:
        t["alignment"] = align
    return t


def mesh(shape, color, size=None, center=None, lit=True):
    m = {"type": "MeshRenderer", "shape": shape, "color": color}
    if size is not None:
        m["size"] = size
    if center is not None:
        m["center"] = center
    if not lit:
        m["lit"] = False
    return m


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": size}
    if center is not None:
        c["center"] = center
    if trigger:
        c["isTrigger"] = True
    return c


def button(id_, name, pos, size, label, color=(0.25, 0.45, 0.8, 1), anchor=None, on_click=None, font=30):
    b = {"type": "Button"}
    if on_click:
        b["onClick"] = on_click
    return obj(id_, name, comps=[rect(pos, size, anchor), image("", list(color)), b],
               children=[obj(None, "Label", comps=[rect((0, 0), size), text(label, font)])])


def label(id_, name, pos, size, value="", font=13, **kw):
    return obj(id_, name, comps=[rect(pos, size), text(value, font, **kw)])


# ---- templates ----

# ---- nodes, tokens and enemies: each island's own look ----

BASE_NODE = {"tree": scene_object(GATHERING, "tree1"), "rock": scene_object(GATHERING, "rock1")}
BASE_TOKEN = {"tree": "woodToken", "rock": "stoneToken"}
RAW_TOKENS = sorted({n[1] for n in W.NODES.values()})


def token_id(resource):
    return {"Wood": "woodToken", "Stone": "stoneToken", "CopperOre": "copperToken"}.get(
        resource, resource[0].lower() + resource[1:] + "Token")


def token_templates():
    """A token per gathered kind beyond the feature scene's three: the stone token recoloured."""
    by_id = {t["id"]: t for t in GATHERING["templates"]}
    colour = {r: c for r, c, _ in W.RESOURCES}
    out = []
    for resource in RAW_TOKENS:
        if token_id(resource) in by_id:
            continue
        t = copy.deepcopy(by_id["stoneToken"])
        t["id"], t["name"] = token_id(resource), resource + "Token"
        for c in t["components"]:
            if c.get("component") == "AddResource":
                c["type"] = resource
            if c.get("type") == "MeshRenderer":
                c["color"] = list(colour[resource])
        out.append(t)
    return out


def look_meshes(shapes, shrink=1.0):
    return [mesh(shape, list(colour), [v * shrink for v in size], [v * shrink for v in centre])
            for shape, colour, size, centre in shapes]


def node(id_, kind, pos):
    """A rock or tree of the feature scene, in the look, resource, level and health of `kind`."""
    look, resource, level, health = W.NODES[kind]
    base, shapes = W.LOOKS[look]
    n = clone(BASE_NODE[base], id_, pos)
    states = {c["name"]: c for c in n["children"]}
    states["Full"]["components"] = look_meshes(shapes)
    states["Worn"]["components"] = look_meshes(shapes, 0.7)
    first = shapes[0]
    states["Stump"]["components"] = [mesh(first[0], list(first[1]), [first[2][0] * 1.1, 0.25, first[2][2] * 1.1],
                                          [0, 0.12, 0])]
    for c in n["components"]:
        if c.get("component") == "DestructibleObject":
            c.update(requiredLevel=level, maxHealth=health, resourcePrefab=token_id(resource))
    return n


BASE_ENEMY = {t["id"].replace("Template", ""): t for t in ENEMIES["templates"] if t["id"].endswith("Template")}


def enemy_id(kind):
    return kind[0].lower() + kind[1:] + "Enemy"


def enemy_templates():
    """One template per enemy kind, from the enemies scene's skeleton, golem and bandit."""
    out = []
    for kind, (base, attack, health, damage, reach, colour, scale) in W.ENEMIES.items():
        t = clone(BASE_ENEMY[base], enemy_id(kind), None)
        del t["position"]
        t["name"] = kind
        if scale != 1:
            t["scale"] = scale
        for c in t["components"]:
            if c.get("type") == "MeshRenderer":
                c["color"] = list(colour)
                if kind == "ChestMonster":
                    c.update(shape="Box", size=[1.2, 1.1, 0.9], center=[0, 0.55, 0])
                if kind == "Beholder":
                    c.update(shape="Sphere", size=[1.4, 1.4, 1.4], center=[0, 1.5, 0])
                if kind == "Mushrooms":
                    c.update(shape="Cylinder", size=[1.3, 1.2, 1.3], center=[0, 0.9, 0])
            if c.get("component") == "Enemy":
                c.update(type=kind, attackType=attack, health=health, weaponDamage=damage, detectionRange=reach)
                if base == "golem" and kind != "Golem":
                    c["explosion"] = "skeletonPoof"  # only a golem leaves its debris behind
        out.append(t)
    return out


def hud_row_template():
    # The HUD's inventory row: small, so the twenty kinds fit in two columns beside the play area.
    return obj("hudRow", "HudRow", comps=[rect((0, 0), (150, 46)), {"type": "MenuResource"}], children=[
        obj(None, "Image", comps=[rect((-52, 0), (40, 40)), image()]),
        obj(None, "Text", comps=[rect((25, 0), (96, 44)), text("0", 30, align="Left")])])


def templates():
    return borrowed_templates() + [hud_row_template()] + token_templates() + enemy_templates()


def diamond_pile(prefix, count, spread=60):
    return [obj(None, "Diamond%d" % i, comps=[rect(((i % 5 - 2) * spread / 2, (i // 5) * spread / 2), (36, 36)),
                                               image("Diamond")]) for i in range(count)]


# ---- world pieces ----

def island_center(key):
    cx, cz = W.ISLANDS[key]["center"]
    return cx, cz


def at(key, local):
    cx, cz = island_center(key)
    return [cx + local[0], 0, cz + local[1]]


def island(id_, name, pos, size, children, color=(0.35, 0.6, 0.3), active=True, tag="Island"):
    comps = [box_collider([size[0], 1, size[1]], [0, -0.5, 0]),
             {"type": "NavMeshSurface", "includeChildren": False},
             mesh("Box", list(color), [size[0], 1, size[1]], [0, -0.5, 0])]
    extra = {} if active else {"active": False}
    return obj(id_, name, pos, comps, children, tag=tag, **extra)


def spawner(id_, pos, enemy, reward, level):
    return obj(id_, enemy + "Spawn", pos, comps=[
        {"type": "EnemySpawner", "enemyType": enemy, "rewardType": reward, "requiredLevel": level}])


def themed_island(key):
    table = W.ISLANDS[key]
    children = [node("%s%s%d" % (key, kind.capitalize(), i), kind, [x, 0, z])
                for i, (kind, x, z) in enumerate(table["nodes"], 1)]
    children += [spawner("%s%sSpawn%d" % (key, enemy, i), [x, 0, z], enemy, reward, level)
                 for i, (enemy, reward, level, x, z) in enumerate(table.get("spawners", []), 1)]
    size = table["size"]
    return island(key + "Island", table["name"], at(key, (0, 0)), [size, size], children, table["ground"],
                  active=key == "start")


def bridge_geometry(a, b):
    """Centre and size of the bridge across the strait between islands a and b."""
    (ax, az), (bx, bz) = island_center(a), island_center(b)
    ha, hb = W.ISLANDS[a]["size"] / 2, W.ISLANDS[b]["size"] / 2
    if az == bz:
        lo, hi = (ax + ha, bx - hb) if ax < bx else (bx + hb, ax - ha)
        return [(lo + hi) / 2, 0, az], [hi - lo + 1, 5], (1 if bx > ax else -1, 0)
    lo, hi = (az + ha, bz - hb) if az < bz else (bz + hb, az - ha)
    return [ax, 0, (lo + hi) / 2], [5, hi - lo + 1], (0, 1 if bz > az else -1)


FAR_SPANS = {far: near for near, far in W.SPANS.items()}


def crossing(id_):
    """The bridge a bridge object belongs to: itself, or for a far span the crossing it ends."""
    return FAR_SPANS.get(id_, id_)


def span_geometry(id_):
    """Centre, size and direction of a bridge object: a whole bridge, or one half of a crossing
    built in two spans (the halves overlap by half a unit in the middle)."""
    a, b = W.BRIDGES[crossing(id_)]
    pos, size, (dx, dz) = bridge_geometry(a, b)
    if crossing(id_) not in W.SPANS:
        return pos, size, (dx, dz)
    axis = 0 if dx else 1
    length = size[axis]
    half = length / 2 + 0.25
    shift = (length - half) / 2 * (1 if id_ in FAR_SPANS else -1)
    pos = [pos[0] + dx * shift, 0, pos[2] + dz * shift]
    size = list(size)
    size[axis] = half
    return pos, size, (dx, dz)


def bridge_objects():
    ids = []
    for i in W.BRIDGES:
        ids += [i, W.SPANS[i]] if i in W.SPANS else [i]
    return ids


def bridge(id_):
    pos, size, _ = span_geometry(id_)
    return island(id_, "Bridge", pos, size, [], color=(0.5, 0.36, 0.2), active=False, tag="Untagged")


def hub_panel(prefix, title, upgrade_name):
    lines = [label(prefix + "Line%d" % i, "Line%d" % i, (0, 38 - 18 * i), (150, 16)) for i in range(4)]
    reqs = [obj(None, "Requirement%d" % i, comps=[rect((-38 + 76 * i, -38), (72, 24)), {"type": "UpgradeResources"}],
                children=[obj(prefix + "Icon%d" % i, "Icon", comps=[rect((-24, 0), (22, 22)), image()]),
                          label(prefix + "Amount%d" % i, "Text", (12, 0), (46, 22))]) for i in range(2)]
    return obj(prefix + "UI", title + "UI", [0, 3, 0], scale=0, comps=[
        {"type": "Canvas", "mode": "World"}, rect((0, 0), (160, 130)), {"type": "OpacityGroup"},
        image("", [0.1, 0.1, 0.15, 0.85]), {"type": "LookAtCamera"}],
        children=[label(prefix + "Title", "Title", (0, 56), (150, 16), title, 14)] + lines + reqs +
        [button(prefix + "Button", "Button_Upgrade" + upgrade_name, (0, -56), (100, 18), "Upgrade", font=14)])


def hub(id_):
    utype, key, local, requirements, pool, next_index, amounts, color = W.HUBS[id_]
    return obj(id_, utype + "Hub", at(key, local), active=False, comps=[
        {"type": "UpgradeManager", "upgradeType": utype, "nextResourceIndex": next_index,
         "availableResources": pool, "amountRange": {"x": priced(amounts[0]), "y": priced(amounts[1])},
         "upgradeRequirements": [{"resourceType": r, "amountRequired": priced(a)} for r, a in requirements],
         "upgradeButton": id_ + "Button", "upgradeTexts": [id_ + "Line%d" % i for i in range(4)],
         "upgradeUI": id_ + "UI", "resourceTexts": [id_ + "Amount0", id_ + "Amount1"],
         "resourceIcons": [id_ + "Icon0", id_ + "Icon1"]},
        mesh("Cylinder", list(color), [2.4, 0.3, 2.4], [0, 0.15, 0]),
        mesh("Box", list(color), [1, 1.6, 1], [0, 1.1, 0]), box_collider([1, 1.6, 1], [0, 1.1, 0])],
        children=[hub_panel(id_, utype, utype)], layer="Obstacle")


def display_name(kind):
    """A kind as players read it: "plankForge" -> "Plank forge" (as the game's own display names)."""
    words, word = [], ""
    for i, ch in enumerate(kind):
        if i and ch.isupper() and kind[i - 1].islower():
            words.append(word)
            word = ""
        word += ch
    words.append(word)
    return " ".join([words[0].capitalize()] + [w.lower() for w in words[1:]])


def forge_id(target):
    return W.FORGE_KIND[target]


def forge(target):
    source, rate, key, local, color = W.FORGES[target]
    id_ = forge_id(target)
    name = id_[0].upper() + id_[1:]
    ui = id_ + "UI"
    panel = obj(ui, name + "UI", [0, 3, 0], scale=0, comps=[
        {"type": "Canvas", "mode": "World"}, rect((0, 0), (160, 130)), {"type": "OpacityGroup"},
        image("", [0.1, 0.1, 0.15, 0.85]), {"type": "LookAtCamera"},
        {"type": "ResourceExchangeManager", "sourceAmountText": id_ + "SourceAmount",
         "targetAmountText": id_ + "TargetAmount", "sourceResourceImage": id_ + "SourceIcon",
         "targetResourceImage": id_ + "TargetIcon", "displayImage": id_ + "DisplayIcon",
         "exchangeSlider": id_ + "Slider", "sellButton": id_ + "Sell", "exchangeRate": rate}],
        children=[
            label(id_ + "Title", "Title", (0, 56), (150, 16), display_name(name), 14),
            obj(id_ + "DisplayIcon", "DisplayIcon", comps=[rect((0, 36), (24, 24)), image()]),
            obj(id_ + "SourceIcon", "SourceIcon", comps=[rect((-60, 12), (22, 22)), image()]),
            label(id_ + "SourceAmount", "SourceAmount", (-24, 12), (46, 22)),
            obj(id_ + "TargetIcon", "TargetIcon", comps=[rect((20, 12), (22, 22)), image()]),
            label(id_ + "TargetAmount", "TargetAmount", (56, 12), (46, 22)),
            obj(id_ + "Slider", "Slider_Exchange", comps=[rect((0, -20), (140, 18)),
                                                          {"type": "Slider", "wholeNumbers": True}]),
            button(id_ + "Sell", "Button_Sell", (0, -50), (100, 18), "Sell", font=14)])
    return obj(id_, name, at(key, local), active=False, comps=[
        {"type": "ExchangeForge", "sourceResourceType": source, "targetResourceType": target,
         "exchangerUI": ui, "canvas": ui},
        mesh("Cylinder", [0.4, 0.3, 0.25], [2.4, 0.3, 2.4], [0, 0.15, 0]),
        mesh("Box", list(color), [1.4, 1.2, 1.4], [0, 0.9, 0]), box_collider([1.4, 1.2, 1.4], [0, 0.9, 0])],
        children=[panel], layer="Obstacle")


def pay_and_trade_spots():
    """Where the player stands still to pay or trade: every pay marker, hub and forge."""
    spots = [(point_id(key), marker_position(key, kind, reveal)) for key, _, kind, reveal, *_ in W.TREE]
    spots += [(h, at(W.HUBS[h][1], W.HUBS[h][2])) for h in W.HUBS]
    spots += [(forge_id(t), at(W.FORGES[t][2], W.FORGES[t][3])) for t in W.FORGES]
    return spots


def check_foes_keep_clear():
    # A foe that sees the pay marker or the forge beats the player down while the price fills or
    # the slider is set, again after every respawn: the foes guard the nodes, not the spots where
    # the player stands still.
    spots = pay_and_trade_spots()
    for key, table in W.ISLANDS.items():
        for enemy, _, _, x, z in table.get("spawners", []):
            ex, _, ez = at(key, (x, z))
            reach = W.ENEMIES[enemy][4]
            for name, (sx, _, sz) in spots:
                if ((sx - ex) ** 2 + (sz - ez) ** 2) ** 0.5 <= reach:
                    sys.exit("game_scene.py: the %s at %s on %s sees %s (range %s)" % (enemy, (x, z), key, name, reach))


# The pay zone is 3 units square and takes its price from whoever stands in it for a second:
# two zones, or a zone and a node, closer than this and the player pays for one point while
# working or paying at the other.
ZONES_APART = 4.0   # between two markers, along either axis
NODE_CLEAR = 4.5    # a node's centre from a marker (the player works it from any side)
STRUCTURES_APART = 3.0


def check_pay_zones_keep_clear():
    markers = [(point_id(k), marker_position(k, kind, reveal)) for k, _, kind, reveal, *_ in W.TREE]
    structures = [(h, at(W.HUBS[h][1], W.HUBS[h][2])) for h in W.HUBS]
    structures += [(forge_id(t), at(W.FORGES[t][2], W.FORGES[t][3])) for t in W.FORGES]

    def apart(p, q):
        return max(abs(p[0] - q[0]), abs(p[2] - q[2]))

    def dist(p, q):
        return ((p[0] - q[0]) ** 2 + (p[2] - q[2]) ** 2) ** 0.5

    for i, (a, p) in enumerate(markers):
        for b, q in markers[i + 1:]:
            if apart(p, q) < ZONES_APART:
                sys.exit("game_scene.py: the pay zones of %s and %s overlap or touch" % (a, b))
        for b, q in structures:
            if apart(p, q) < STRUCTURES_APART and not b.startswith(a[:-len("Point")]):
                sys.exit("game_scene.py: %s stands on the pay zone of %s" % (b, a))
    for i, (a, p) in enumerate(structures):
        for b, q in structures[i + 1:]:
            if apart(p, q) < STRUCTURES_APART:
                sys.exit("game_scene.py: %s and %s stand on each other" % (a, b))
    for key, table in W.ISLANDS.items():
        for kind, x, z in table["nodes"]:
            n = at(key, (x, z))
            for name, q in markers:
                if dist(n, q) < NODE_CLEAR or apart(n, q) < NODE_CLEAR - 1:
                    sys.exit("game_scene.py: the %s at %s on %s is worked from the pay zone of %s"
                             % (kind, (x, z), key, name))


def world():
    check_foes_keep_clear()
    check_pay_zones_keep_clear()
    xs = [c["center"][0] for c in W.ISLANDS.values()]
    zs = [c["center"][1] for c in W.ISLANDS.values()]
    water_at = [(min(xs) + max(xs)) / 2, -0.8, (min(zs) + max(zs)) / 2]
    water_size = [max(xs) - min(xs) + 80, 1, max(zs) - min(zs) + 80]
    return ([obj(None, "Water", water_at, comps=[mesh("Plane", [0.15, 0.35, 0.6], water_size, lit=False)])] +
            [themed_island(k) for k in W.ISLANDS] +
            [bridge(i) for i in bridge_objects()] +
            [hub(h) for h in W.HUBS] + [forge(t) for t in W.FORGES])


# ---- the unlock tree ----

def unlock_point(id_, name, parent, utype, pos, reveal, prices=None, new_resource="Wood", enemy="Skeleton"):
    """An unlock point: the pay marker with its zone, the price display above it."""
    point = {"type": "UnlockManager", "unique_ID": id_, "parentManager": parent, "unlockType": utype,
             "enemyType": enemy, "resourcePrices": [{"resourceType": r, "price": p} for r, p in (prices or [])],
             "priceContainer": id_ + "Rows", "resourcePricePrefab": "priceRow", "unlockableObj": reveal,
             "unlockPoint": id_ + "Marker", "_price": id_ + "Price", "fillHandler": id_ + "Fill",
             "priceSet": prices is not None, "itemUnlocked": False, "newResource": new_resource}
    marker = obj(id_ + "Marker", "PayMarker", comps=[mesh("Cylinder", [0.3, 0.85, 0.4], [3, 0.05, 3], lit=False)],
                 children=[obj(id_ + "Zone", "Zone", tag="UnlockZone",
                               comps=[box_collider([3, 1, 3], [0, 0.5, 0], trigger=True)])],
                 active=False)
    fill = obj(id_ + "Fill", "Fill", comps=[
        rect((0, 150), (110, 110)), {"type": "CircleFillHandler", "circleFillImage": id_ + "FillImage",
                                  "handlerEdgeImage": id_ + "FillEdge", "fillHandler": id_ + "FillHandle"}],
        children=[obj(None, "Back", comps=[rect((0, 0), (110, 110)), image("Circle", [0, 0, 0, 0.5])]),
                  obj(id_ + "FillImage", "FillImage", comps=[
                      rect((0, 0), (110, 110)), image("Circle", [0.3, 0.9, 0.4, 1], fillMethod="Radial", fillAmount=0)]),
                  obj(id_ + "FillEdge", "Edge", comps=[rect((0, 0), (6, 110))]),
                  obj(id_ + "FillHandle", "Handle", comps=[rect((0, 0), (6, 110))])])
    price = obj(id_ + "Price", "PriceDisplay", [0, 2.8, 0], scale=0.01, active=False, comps=[
        {"type": "Canvas", "mode": "World"}, rect((0, 0), (300, 420)), {"type": "LookAtCamera"}],
        children=[fill, obj(id_ + "Rows", "Rows", comps=[
            rect((0, -60), (300, 240)), {"type": "LayoutGroup", "spacing": 10, "padding": [10, 10]}])])
    return obj(id_, name, pos, [point], [marker, price])


def units_per_minute(resource):
    """What a minute of work yields of `resource`: gathered, forged from a gathered kind, or won."""
    raw = {n[1] for n in W.NODES.values()}
    if resource in raw:
        return W.GATHER_PER_MINUTE
    if resource in W.FORGES:
        return W.GATHER_PER_MINUTE / W.FORGES[resource][1]
    return W.DROPS_PER_MINUTE


def pace_class(kind, reveal=None):
    if kind == "Bridge":
        return "span" if crossing(reveal) in W.SPANS else "bridge"
    if kind == "smallIsland":
        return "islet"
    if kind.endswith("Dungeon"):
        return "dungeon"
    return "island" if kind.endswith("Island") else "forge"


def priced(amount):
    """A hub's amount or the automatic pricer's base cost, with the world's price factor (to fives)."""
    return int(round(amount * W.PRICE_SCALE / 5.0)) * 5


def price_rows(point_id, price):
    if price == "auto":
        return None
    if point_id in W.FIXED_AMOUNTS:
        return price
    keys = [t[0] for t in W.TREE]
    kind = W.TREE[keys.index(point_id)][2]
    total = sum(m for _, m in price)
    if keys.index(point_id) >= keys.index(W.PACE_FROM):
        pace = W.POINT_PACE.get(point_id, W.PACE[pace_class(kind, W.TREE[keys.index(point_id)][3])])
        scale = pace / total * W.AREA_PACE.get(paid_on(W.TREE[keys.index(point_id)][3]), 1)
    else:
        scale = W.EARLY_STRETCH
    # Rounded to tens so the rows read as a designer's numbers.
    scale *= W.PRICE_SCALE
    return [(r, max(10, int(round(m * scale * units_per_minute(r) / 10.0)) * 10)) for r, m in price]


def revealed_island(reveal):
    """The island a point's structure stands on (a bridge counts as the island it leaves)."""
    if reveal in W.ISLANDS:
        return reveal
    if crossing(reveal) in W.BRIDGES:
        return W.BRIDGES[crossing(reveal)][0]
    if reveal in W.HUBS:
        return W.HUBS[reveal][1]
    return W.FORGES[reveal][2]


def paid_on(reveal):
    """The area a point is paid for on: where its structure stands, or for an island the area its
    bridge leaves."""
    if reveal in W.ISLANDS:
        return next(a for a, b in W.BRIDGES.values() if b == reveal)
    return revealed_island(reveal)


def marker_position(point_id, kind, reveal):
    """Bridges: on the island's edge before the bridge (a far span's on the near span); islands: on
    the far end of the bridge that leads there; hubs and forges: in front of the structure."""
    if crossing(reveal) in W.BRIDGES:
        pos, size, (dx, dz) = span_geometry(reveal)
        length = size[0] if dx else size[1]
        return [pos[0] - dx * (length / 2 + 2.5), 0, pos[2] - dz * (length / 2 + 2.5)]
    if reveal in W.ISLANDS:
        bridge_id = next(i for i, (a, b) in W.BRIDGES.items() if b == reveal)
        a, b = W.BRIDGES[bridge_id]
        pos, size, (dx, dz) = bridge_geometry(a, b)
        length = size[0] if dx else size[1]
        return [pos[0] + dx * (length / 2 - 2), 0, pos[2] + dz * (length / 2 - 2)]
    if reveal in W.HUBS:
        p = at(W.HUBS[reveal][1], W.HUBS[reveal][2])
    else:
        p = at(W.FORGES[reveal][2], W.FORGES[reveal][3])
    return [p[0], 0, p[2] - 3.5]


def reveal_id(reveal):
    if reveal in W.ISLANDS:
        return reveal + "Island"
    if reveal in W.FORGES:
        return forge_id(reveal)
    return reveal


def point_id(key):
    return key + "Point"


def unlock_tree():
    # The start island is the root; every other point waits for its parent. Fixed prices early on,
    # so the first steps are cheap; the automatic pricer prices two bridges and the axe hub, from
    # the kinds the points before them released.
    root = obj("startPoint", "StartPoint", [0, 0, 0], [
        {"type": "UnlockManager", "unique_ID": "startPoint", "unlockType": "smallIsland", "itemUnlocked": True,
         "priceSet": True, "resourcePricePrefab": "priceRow"}])
    points = [root]
    for key, parent, kind, reveal, price, resource, enemy in W.TREE:
        pid = point_id(key)
        name = pid[0].upper() + pid[1:]
        points.append(unlock_point(pid, name, point_id(parent), kind, marker_position(key, kind, reveal),
                                   reveal_id(reveal), price_rows(key, price), new_resource=resource, enemy=enemy))
    return points


# ---- the player ----

def player():
    swing = {"length": 0.8, "loop": True, "events": [
        {"time": 0.25, "operation": "StartDealDamage"}, {"time": 0.45, "operation": "EndDealDamage"},
        {"time": 0.7, "operation": "TryTriggerQTE"}],
        # The tool in hand is held level, its ray straight ahead, and sweeps the whole view cone
        # while it strikes, so whatever the target finder picked in the cone is hit.
        "tracks": [{"path": "Tools", "channel": "Rotation", "keys": [
            {"time": 0, "value": [0, -SWING_HALF_ANGLE - 5, 0]}, {"time": 0.25, "value": [0, -SWING_HALF_ANGLE, 0]},
            {"time": 0.45, "value": [0, SWING_HALF_ANGLE, 0]}, {"time": 0.8, "value": [0, -SWING_HALF_ANGLE - 5, 0]}]}]}
    animator = {"type": "Animator", "controller": {
        "parameters": [{"name": "Player", "type": "Float"}],
        "states": [{"name": "Idle", "clip": {"length": 1, "loop": True}},
                   {"name": "Walk", "clip": {"length": 0.6, "loop": True}},
                   {"name": "Swing", "clip": swing}],
        "defaultState": "Idle",
        "selectors": [{"parameter": "Player", "states": [{"value": 0, "state": "Idle"}, {"value": 1, "state": "Walk"},
                                                         {"value": 2, "state": "Swing"}]}]}}

    def tool(id_, name, tag, tool_type, target, color):
        return obj(id_, name, [0, 0.9, 0.3], rotation=[-90, 0, 0], tag=tag, comps=[
            {"type": "DamageDealer", "dealerType": "Player", "tool": tool_type, "destructibleType": target,
             "objectLayer": ["Destructible", "Enemy"], "weaponLength": TOOL_REACH}],
            children=[obj(None, "Blade", [0, -0.55, 0], comps=[mesh("Box", color, [0.15, 0.9, 0.15])]),
                      obj(None, "Head", [0, -1.0, 0.12], comps=[mesh("Box", color, [0.12, 0.2, 0.35])])])

    def sword():
        # As in the enemies scene: held level, its ray straight ahead at chest height.
        return obj("sword", "Sword", [0, 1, 0.4], rotation=[-90, 0, 0], comps=[
            mesh("Box", [0.85, 0.85, 0.9], [0.15, 1, 0.15], [0, -0.5, 0]),
            {"type": "DamageDealer", "dealerType": "Player", "tool": "Sword", "destructibleType": "Enemy",
             "objectLayer": ["Enemy"], "weaponLength": TOOL_REACH}])

    hp = obj("hpBar", "HpBar", [0, 2.4, 0], scale=0.01, active=False, comps=[
        {"type": "Canvas", "mode": "World"}, rect((0, 0), (160, 20)), {"type": "OpacityGroup", "alpha": 0},
        {"type": "LookAtCamera"}],
        children=[obj("hpSlow", "HpSlow", comps=[rect((0, 0), (160, 20)), image("HealthTrail")]),
                  obj("hpFast", "HpFast", comps=[rect((0, 0), (160, 20)), image("Health")])])
    return obj("player", "Player", [0, 0, -4], tag="Player", layer="Player", comps=[
        box_collider([0.8, 1.8, 0.8], [0, 0.9, 0]),
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        # The walk slides along trees, rocks and buildings and stays on the islands and bridges.
        {"type": "CharacterMover", "blockers": WALK_BLOCKERS, "ground": WALK_GROUND},
        {"type": "Player", "playerData": {"playerLevel": 1, "speed": 4, "axeLevel": 1, "axeDamage": 5,
                                          "pickaxeLevel": 1, "pickaxeDamage": 5, "swordLevel": 1,
                                          "swordDamage": 8},
         "floatingTextPrefab": "levelLabel", "health": 200, "hpBar": "hpBar", "hpFast": "hpFast",
         "hpSlow": "hpSlow", "qteProbability": QTE_PROBABILITY},
        {"type": "ResourceGathering", "tools": "tools", "axe": "axe", "pickaxe": "pickaxe", "sword": "sword",
         "viewRadius": VIEW_RADIUS, "viewAngle": 90, "targetMask": ["Destructible", "Enemy"], "obstacleMask": ["Obstacle"]},
        {"type": "Awakening", "awakenedAura": "aura", "awakeningCooldown": 10},
        {"type": "Unlock", "_unlock": "UnlockZone"},
        animator,
        mesh("Capsule", [0.2, 0.45, 0.85], [0.8, 1.8, 0.8], [0, 0.9, 0])],
        children=[obj("tools", "Tools", active=False, children=[
            tool("axe", "Axe", "Axe", "Axe", "Tree", [0.75, 0.75, 0.8]),
            tool("pickaxe", "Pickaxe", "Pickaxe", "Pickaxe", "Rock", [0.5, 0.5, 0.55]),
            sword()]),
            copy.deepcopy(next(x for x in scene_object(GATHERING, "player")["children"] if x.get("id") == "aura")),
            hp,
            # A nose shows which way the character faces, and so where its view cone points.
            obj(None, "Nose", [0, 1.45, 0.42], comps=[mesh("Box", [0.95, 0.8, 0.65], [0.22, 0.18, 0.3])])])


# ---- the heads-up display ----

TOP_LEFT, TOP_RIGHT, TOP, BOTTOM_LEFT, BOTTOM_RIGHT, CENTER = (0, 1), (1, 1), (0.5, 1), (0, 0), (1, 0), (0.5, 0.5)


def hud():
    c = []
    half = (len(HUD_RESOURCES) + 1) // 2
    c.append(obj("inventoryPanel", "Inventory", comps=[
        rect((20, -20), (330, 10 + 48 * half), TOP_LEFT, (0, 1)), image("", [0.1, 0.1, 0.15, 0.5])], children=[
        obj("inventoryList", "Column0", comps=[rect((-80, 0), (150, 48 * half)),
                                               {"type": "LayoutGroup", "spacing": 2, "padding": [0, 0]}]),
        obj("inventoryList2", "Column1", comps=[rect((80, 0), (150, 48 * half)),
                                                {"type": "LayoutGroup", "spacing": 2, "padding": [0, 0]}])]))
    c.append(obj("iconLibrary", "Icons", active=False, children=[
        obj("icon" + r, r, comps=[rect((0, 0), (100, 100)), image(r)]) for r in HUD_RESOURCES] + [
        obj("iconDiamond", "DiamondIcon", comps=[rect((0, 0), (100, 100)), image("Diamond")]),
        obj("iconBridge", "BridgeIcon", comps=[rect((0, 0), (100, 100)), image("Bridge")]),
        obj("iconIsland", "IslandIcon", comps=[rect((0, 0), (100, 100)), image("Island")]),
        obj("iconHub", "HubIcon", comps=[rect((0, 0), (100, 100)), image("Hub")]),
        obj("iconUpgrade", "UpgradeIcon", comps=[rect((0, 0), (100, 100)), image("Upgrade")])] + [
        obj("icon" + e, e + "Icon", comps=[rect((0, 0), (100, 100)), image(e)]) for e in ENEMY_ICONS]))
    c.append(main_quest_panel())
    c.append(obj("diamondIcon", "DiamondIcon", comps=[rect((-230, -60), (70, 70), TOP_RIGHT), image("Diamond")]))
    c.append(obj("diamondText", "DiamondText", comps=[rect((-110, -60), (150, 70), TOP_RIGHT),
                                                      text("0", 44, align="Left")]))
    # The money counter, the coin pile and the ring event of the gathering scene (the pile's button,
    # which pays nothing, stays in the gathering scene).
    gathering_hud = scene_object(GATHERING, "hud")["children"]
    c += [copy.deepcopy(next(x for x in gathering_hud if x.get("id") == i))
          for i in ("money", "coinEffect", "ringQte")]
    # The ring waits at the right edge, small, clear of the play area and the stick.
    ring = next(x for x in c if x.get("id") == "ringQte")
    ring["scale"] = 0.45
    ring["components"][0].update(anchoredPosition=[-110, 0], anchorMin=[1, 0.5], anchorMax=[1, 0.5])
    ring["components"][1]["hideWhileIdle"] = True  # only the developer key starts it here
    c.append(obj("awakenTimer", "AwakenTimer", active=False, comps=[
        rect((0, -60), (300, 80), TOP), text("01:00", 56, [1, 0.85, 0.3])]))
    # The buttons sit in the bottom-right corner, clear of the menus they open, which take the middle.
    c.append(button("infoButton", "Button_Info", (-100, 300), (150, 80), "Info", anchor=BOTTOM_RIGHT))
    c.append(button("questsButton", "Button_Quests", (-100, 200), (150, 80), "Quests", anchor=BOTTOM_RIGHT))
    # Home asks first (the confirmation dialog below starts the game over on Yes).
    c.append(button("homeButton", "Button_Home", (-100, 100), (150, 80), "Home", anchor=BOTTOM_RIGHT))
    c.append(obj("joystick", "Joystick", comps=[
        rect((260, 260), (360, 360), BOTTOM_LEFT), image("Stick", [1, 1, 1, 0.3]), {"type": "OnScreenJoystick"}]))
    c.append(bar_qte())
    c.append(side_quest_menu())
    c.append(info_menu())
    # The Home question and the fade that leaves the game, as in the gathering scene.
    c += [copy.deepcopy(next(x for x in gathering_hud if x.get("id") == i)) for i in ("homeConfirm", "fade")]
    return obj("hud", "HUD", layer="UI", comps=[
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "GameUI", "awakenTimerText": "awakenTimer", "diamondText": "diamondText",
         "diamondIcon": "diamondIcon", "QTE": {"barQTE": "barQte", "BarQTE": "barQte", "qteButton": "qteButton"}}],
        children=c)


def main_quest_panel():
    return obj("mainQuestPanel", "MainQuestPanel", comps=[
        # Top right under the balances: the top middle of the screen shows what lies ahead.
        rect((-20, -210), (380, 260), TOP_RIGHT, (1, 1)), image("", [0.1, 0.1, 0.15, 0.5]),
        {"type": "RewardManager", "pileOfDiamonds": "mainQuestPile", "diamondsAmount": 10,
         "endValue": [310, 175]},
        {"type": "MainQuestUI", "rewardManager": "mainQuestPanel",
         "objectivePrefab": "objectiveEntry", "objectiveParent": "mainQuestGoals", "questDescription": "mainQuestText"}],
        children=[obj("mainQuestText", "Description", comps=[rect((0, 100), (360, 50)), text("", 30)]),
                  obj("mainQuestGoals", "Goals", comps=[rect((0, -30), (360, 190)),
                                                        {"type": "LayoutGroup", "spacing": 4, "padding": [0, 0]}]),
                  obj("mainQuestPile", "Pile", comps=[rect((0, 0), (10, 10))], children=diamond_pile("main", 10))])


# The two menus in the middle of the screen: on a portrait screen they stay clear of the inventory's
# last row above them (it ends 510 units from the top) and of the stick below (it starts 1480 down).
MENU_CENTRE, MENU_SIZE = (0, -35), (1000, 940)


def side_quest_menu():
    # Fits the portrait and the landscape screens; the panels (900 × 200) stack in the list.
    menu = obj("questMenu", "QuestMenu", scale=0, active=False, comps=[
        rect(MENU_CENTRE, MENU_SIZE), image("", [0.08, 0.08, 0.12, 0.95], raycastTarget=True)],
        children=[label(None, "Heading", (0, 410), (600, 70), "Side quests", 48),
                  obj("questList", "QuestList", comps=[rect((0, -50), (940, 820)),
                                                       {"type": "LayoutGroup", "spacing": 16, "padding": [20, 0]}]),
                  button("questMenuClose", "Button_CloseQuests", (430, 410), (90, 90), "X", font=40)])
    return obj("sideQuests", "SideQuests", comps=[
        {"type": "QuestUI", "questPanelPrefab": "questPanel", "QuestMenu": "questMenu",
         "questListContainer": "questList", "open": "questsButton", "close": "questMenuClose"}], children=[menu])


def bar_qte():
    # Low on the screen, below the hub and forge panels that open above the player; the whole panel
    # is the button to tap, under a one-line hint.
    button_ = obj("qteButton", "QTEButton", active=False, comps=[
        rect((0, 0), (760, 280)), image("", [1, 1, 1, 0.04], raycastTarget=True), {"type": "Button"}],
        children=[obj(None, "Label", comps=[rect((0, -100), (400, 60)), text("TAP!", 48)])])
    return obj("barQte", "BarQTE", active=False, comps=[
        rect((0, -380), (760, 280)), image("", [0.1, 0.1, 0.15, 0.9]),
        {"type": "BarQTE", "marker": "qteMarker", "successZone": "qteZone", "barTransform": "qteBar",
         "speed": 900, "timerFill": "qteTimerFill"}],
        children=[obj("qteBar", "Bar", comps=[rect((0, 20), (600, 40)), image("Bar")]),
                  obj("qteZone", "Zone", comps=[rect((120, 20), (90, 40)), image("Zone")]),
                  obj("qteMarker", "Marker", comps=[rect((-300, 20), (12, 60)), image("Marker")]),
                  obj("qteTimerFill", "TimerFill", comps=[rect((0, -40), (600, 14)), image("Zone")]),
                  label(None, "Hint", (0, 100), (700, 50), "Tap when the marker is in the zone", 34),
                  button_])




def info_menu():
    # Each statistics row names what it belongs to; the resource buttons stand in columns below.
    stats = []
    for i, who in enumerate(("player", "axe", "pickaxe", "sword")):
        y = 240 - 70 * i
        stats.append(label(None, who.capitalize() + "Name", (-330, y), (200, 50), who.capitalize(), 32, align="Left"))
        stats.append(label(who + "StatLevel", who.capitalize() + "Level", (-60, y), (240, 50), "", 30))
        stats.append(label(who + "StatValue", who.capitalize() + "Value", (220, y), (300, 50), "", 30))
    per = (len(HUD_RESOURCES) + MENU_COLUMNS - 1) // MENU_COLUMNS
    columns = [obj(p, "ResourceButtons%d" % i, comps=[
        rect((-360 + 240 * i, -260), (240, per * 62)), {"type": "LayoutGroup", "spacing": 6, "padding": [0, 0]}])
        for i, (p, _) in enumerate(menu_columns())]
    return obj("infoMenu", "InfoMenu", scale=0, comps=[
        rect(MENU_CENTRE, MENU_SIZE), image("", [0.08, 0.08, 0.12, 0.95], raycastTarget=True),
        {"type": "ResourceMenu", "resourceIcon": "menuIcon", "resourceText": "menuAmount",
         "playerStats": ["playerStatLevel", "playerStatValue"], "axeStats": ["axeStatLevel", "axeStatValue"],
         "pickaxeStats": ["pickaxeStatLevel", "pickaxeStatValue"],
         "swordStats": ["swordStatLevel", "swordStatValue"], "open": "infoButton", "close": "infoMenuClose"}],
        children=stats + [
            obj("menuIcon", "SelectedIcon", comps=[rect((-200, 380), (110, 110)), image()]),
            label("menuAmount", "SelectedAmount", (60, 380), (340, 80), "", 48, align="Left")] + columns + [
            button("infoMenuClose", "Button_Close", (430, 410), (90, 90), "X", font=40)])


# ---- quests ----

def quest(name, description, g):
    goals = {"objectiveType": "Gather",
             "resourceGoals": [{"resourceType": r, "targetAmount": n} for r, n in g["resources"]],
             "enemyGoals": [{"enemyType": e, "targetAmount": n} for e, n in g["enemies"]],
             "unlockGoals": [{"unlockType": u} for u in g["unlocks"]],
             "upgradeGoals": [{"upgradeType": u, "targetLevel": n} for u, n in g["upgrades"]]}
    return {"questName": name, "description": description, "objectives": [goals]}


MAIN_QUESTS = [quest(*q) for q in W.MAIN_QUESTS]

UNLOCK_ICONS = {"Bridge": "iconBridge", "smallIsland": "iconIsland"}


def unlock_icon(kind):
    if kind in UNLOCK_ICONS:
        return UNLOCK_ICONS[kind]
    return "iconIsland" if kind.endswith("Island") or kind.endswith("Dungeon") else "iconHub"


def inventory_columns():
    half = (len(HUD_RESOURCES) + 1) // 2
    return [("inventoryList", HUD_RESOURCES[:half]), ("inventoryList2", HUD_RESOURCES[half:])]


def menu_columns():
    per = (len(HUD_RESOURCES) + MENU_COLUMNS - 1) // MENU_COLUMNS
    return [("menuRows%d" % i, HUD_RESOURCES[i * per:(i + 1) * per]) for i in range(MENU_COLUMNS)]


def managers():
    return [
        obj("gameManager", "GameManager", comps=[{"type": "GameManager", "minResourceIncrement": 1,
                                                   "maxResourceIncrement": 4}]),
        obj("playerManager", "PlayerManager", comps=[{"type": "PlayerManager", "player": "player"}]),
        obj("icons", "ResourceIcons", comps=[{"type": "ResourceUIManager",
            "resourceEntries": [{"resourceType": r, "iconImage": "icon" + r} for r in HUD_RESOURCES],
            "unlockEntries": [{"unlockType": u, "iconImage": unlock_icon(u)} for u in UNLOCK_KINDS],
            "enemyEntries": [{"enemyType": e, "iconImage": "icon" + e} for e in ENEMY_ICONS],
            "upgradeEntries": [{"upgradeType": u, "iconImage": "iconUpgrade"}
                               for u in ("Player", "Axe", "Pickaxe", "Sword")]}]),
        obj("inventory", "ResourceSystem", comps=[{"type": "ResourceSystem", "resourceUIParent": "inventoryList",
            "uiGroups": [
                {"parent": p, "resourceUIPrefab": "hudRow", "resourceFilter": kinds, "imageAssignment": "FindByName"}
                for p, kinds in inventory_columns()] + [
                {"parent": p, "resourceUIPrefab": "menuRow", "resourceFilter": kinds, "imageAssignment": "FindByName"}
                for p, kinds in menu_columns()]}]),
        obj("pricer", "ResourcePriceManager", comps=[{"type": "ResourcePriceManager",
                                                      **dict(W.PRICER, baseCost=priced(W.PRICER["baseCost"]))}]),
        obj("quests", "QuestManager", comps=[{"type": "QuestManager", "mainQuests": MAIN_QUESTS,
                                              "maxActiveSideQuests": 3,
                                              "_availableResources": ["Wood", "Stone"],
                                              "_availableEnemies": ["Mushrooms"]}]),
        obj("diamonds", "DiamondManager", comps=[{"type": "DiamondManager"}]),
        obj("enemyRegistry", "EnemyRegistry", comps=[{"type": "EnemyManager", "enemyEntries": [
            {"enemyType": kind, "enemeyPrefab": enemy_id(kind)} for kind in W.ENEMIES]}]),
    ]


def sprites():
    s = []
    for scene_ in (GATHERING, UNLOCKS, QUESTS, ENEMIES):
        s += [sp for sp in scene_.get("sprites", []) if sp["name"] not in {x["name"] for x in s}]
    own = [{"name": r, "color": list(c), "glyph": g} for r, c, g in W.RESOURCES]
    own += [{"name": n, "color": c, "glyph": g} for n, c, g in (
        ("Diamond", [0.4, 0.85, 1.0], "D"), ("Coin", [1.0, 0.8, 0.2], "$"), ("Panel", [0.1, 0.1, 0.15], ""),
        ("Bar", [0.3, 0.3, 0.3], ""), ("Zone", [0.2, 0.8, 0.3], ""), ("Marker", [1, 1, 1], "|"),
        ("Health", [0.85, 0.15, 0.15], ""), ("HealthTrail", [1, 0.85, 0.3], ""), ("Stick", [1, 1, 1], ""),
        ("Circle", [1, 1, 1], ""), ("Ring", [1, 1, 1], ""), ("Bridge", [0.5, 0.36, 0.2], "B"),
        ("Island", [0.35, 0.6, 0.3], "I"), ("Hub", [0.3, 0.5, 0.8], "H"), ("Upgrade", [0.9, 0.9, 0.3], "^"))]
    own += [{"name": e, "color": c, "glyph": g} for e, (c, g) in ENEMY_ICONS.items()]
    # The game's own entries win over a sub-scene's sprite of the same name (the unlock scene's
    # bridge shows "Br", which is the bricks' glyph here).
    s = [x for x in s if x["name"] not in HUD_RESOURCES and x["name"] not in {o["name"] for o in own}] + own
    seen = set()
    s = [x for x in s if not (x["name"] in seen or seen.add(x["name"]))]
    # Round things are drawn round: the stick's base, the coins, the unlock circles, the rings.
    for x in s:
        if x["name"] in ROUND_SPRITES:
            x["shape"] = ROUND_SPRITES[x["name"]]
    return s


def scene():
    return {
        "layers": {"Default": 0, "UI": 5, "Destructible": 8, "Obstacle": 9, "Enemy": 10, "Player": 11, "Debris": 12},
        "tags": ["Player", "Island", "Axe", "Pickaxe", "UnlockZone"],
        "sprites": sprites(),
        "settings": {"physics": {"gravity": [0, -9.81, 0]}, "backgroundColor": [0.15, 0.35, 0.6]},
        "templates": templates(),
        "objects": [
            obj("camera", "Main Camera", [0, 10, -12], rotation=[51.34, 0, 0], comps=[
                {"type": "Camera", "isMain": True, "fieldOfView": 50, "followTarget": "player",
                 "followOffset": [0, 16, -12]}]),
        ] + managers() + world() + unlock_tree() + [player(), hud()],
    }


# One object per line where it fits, so the file reads top-down like the hand-written scenes.
def dump(value, indent=0):
    pad = "  " * indent
    flat = json.dumps(value)
    if len(flat) + len(pad) <= 118 or not isinstance(value, (dict, list)):
        return flat
    if isinstance(value, list):
        inner = ",\n".join(pad + "  " + dump(v, indent + 1) for v in value)
        return "[\n" + inner + "\n" + pad + "]"
    inner = ",\n".join(pad + "  " + json.dumps(k) + ": " + dump(v, indent + 1) for k, v in value.items())
    return "{\n" + inner + "\n" + pad + "}"


def preview(value, area):
    """The scene with every point open and the player standing on `area`: a look at an island
    without playing there (`--preview AREA --out FILE`, then a screenshot of FILE)."""
    def walk(o):
        for c in o.get("components", []):
            if c.get("type") == "UnlockManager":
                c["itemUnlocked"] = True
        if o.get("id") == "player":
            cx, cz = island_center(area)
            o["position"] = [cx, 0, cz - 3]
        for ch in o.get("children", []):
            walk(ch)
    for o in value["objects"]:
        walk(o)
    return value


if __name__ == "__main__":
    import argparse
    ap = argparse.ArgumentParser(description="Writes the game scene.")
    ap.add_argument("--out", default=OUT)
    ap.add_argument("--preview", choices=sorted(W.ISLANDS), help="every point open, the player on this area")
    a = ap.parse_args()
    value = scene()
    if a.preview:
        value = preview(value, a.preview)
    with open(a.out, "w") as f:
        f.write(dump(value) + "\n")
    print("wrote", os.path.normpath(a.out))
