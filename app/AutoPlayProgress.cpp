/*
 * Keeps a record of opened points and finished quests by comparing the scene with what earlier
 * calls have seen. Sample is the method that changes the record; the counts, the completeness
 * check and the longest quiet stretch read it, so they are as fresh as the last Sample and zero
 * before the first. Line mixes the two: counts from the record, and quest name, levels, diamonds
 * and stock straight from the scene.
 */
#include "app/AutoPlayProgress.h"

#include <algorithm>
#include <cmath>

#include "DiamondManager.h"
#include "Player.h"
#include "QuestManager.h"
#include "ResourceSystem.h"
#include "UnlockManager.h"
#include "platform/scene/Scene.h"
#include "platform/util/NumberFormat.h"

namespace isles {

std::vector<ProgressEvent> AutoPlayProgress::Sample(Scene& scene) {
    std::vector<ProgressEvent> fresh;
    const double now = scene.GetTime().time;
    int total = 0;
    // The roots start open; they are the world's ground, not a structure to open.
    for (UnlockManager* point : FindObjectsOfType<UnlockManager>(scene, true)) {
        if (!point->parentManager) continue;
        ++total;
        if (!point->itemUnlocked) continue;
        const std::string& name = point->unique_ID;
        // The id is the key that keeps a point from being reported twice, so ids must differ: two
        // open points sharing one add 2 to total_ but 1 to open_.
        if (std::find(seenPoints_.begin(), seenPoints_.end(), name) != seenPoints_.end()) continue;
        seenPoints_.push_back(name);
        if (std::find(kinds_.begin(), kinds_.end(), point->unlockType) == kinds_.end())
            kinds_.push_back(point->unlockType);
        // The event carries the time of this sample, so openings noticed together share one time.
        fresh.push_back({ProgressEvent::Kind::Point, name, std::string(EnumName(point->unlockType)), now});
    }
    total_ = total;
    open_ = static_cast<int>(seenPoints_.size());
    if (QuestManager* quests = QuestManager::Instance(scene)) {
        questsTotal_ = static_cast<int>(quests->mainQuests.size());
        // A quest counts as done once it is paid, before the next one becomes current.
        int done = std::min(questsTotal_, quests->currentMainQuestIndex() + (quests->completed() ? 1 : 0));
        // Catches up one quest at a time: going from 3 done to 5, it reports the quests at index 3
        // and 4 with the same time.
        for (; questsDone_ < done; ++questsDone_)
            fresh.push_back({ProgressEvent::Kind::Quest, quests->mainQuests[questsDone_].questName, "", now});
    }
    events_.insert(events_.end(), fresh.begin(), fresh.end());
    return fresh;
}

std::vector<UnlockType> AutoPlayProgress::KindsOpened() const { return kinds_; }

double AutoPlayProgress::LongestQuietStretch(double now) const {
    // Starting from 0 counts the wait before the first opening. Openings at 100, 400 and 450 give
    // 300; with points still closed at 1000, the running stretch of 550 wins.
    double last = 0, longest = 0;
    for (const ProgressEvent& e : events_) {
        if (e.kind != ProgressEvent::Kind::Point) continue;
        longest = std::max(longest, e.time - last);
        last = e.time;
    }
    if (open_ < total_) longest = std::max(longest, now - last);
    return longest;
}

std::string AutoPlayProgress::Clock(double seconds) {
    // Rounds to whole seconds before splitting, so 3599.6 becomes 1:00:00 rather than 0:59:60;
    // negative times show as zero.
    long s = std::lround(std::max(0.0, seconds));
    return Format("{0}:{1:00}:{2:00}", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
}

std::string AutoPlayProgress::Line(Scene& scene) const {
    std::string quest = "-";
    if (QuestManager* quests = QuestManager::Instance(scene)) {
        const Quest* current = quests->currentQuest();
        quest = Format("{0}/{1} {2}", questsDone_, questsTotal_, current ? current->questName : std::string("(all done)"));
    }
    std::string levels = "-";
    if (Player* player = FindObjectOfType<Player>(scene)) {
        const PlayerData& d = player->playerData;
        levels = Format("{0}/{1}/{2}/{3}", d.playerLevel, d.axeLevel, d.pickaxeLevel, d.swordLevel);
    }
    float diamonds = 0;
    if (DiamondManager* dm = FindObjectOfType<DiamondManager>(scene)) diamonds = dm->Diamonds();
    long held = 0;
    int kinds = 0;
    if (ResourceSystem* inventory = FindObjectOfType<ResourceSystem>(scene))
        for (int i = 0; i < EnumCount<ResourceType>(); ++i)
            if (int n = inventory->GetResourceAmount(static_cast<ResourceType>(i))) {
                held += n;
                ++kinds;
            }
    return Format("progress {0}  open {1}/{2}  quest {3}  levels {4}  diamonds {5}  held {6} of {7} kinds",
                  Clock(scene.GetTime().time), open_, total_, quest, levels, static_cast<int>(diamonds), std::to_string(held), kinds);
}

}  // namespace isles
