#!/usr/bin/env bash
# The long stop-and-resume check (CI runs a two-minute one in tests/e2e/SaveResumeTest.cpp):
# the bot plays the game for MINUTES (default 15) with --save, a second run resumes from that
# save for one frame and dumps the scene, and every saved field must equal the resumed one; then
# the bot plays on for five more minutes and must keep what the first run had reached.
#   bash tools/resume_check.sh [MINUTES] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh > /dev/null
minutes="${1:-15}"
seed="${2:-1}"
isles="${ISLES_BUILD_DIR:-build}/isles"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run() { "$isles" --scene 1 --headless --seed "$seed" --log-level warning "$@"; }

run --autoplay --seconds "$((minutes * 60))" --save "$work/save.json"
cp "$work/save.json" "$work/first.json"
run --seconds 0.0167 --save "$work/save.json" --dump "$work/resumed.json" > /dev/null
run --autoplay --seconds 300 --save "$work/save.json" | tail -1
python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
first = json.load(open(f"{work}/first.json"))
dump = json.load(open(f"{work}/resumed.json"))
later = json.load(open(f"{work}/save.json"))
found = {}
def walk(o):
    for c in o["components"]:
        found.setdefault(c["type"], []).append((o, c))
    for k in o.get("children", []):
        walk(k)
for o in dump["objects"]:
    walk(o)
problems = []
def same(what, a, b):
    if a != b:
        problems.append(f"{what}: saved {json.dumps(b)[:200]}, resumed {json.dumps(a)[:200]}")
one = lambda t: found[t][0][1]
same("inventory", one("ResourceSystem")["resourceAmounts"], first["inventory"])
same("diamonds", one("DiamondManager")["diamonds"], first["diamonds"])
same("money", one("MoneyScript")["money"], first["money"])
points = {c["unique_ID"]: c for _, c in found["UnlockManager"]}
for p in first["unlockPoints"]:
    for f in ("itemUnlocked", "priceSet", "resourcePrices"):
        same(f"point {p['key']} {f}", points[p["key"]][f], p[f])
hubs = {o["name"] + "_UpgradeData": c for o, c in found["UpgradeManager"]}
for h in first["hubs"]:
    for f in ("nextResourceIndex", "availableResources", "upgradeRequirements", "amountRange"):
        same(f"hub {h['saveKey']} {f}", hubs[h["saveKey"]][f], h[f])
o, c = found["Player"][0]
same("player levels", c["playerData"], first["player"]["playerData"])
same("player position", o["position"], first["player"]["position"])
q = one("QuestManager")
same("main quest", q["currentMainQuestIndex"], first["quests"]["currentQuestIndex"])
same("main quest goals", q["mainQuests"], first["quests"]["mainQuests"])
same("side quests", q["activeQuests"], first["sideQuests"]["activeQuests"])
same("difficulty", q["difficultyLevel"], first["sideQuests"]["difficultyLevel"])
p = one("ResourcePriceManager")
same("pricer base cost", p["baseCost"], first["pricer"]["baseCost"])
same("pricer queue", p["newResourcesQueue"], first["pricer"]["newResourcesQueue"])
opened = lambda s: {x["key"] for x in s["unlockPoints"] if x["itemUnlocked"]}
if not opened(first) <= opened(later):
    problems.append(f"points lost on resuming: {sorted(opened(first) - opened(later))}")
if later["quests"]["currentQuestIndex"] < first["quests"]["currentQuestIndex"]:
    problems.append("the main quest went back")
for line in problems:
    print("resume check:", line)
print(f"resume check: {len(opened(first))} points open and main quest {first['quests']['currentQuestIndex']} "
      f"after the first run, {len(opened(later))} and {later['quests']['currentQuestIndex']} five minutes after resuming")
sys.exit(1 if problems else 0)
PY
