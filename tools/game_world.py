"""The world of the game scene as plain tables: islands, their nodes and enemies, the unlock tree,
the hubs, the forges and the main quests. `tools/game_scene.py` turns them into scene objects.

The world, seen from above (x to the right, z away from the camera; each island 24 by 24, the
pearl islet 16 by 16, bridges across the 8-unit straits):

                               Winter (32, 64) ---- CopperOre (64, 64)
                                     |                     |
    Forest (0, 32) ------------ Rocky (32, 32)       SilverOre (64, 32)
         |                                                 |
    Start (0, 0) -- Pearl (-30, 0)   BlueDungeon (32, 0) - GoldOre (64, 0)
                                          |
                                    RedDungeon (32, -32)

Each island asks a little more of the tools than the one before (the pickaxe level of its rocks,
the sword level of its enemies) and releases its own resource. The axe and player hubs' pools
grow one kind per upgrade in the order of the resource list, so they never ask for a resource
whose island lies beyond the level they sell; the sword and pickaxe hubs, raised level after
level all through the world, ask for what grows around them.

Pacing: a price is written as minutes of work (the `m` of each point) for the bot's measured
gathering rate, spread over the kinds the point charges; `tools/balance.py` shows where the
minutes land.
"""

# Gathered units per minute of steady work at one kind of node (tokens, walking and regrowth
# included); a forge's product costs its rate in these units.
GATHER_PER_MINUTE = 260
# Enemy rewards per minute of fighting for them (50 to 100 a kill, a minute's respawn, and the
# later foes take long fights and beat the player back now and then).
DROPS_PER_MINUTE = 60

FORGES = {
    # target: (source, rate, island, local position, colour)
    "Planks": ("Wood", 3, "forest", (7, -4), (0.7, 0.3, 0.2)),
    "RefinedStone": ("Stone", 3, "rocky", (-2, -7), (0.5, 0.5, 0.6)),
    "Bricks": ("Stone", 4, "rocky", (4, -6), (0.7, 0.32, 0.25)),
    "Iron": ("Stone", 5, "winter", (6, -5), (0.45, 0.5, 0.55)),
    "Copper": ("CopperOre", 3, "copper", (-6, -5), (0.85, 0.5, 0.25)),
    "Silver": ("SilverOre", 3, "silver", (-6, 5), (0.8, 0.82, 0.85)),
    "Gold": ("GoldOre", 3, "gold", (4, 6), (0.95, 0.8, 0.2)),
    "BlueGem": ("BlueCrystal", 4, "blue", (6, 5), (0.2, 0.4, 0.95)),
    "RedGem": ("RedCrystal", 4, "red", (6, -5), (0.9, 0.15, 0.2)),
}

FORGE_KIND = {"Planks": "plankForge", "RefinedStone": "refinedStoneForge", "Bricks": "brickForge",
              "Iron": "ironForge", "Copper": "copperForge", "Silver": "silverForge", "Gold": "goldForge",
              "BlueGem": "blueGemForge", "RedGem": "redGemForge"}

# Resource colours (icons, tokens) and the glyph an icon shows.
RESOURCES = [
    ("Wood", (0.55, 0.35, 0.17), "W"), ("Planks", (0.85, 0.65, 0.4), "P"), ("Stone", (0.6, 0.6, 0.62), "S"),
    ("RefinedStone", (0.75, 0.75, 0.85), "RS"), ("Bricks", (0.7, 0.32, 0.25), "Br"), ("Iron", (0.45, 0.5, 0.55), "Fe"),
    ("IceCrystals", (0.7, 0.9, 1.0), "Ic"), ("CopperOre", (0.8, 0.45, 0.2), "Co"), ("Copper", (0.9, 0.55, 0.3), "Cu"),
    ("SilverOre", (0.62, 0.64, 0.7), "So"), ("Silver", (0.85, 0.87, 0.9), "Ag"), ("GoldOre", (0.8, 0.65, 0.2), "Go"),
    ("Gold", (0.95, 0.8, 0.2), "Au"), ("BlueCrystal", (0.35, 0.55, 0.95), "Bc"), ("BlueGem", (0.2, 0.35, 1.0), "Bg"),
    ("RedCrystal", (0.95, 0.4, 0.4), "Rc"), ("RedGem", (0.9, 0.1, 0.2), "Rg"), ("Pearls", (0.95, 0.92, 0.88), "Pe"),
    ("BlueGemKey", (0.3, 0.6, 1.0), "Kb"), ("RedGemKey", (1.0, 0.35, 0.35), "Kr"),
]

# Node looks: (base node, shapes of the full look as (shape, colour, size, centre)); the worn look
# is the full one shrunk, the destroyed look a low stump of the first shape's colour.
LOOKS = {
    "oak": ("tree", [("Cylinder", (0.45, 0.3, 0.15), (0.4, 1.2, 0.4), (0, 0.6, 0)),
                     ("Sphere", (0.2, 0.55, 0.2), (1.5, 1.4, 1.5), (0, 1.7, 0))]),
    "birch": ("tree", [("Cylinder", (0.9, 0.88, 0.82), (0.3, 1.8, 0.3), (0, 0.9, 0)),
                       ("Sphere", (0.55, 0.78, 0.3), (1.2, 1.6, 1.2), (0, 2.2, 0))]),
    "pine": ("tree", [("Cylinder", (0.35, 0.22, 0.12), (0.35, 1.0, 0.35), (0, 0.5, 0)),
                      ("Capsule", (0.12, 0.35, 0.22), (1.1, 2.4, 1.1), (0, 2.0, 0)),
                      ("Sphere", (0.95, 0.97, 1.0), (0.6, 0.4, 0.6), (0, 3.1, 0))]),
    "palm": ("tree", [("Cylinder", (0.6, 0.45, 0.25), (0.25, 2.6, 0.25), (0, 1.3, 0)),
                      ("Box", (0.45, 0.7, 0.2), (2.0, 0.2, 2.0), (0, 2.7, 0))]),
    "rock": ("rock", [("Sphere", (0.55, 0.55, 0.58), (1.2, 1.1, 1.1), (0, 0.55, 0))]),
    "boulder": ("rock", [("Box", (0.42, 0.4, 0.38), (1.3, 1.2, 1.2), (0, 0.6, 0)),
                         ("Box", (0.5, 0.48, 0.45), (0.7, 0.5, 0.7), (0.2, 1.4, 0.1))]),
    "clam": ("rock", [("Sphere", (0.92, 0.78, 0.75), (1.4, 0.6, 1.2), (0, 0.3, 0)),
                      ("Sphere", (0.98, 0.97, 0.95), (0.35, 0.35, 0.35), (0, 0.55, 0))]),
    "ice": ("rock", [("Box", (0.72, 0.9, 1.0), (1.0, 1.6, 1.0), (0, 0.8, 0)),
                     ("Box", (0.85, 0.95, 1.0), (0.5, 1.0, 0.5), (0.45, 0.5, 0.3))]),
    "copper": ("rock", [("Sphere", (0.75, 0.45, 0.25), (1.2, 1.1, 1.1), (0, 0.55, 0)),
                        ("Sphere", (0.9, 0.55, 0.25), (0.5, 0.5, 0.5), (0.35, 0.9, 0))]),
    "silver": ("rock", [("Box", (0.5, 0.52, 0.58), (1.2, 1.0, 1.2), (0, 0.5, 0)),
                        ("Box", (0.88, 0.9, 0.95), (0.4, 0.7, 0.4), (0, 1.2, 0))]),
    "gold": ("rock", [("Sphere", (0.6, 0.5, 0.3), (1.3, 1.0, 1.2), (0, 0.5, 0)),
                      ("Sphere", (1.0, 0.82, 0.15), (0.6, 0.6, 0.6), (0, 1.0, 0))]),
    "bluecrystal": ("rock", [("Capsule", (0.3, 0.5, 1.0), (0.6, 2.0, 0.6), (0, 1.0, 0)),
                             ("Capsule", (0.5, 0.7, 1.0), (0.4, 1.2, 0.4), (0.5, 0.6, 0.2))]),
    "redcrystal": ("rock", [("Capsule", (0.95, 0.2, 0.25), (0.6, 2.0, 0.6), (0, 1.0, 0)),
                            ("Capsule", (1.0, 0.5, 0.45), (0.4, 1.2, 0.4), (-0.5, 0.6, 0.2))]),
}

# (look, resource, required level, health)
NODES = {
    "oak": ("oak", "Wood", 1, 30), "birch": ("birch", "Wood", 2, 45), "pine": ("pine", "Wood", 3, 70),
    "palm": ("palm", "Wood", 4, 90), "rock": ("rock", "Stone", 1, 40), "boulder": ("boulder", "Stone", 2, 60),
    "clam": ("clam", "Pearls", 1, 45), "ice": ("ice", "IceCrystals", 3, 70), "copper": ("copper", "CopperOre", 4, 80),
    "silver": ("silver", "SilverOre", 5, 90), "gold": ("gold", "GoldOre", 6, 100),
    "bluecrystal": ("bluecrystal", "BlueCrystal", 7, 110), "redcrystal": ("redcrystal", "RedCrystal", 8, 120),
}

# Enemy kinds: (base template, attack style, health, weapon damage, detection range, colour, scale)
ENEMIES = {
    "Mushrooms": ("skeleton", "Fists", 30, 4, 6, (0.85, 0.2, 0.2), 0.7),
    "Golem": ("golem", "FistsAndRanged", 60, 7, 8, (0.5, 0.47, 0.45), 1.0),
    "IceGiant": ("golem", "FistsAndRanged", 90, 9, 8, (0.65, 0.85, 1.0), 1.3),
    "Grunt": ("skeleton", "Fists", 110, 10, 7, (0.4, 0.5, 0.25), 1.25),
    "Bandit": ("bandit", "Ranged", 100, 6, 8, (0.6, 0.25, 0.2), 1.0),
    "Cactus": ("bandit", "Ranged", 130, 7, 8, (0.3, 0.65, 0.3), 1.15),
    "Skeleton": ("skeleton", "Melee", 150, 11, 7, (0.9, 0.88, 0.8), 1.0),
    "Beholder": ("bandit", "Ranged", 160, 8, 9, (0.55, 0.3, 0.75), 1.2),
    "ChestMonster": ("skeleton", "Fists", 200, 13, 6, (0.6, 0.4, 0.15), 1.1),
}

# Islands: ground colour, centre, size, nodes (kind, local x, z), spawners (enemy, reward, sword
# level, local x, z).
ISLANDS = {
    "start": dict(name="StartIsland", center=(0, 0), size=24, ground=(0.35, 0.6, 0.3),
                  nodes=[("oak", -4, 3), ("oak", -6, -4), ("oak", -5, 8), ("oak", -8, 6), ("oak", -6, -7),
                         ("rock", 4, 2), ("rock", 7, -3), ("rock", 5, 7), ("rock", 8, 3)]),
    "forest": dict(name="ForestIsland", center=(0, 32), size=24, ground=(0.25, 0.5, 0.22),
                   nodes=[("oak", -10, -4), ("birch", -2, -7), ("oak", -9, 3), ("birch", -3, 2), ("oak", 2, 6),
                          ("birch", 8, 5), ("oak", 4, -2), ("birch", -6, 8), ("rock", 0, 9), ("rock", 4, 1)],
                   spawners=[("Mushrooms", "Wood", 1, 0, 1), ("Mushrooms", "Planks", 1, 5, 9)]),
    "pearl": dict(name="PearlIslet", center=(-30, 0), size=16, ground=(0.93, 0.85, 0.62),
                  nodes=[("clam", -4, 4), ("clam", 3, 5), ("clam", -5, -3), ("clam", 1, 0), ("oak", 0, -6)]),
    "rocky": dict(name="RockyIsland", center=(32, 32), size=24, ground=(0.55, 0.52, 0.45),
                  nodes=[("boulder", -7, 5), ("boulder", -4, 6), ("rock", 7, 8), ("boulder", 9, 2),
                         ("rock", -9, -1), ("boulder", 3, 4), ("oak", 2, -2)],
                  spawners=[("Golem", "Stone", 2, 10, 5), ("Golem", "Iron", 2, -10, 10)]),
    "winter": dict(name="WinterIsland", center=(32, 64), size=24, ground=(0.9, 0.93, 0.97),
                   nodes=[("ice", -7, 5), ("ice", -4, 6), ("ice", 7, 7), ("pine", -8, -3), ("pine", -4, -7),
                          ("pine", 10, 5), ("rock", 2, 3), ("ice", -9, 0)],
                   spawners=[("IceGiant", "IceCrystals", 3, -4, -1), ("IceGiant", "Iron", 3, -10, 5)]),
    "copper": dict(name="CopperOreIsland", center=(64, 64), size=24, ground=(0.72, 0.5, 0.35),
                   nodes=[("copper", -2, 6), ("copper", 5, 8), ("copper", 5, 3), ("copper", -8, 4),
                          ("rock", 4, -6), ("oak", 9, -7)],
                   spawners=[("Grunt", "CopperOre", 4, 0, 4), ("Grunt", "Copper", 4, 10, -10)]),
    "silver": dict(name="SilverOreIsland", center=(64, 32), size=24, ground=(0.45, 0.48, 0.55),
                   nodes=[("silver", 6, -5), ("silver", 6, 4), ("silver", -8, -4), ("silver", 3, -5),
                          ("pine", 9, 9), ("rock", -2, -1)],
                   spawners=[("Bandit", "SilverOre", 5, 10, -10), ("Bandit", "Silver", 5, -10, -8)]),
    "gold": dict(name="GoldOreIsland", center=(64, 0), size=24, ground=(0.88, 0.78, 0.48),
                 nodes=[("gold", -6, -5), ("gold", 0, -4), ("gold", 8, -5), ("gold", -6, 4), ("palm", 3, 9),
                        ("palm", -3, 5), ("palm", 9, 9)],
                 spawners=[("Cactus", "GoldOre", 6, 10, -10), ("Cactus", "Gold", 6, -10, -10)]),
    "blue": dict(name="BlueGemDungeon", center=(32, 0), size=24, ground=(0.18, 0.2, 0.35),
                 nodes=[("bluecrystal", -7, 6), ("bluecrystal", 0, 8), ("bluecrystal", -8, -5),
                        ("bluecrystal", 8, -3), ("rock", -4, -6)],
                 spawners=[("Skeleton", "BlueGemKey", 7, -4, 1), ("Skeleton", "BlueGemKey", 7, 10, -9),
                           ("Beholder", "BlueGem", 7, -5, 9)]),
    # Islets: small islands off the later ones, a short detour for pearls and the host's ore.
    "frost": dict(name="FrostIslet", center=(32, 92), size=12, ground=(0.8, 0.88, 0.95),
                  nodes=[("ice", -3, 2), ("clam", 3, 3), ("ice", 2, -3), ("clam", -3, -3)]),
    "ember": dict(name="EmberIslet", center=(92, 64), size=12, ground=(0.62, 0.38, 0.25),
                  nodes=[("copper", -3, 2), ("clam", 3, 3), ("copper", 2, -3), ("clam", -3, -3)]),
    "mist": dict(name="MistIslet", center=(92, 32), size=12, ground=(0.55, 0.6, 0.68),
                 nodes=[("silver", -3, 2), ("clam", 3, 3), ("silver", 2, -3), ("clam", -3, -3)]),
    "sun": dict(name="SunIslet", center=(92, 0), size=12, ground=(0.95, 0.85, 0.55),
                nodes=[("gold", -3, 2), ("palm", 3, 3), ("gold", 2, -3), ("clam", -3, -3)]),
    "dune": dict(name="DuneIslet", center=(64, -28), size=12, ground=(0.85, 0.7, 0.45),
                 nodes=[("gold", -3, 2), ("clam", 3, 3), ("palm", 2, -3), ("clam", -3, -3)],
                 spawners=[("Cactus", "Gold", 6, 4, -1)]),
    "grotto": dict(name="CrystalGrotto", center=(4, -32), size=12, ground=(0.25, 0.15, 0.3),
                   nodes=[("bluecrystal", -3, 2), ("redcrystal", 3, 3), ("bluecrystal", 2, -3),
                          ("redcrystal", -3, -3)]),
    "vault": dict(name="RedVault", center=(32, -58), size=12, ground=(0.35, 0.1, 0.1),
                  nodes=[("redcrystal", -3, 3), ("redcrystal", 3, -3), ("clam", 3, 3)],
                  spawners=[("ChestMonster", "RedGemKey", 8, -2, -2)]),
    "red": dict(name="RedGemDungeon", center=(32, -32), size=24, ground=(0.3, 0.12, 0.12),
                nodes=[("redcrystal", -7, 5), ("redcrystal", 7, 4), ("redcrystal", -6, -6),
                       ("redcrystal", 3, -5), ("rock", 10, -6)],
                spawners=[("ChestMonster", "RedGemKey", 8, 0, 2), ("ChestMonster", "RedGemKey", 8, 10, 3),
                          ("Beholder", "RedGem", 8, 10, 10)]),
}

# Bridges: (from island, to island); each lies across the strait between them.
BRIDGES = {
    "bridgeNorth": ("start", "forest"), "bridgeWest": ("start", "pearl"), "bridgeForestEast": ("forest", "rocky"),
    "bridgeRockyNorth": ("rocky", "winter"), "bridgeWinterEast": ("winter", "copper"),
    "bridgeCopperSouth": ("copper", "silver"), "bridgeSilverSouth": ("silver", "gold"),
    "bridgeGoldWest": ("gold", "blue"), "bridgeBlueSouth": ("blue", "red"),
    "bridgeWinterNorth": ("winter", "frost"), "bridgeCopperEast": ("copper", "ember"),
    "bridgeSilverEast": ("silver", "mist"), "bridgeGoldEast": ("gold", "sun"), "bridgeGoldSouth": ("gold", "dune"),
    "bridgeRedWest": ("red", "grotto"), "bridgeRedSouth": ("red", "vault"),
}
# Crossings built in two spans, each its own opening (the far span's id): on the later islands a
# whole bridge was one long wait, often with a tool upgrade in it; two smaller steps keep something
# opening while the player saves up.
SPANS = {"bridgeCopperSouth": "bridgeCopperSouthFar", "bridgeCopperEast": "bridgeCopperEastFar",
         "bridgeSilverEast": "bridgeSilverEastFar", "bridgeSilverSouth": "bridgeSilverSouthFar",
         "bridgeGoldWest": "bridgeGoldWestFar", "bridgeGoldEast": "bridgeGoldEastFar",
         "bridgeGoldSouth": "bridgeGoldSouthFar", "bridgeBlueSouth": "bridgeBlueSouthFar"}

# Upgrade hubs: (upgrade kind, island, local position, first requirements, pool, next pool index,
# amount range, colour). A pool grows one kind per upgrade in the order of the resource list from
# the next index on. The sword and pickaxe hubs keep theirs as written (NO_GROWTH): grown, their
# late levels drew two kinds from a dozen, so a level cost two minutes of wood or a quarter of an
# hour of forged iron and bricks from islands behind the player, and the openings waited for it.
NO_GROWTH = 17
HUBS = {
    "axeHub": ("Axe", "forest", (-7, -4), [("Wood", 150), ("Stone", 100)], ["Wood", "Stone"], 1, (110, 160),
               (0.3, 0.5, 0.8)),
    "swordHub": ("Sword", "pearl", (4, 0), [("Wood", 200), ("Pearls", 80)], ["Wood", "Stone", "Pearls"], NO_GROWTH,
                 (60, 90), (0.75, 0.2, 0.25)),
    "pickaxeHub": ("Pickaxe", "rocky", (-7, -6), [("Stone", 150), ("Wood", 100)], ["Wood", "Stone"], NO_GROWTH,
                   (60, 90), (0.6, 0.6, 0.7)),
    "playerHub": ("Player", "rocky", (9, -5), [("Stone", 120), ("Planks", 60)], ["Stone", "Planks"], 3, (120, 180),
                  (0.8, 0.5, 0.3)),
}
HUB_KIND = {"Axe": "axeUpgradeHub", "Sword": "swordUpgradeHub", "Pickaxe": "pickaxeUpgradeHub",
            "Player": "playerUpgradeHub"}

# The unlock tree, in the order the world opens: (point id, parent, kind, what it reveals, price,
# released resource, released enemy). A price is ("auto") for the automatic pricer or a list of
# (resource, minutes of work) spread as the header says; the structure's island decides where
# the pay marker stands.
TREE = [
    ("bridgeNorth", "start", "Bridge", "bridgeNorth", [("Wood", 40), ("Stone", 20)], "Wood", "Mushrooms"),
    ("forestIsland", "bridgeNorth", "forestIsland", "forest", [("Wood", 120), ("Stone", 60)], "Wood", "Mushrooms"),
    ("axeHub", "forestIsland", "axeUpgradeHub", "axeHub", "auto", "Wood", "Mushrooms"),
    ("plankForge", "forestIsland", "plankForge", "Planks", [("Wood", 1.2), ("Stone", 0.6)], "Planks", "Mushrooms"),
    ("bridgeWest", "plankForge", "Bridge", "bridgeWest", "auto", "Stone", "Mushrooms"),
    ("pearlIslet", "bridgeWest", "smallIsland", "pearl", [("Planks", 3.5), ("Stone", 2)], "Pearls", "Mushrooms"),
    ("swordHub", "pearlIslet", "swordUpgradeHub", "swordHub", [("Pearls", 4), ("Wood", 3)], "Pearls", "Mushrooms"),
    ("bridgeForestEast", "axeHub", "Bridge", "bridgeForestEast", "auto", "Planks", "Golem"),
    ("rockyIsland", "bridgeForestEast", "rockyIsland", "rocky", [("Stone", 4), ("Planks", 3), ("Pearls", 1.5)],
     "Stone", "Golem"),
    ("pickaxeHub", "rockyIsland", "pickaxeUpgradeHub", "pickaxeHub", [("Stone", 3), ("Wood", 2)], "Stone", "Golem"),
    ("playerHub", "rockyIsland", "playerUpgradeHub", "playerHub", [("Stone", 3), ("Planks", 2)], "Stone", "Golem"),
    ("refinedStoneForge", "rockyIsland", "refinedStoneForge", "RefinedStone", [("Stone", 3), ("Planks", 2)],
     "RefinedStone", "Golem"),
    ("brickForge", "refinedStoneForge", "brickForge", "Bricks", [("RefinedStone", 3), ("Wood", 2)], "Bricks",
     "Golem"),
    ("bridgeRockyNorth", "pickaxeHub", "Bridge", "bridgeRockyNorth", [("Bricks", 2), ("RefinedStone", 2), ("Pearls", 2)], "Bricks", "Golem"),
    ("winterIsland", "bridgeRockyNorth", "winterIsland", "winter", [("Bricks", 6), ("Planks", 3), ("Pearls", 1)],
     "IceCrystals", "IceGiant"),
    ("ironForge", "winterIsland", "ironForge", "Iron", [("IceCrystals", 5), ("RefinedStone", 4)], "Iron", "IceGiant"),
    ("bridgeWinterNorth", "ironForge", "Bridge", "bridgeWinterNorth", [("Iron", 1.5), ("Wood", 1.5)], "Iron",
     "IceGiant"),
    ("frostIslet", "bridgeWinterNorth", "smallIsland", "frost", [("IceCrystals", 3), ("Bricks", 3)], "Pearls",
     "IceGiant"),
    ("bridgeWinterEast", "ironForge", "Bridge", "bridgeWinterEast", [("Iron", 1), ("IceCrystals", 1)], "IceCrystals", "IceGiant"),
    ("copperOreIsland", "bridgeWinterEast", "copperOreIsland", "copper", [("Iron", 6), ("IceCrystals", 5)],
     "CopperOre", "Grunt"),
    ("copperForge", "copperOreIsland", "copperForge", "Copper", [("CopperOre", 5), ("Bricks", 5)], "Copper", "Grunt"),
    ("bridgeCopperEast", "copperForge", "Bridge", "bridgeCopperEast", [("Copper", 1.5), ("Stone", 1.5)], "Copper",
     "Grunt"),
    ("bridgeCopperEastFar", "bridgeCopperEast", "Bridge", "bridgeCopperEastFar", [("CopperOre", 1.5), ("Wood", 1.5)],
     "Copper", "Grunt"),
    ("emberIslet", "bridgeCopperEastFar", "smallIsland", "ember", [("CopperOre", 5), ("Pearls", 1)], "Pearls", "Grunt"),
    ("bridgeCopperSouth", "copperForge", "Bridge", "bridgeCopperSouth", [("Copper", 1), ("Iron", 1)], "CopperOre", "Grunt"),
    ("bridgeCopperSouthFar", "bridgeCopperSouth", "Bridge", "bridgeCopperSouthFar", [("Copper", 1), ("CopperOre", 1)],
     "CopperOre", "Grunt"),
    ("silverOreIsland", "bridgeCopperSouthFar", "silverOreIsland", "silver", [("Copper", 7), ("Iron", 4), ("Pearls", 1)],
     "SilverOre", "Bandit"),
    ("silverForge", "silverOreIsland", "silverForge", "Silver", [("SilverOre", 5), ("Copper", 5)], "Silver", "Bandit"),
    ("bridgeSilverEast", "silverForge", "Bridge", "bridgeSilverEast", [("Silver", 1.5), ("SilverOre", 1.5)], "Silver",
     "Bandit"),
    ("bridgeSilverEastFar", "bridgeSilverEast", "Bridge", "bridgeSilverEastFar", [("SilverOre", 1.5), ("Wood", 1.5)],
     "Silver", "Bandit"),
    ("mistIslet", "bridgeSilverEastFar", "smallIsland", "mist", [("SilverOre", 5), ("Pearls", 1)], "Pearls", "Bandit"),
    ("bridgeSilverSouth", "silverForge", "Bridge", "bridgeSilverSouth", [("Silver", 1), ("CopperOre", 1)], "SilverOre", "Bandit"),
    ("bridgeSilverSouthFar", "bridgeSilverSouth", "Bridge", "bridgeSilverSouthFar", [("Silver", 1), ("SilverOre", 1)],
     "SilverOre", "Bandit"),
    ("goldOreIsland", "bridgeSilverSouthFar", "goldOreIsland", "gold", [("Silver", 6), ("SilverOre", 4)], "GoldOre",
     "Cactus"),
    ("goldForge", "goldOreIsland", "goldForge", "Gold", [("GoldOre", 5), ("Silver", 5)], "Gold", "Cactus"),
    ("bridgeGoldEast", "goldForge", "Bridge", "bridgeGoldEast", [("Gold", 1.5), ("GoldOre", 1.5)], "Gold", "Cactus"),
    ("bridgeGoldEastFar", "bridgeGoldEast", "Bridge", "bridgeGoldEastFar", [("GoldOre", 1.5), ("Wood", 1.5)],
     "Gold", "Cactus"),
    ("sunIslet", "bridgeGoldEastFar", "smallIsland", "sun", [("GoldOre", 5), ("Pearls", 1)], "Pearls", "Cactus"),
    ("bridgeGoldSouth", "sunIslet", "Bridge", "bridgeGoldSouth", [("Gold", 1.5), ("Wood", 1.5)], "Gold", "Cactus"),
    ("bridgeGoldSouthFar", "bridgeGoldSouth", "Bridge", "bridgeGoldSouthFar", [("GoldOre", 1.5), ("Gold", 1.5)],
     "Gold", "Cactus"),
    ("duneIslet", "bridgeGoldSouthFar", "smallIsland", "dune", [("GoldOre", 3), ("Silver", 3)], "GoldOre", "Cactus"),
    ("bridgeGoldWest", "goldForge", "Bridge", "bridgeGoldWest", [("Gold", 1), ("SilverOre", 1)], "GoldOre", "Cactus"),
    ("bridgeGoldWestFar", "bridgeGoldWest", "Bridge", "bridgeGoldWestFar", [("Gold", 1), ("GoldOre", 1)],
     "GoldOre", "Cactus"),
    ("blueGemDungeon", "bridgeGoldWestFar", "blueGemDungeon", "blue", [("Gold", 6), ("GoldOre", 4), ("Pearls", 2)],
     "BlueCrystal", "Skeleton"),
    ("blueGemForge", "blueGemDungeon", "blueGemForge", "BlueGem", [("BlueGemKey", 4), ("BlueCrystal", 5)],
     "BlueGem", "Beholder"),
    ("bridgeBlueSouth", "blueGemForge", "Bridge", "bridgeBlueSouth", [("BlueGemKey", 2), ("BlueGem", 3)],
     "BlueGemKey", "Beholder"),
    ("bridgeBlueSouthFar", "bridgeBlueSouth", "Bridge", "bridgeBlueSouthFar", [("BlueCrystal", 1.5), ("BlueGem", 1.5)],
     "BlueGemKey", "Beholder"),
    ("redGemDungeon", "bridgeBlueSouthFar", "redGemDungeon", "red", [("BlueGem", 6), ("Gold", 5), ("BlueCrystal", 3)],
     "RedCrystal", "ChestMonster"),
    ("redGemForge", "redGemDungeon", "redGemForge", "RedGem", [("RedGemKey", 2), ("RedCrystal", 5)], "RedGem",
     "ChestMonster"),
    ("bridgeRedWest", "redGemDungeon", "Bridge", "bridgeRedWest", [("BlueCrystal", 1.5), ("BlueGem", 1.5)], "RedGem",
     "ChestMonster"),
    ("crystalGrotto", "bridgeRedWest", "smallIsland", "grotto", [("RedCrystal", 4), ("BlueCrystal", 4)], "Pearls",
     "ChestMonster"),
    ("bridgeRedSouth", "redGemForge", "Bridge", "bridgeRedSouth", [("RedGemKey", 1), ("RedCrystal", 2)], "RedGemKey",
     "ChestMonster"),
    ("redVault", "bridgeRedSouth", "smallIsland", "vault", [("RedGem", 4), ("Gold", 4)], "RedGemKey", "ChestMonster"),
]
# Hand-fixed amounts (the first two points) are written as amounts, not minutes.
FIXED_AMOUNTS = {"bridgeNorth", "forestIsland"}

# From the winter island on, a point's minutes are only weights: the price is scaled to the
# minutes its kind of structure takes, so the openings come at an even pace (the bot measured
# about ten minutes of play for each of these) and none stands out as a wall. Each span of a
# crossing built in two ("span") costs about two thirds of a whole bridge.
PACE_FROM = "winterIsland"
PACE = {"island": 23, "dungeon": 18, "forge": 18, "islet": 16, "bridge": 18, "span": 14}
# Points that charge less than their kind: the first forge of the winter, copper and gold islands
# and of each dungeon, and the red dungeon itself, also wait for the tool levels their foes,
# nodes and quests ask for (two or three upgrades at once); the red vault's gold and the crystal
# grotto's blue crystals come from far away, and the red vault's bridge waits for the chest
# monsters' keys. The mist and sun islets and the silver ore island come right after the far
# spans of long crossings, whose wait for their ingredients the sweeps found the longest.
POINT_PACE = {"ironForge": 11, "copperForge": 14, "goldForge": 12, "blueGemForge": 10, "redGemForge": 7,
              "redVault": 12, "crystalGrotto": 13, "redGemDungeon": 14, "bridgeRedSouth": 9,
              "mistIslet": 13, "sunIslet": 13.5, "silverOreIsland": 19.5}
# A minute of the tables buys less play on the later islands: their nodes are tougher, their foes
# fight longer and the ingredients lie further apart. These factors scale the prices of the points
# paid for on each area (an island or islet counts as the area its bridge leaves) so that each area
# opens at about the same pace; they come from `tools/balance.py` sweeps.
AREA_PACE = {"winter": 1.0, "copper": 1.05, "silver": 0.95, "gold": 0.85, "blue": 1.15, "red": 0.64}
# Before that the listed minutes stand, stretched by this much.
EARLY_STRETCH = 2.9

# Every price the tables compute (the points' rows, the hubs' amounts, the automatic pricer's base
# cost) is multiplied by this: one knob for how long the whole world takes.
PRICE_SCALE = 1.25

# Automatic prices: the first point it prices costs `baseCost` of the newest kind, and every
# point after that `multiplier` times more.
PRICER = dict(baseCost=250, multiplier=1.12, availableResources=["Wood", "Stone"])


def goals(resources=(), unlocks=(), upgrades=(), enemies=()):
    return dict(resources=list(resources), unlocks=list(unlocks), upgrades=list(upgrades), enemies=list(enemies))


# Main quests: (name, description, goals). Resource goals count what is gathered while the quest
# is current; enemy goals the kills while it is current; unlock goals of bridges and small islands
# only while current, of every other kind at any time; upgrade goals count levels.
MAIN_QUESTS = [
    ("FirstWood", "Chop some trees", goals(resources=[("Wood", 20)])),
    ("FirstStone", "Break rocks for stone", goals(resources=[("Stone", 15)])),
    ("FirstBridge", "Open the bridge to the forest", goals(unlocks=["Bridge"])),
    ("Forest", "Open the forest island", goals(unlocks=["forestIsland"], resources=[("Wood", 60)])),
    ("SharperAxe", "Upgrade the axe to level 2", goals(upgrades=[("Axe", 2)])),
    ("Forge", "Open the plank forge", goals(unlocks=["plankForge"])),
    ("Mushrooms", "Clear the mushrooms from the forest", goals(enemies=[("Mushrooms", 2)])),
    ("Pearls", "Dig pearls on the pearl islet", goals(resources=[("Pearls", 40)])),
    ("Blade", "Open the sword hub", goals(unlocks=["swordUpgradeHub"])),
    ("RockyIsland", "Cross to the rocky island", goals(unlocks=["rockyIsland"], resources=[("Stone", 100)])),
    ("StrongerPickaxe", "Upgrade the pickaxe to level 3", goals(upgrades=[("Pickaxe", 3)])),
    ("Refining", "Open the refined stone and brick forges", goals(unlocks=["refinedStoneForge", "brickForge"])),
    ("Golems", "Break two golems", goals(enemies=[("Golem", 2)])),
    ("Stronger", "Train the player to level 3", goals(upgrades=[("Player", 3)])),
    ("Winter", "Reach the winter island", goals(unlocks=["winterIsland"])),
    ("Ice", "Cut ice crystals", goals(resources=[("IceCrystals", 60)])),
    ("IceGiant", "Topple an ice giant", goals(enemies=[("IceGiant", 1)], unlocks=["ironForge"])),
    ("Copper", "Mine copper ore on its island", goals(unlocks=["copperOreIsland"], resources=[("CopperOre", 80)])),
    ("Grunts", "Drive off the grunts", goals(enemies=[("Grunt", 2)], unlocks=["copperForge"])),
    ("Silver", "Open the silver ore island and its forge", goals(unlocks=["silverOreIsland", "silverForge"])),
    ("Bandits", "Disarm the bandits", goals(enemies=[("Bandit", 2)], resources=[("SilverOre", 60)])),
    ("Gold", "Reach the gold ore island", goals(unlocks=["goldOreIsland"], upgrades=[("Sword", 6)])),
    ("GoldOre", "Dig gold ore and open the gold forge", goals(resources=[("GoldOre", 80)], unlocks=["goldForge"])),
    ("Cacti", "Trim the cacti", goals(enemies=[("Cactus", 2)])),
    ("BlueDungeon", "Open the blue gem dungeon", goals(unlocks=["blueGemDungeon"], upgrades=[("Pickaxe", 7)])),
    ("Keepers", "Defeat the dungeon's keepers", goals(enemies=[("Skeleton", 2), ("Beholder", 1)])),
    ("BlueGems", "Open the blue gem forge", goals(unlocks=["blueGemForge"], resources=[("BlueCrystal", 60)])),
    ("RedDungeon", "Descend to the red gem dungeon", goals(unlocks=["redGemDungeon"], upgrades=[("Sword", 8)])),
    ("Chests", "Open the chest monsters", goals(enemies=[("ChestMonster", 2)])),
    ("RedGems", "Open the red gem forge", goals(unlocks=["redGemForge"], resources=[("RedCrystal", 60)])),
]
