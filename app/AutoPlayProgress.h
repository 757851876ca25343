#pragma once
// Where a run of the game stands, measured from the game's own components: the game time at
// which each unlock point opened and each main quest was done, the structures open out of the
// total, and one line of progress (game time, structures, main quest, levels, diamonds, a few
// totals) for runs watched by hand or read by the balancing tool. Sample it after every tick;
// it notices an opening on the frame after it happened, which is what a player sees too.
#include <string>
#include <vector>

#include "DependencyClasses.h"

namespace isles {

class Scene;

struct ProgressEvent {
    enum class Kind { Point, Quest };
    Kind kind = Kind::Point;
    std::string name;   // the point's id, or the quest's name
    std::string what;   // the point's unlock kind; empty for a quest
    double time = 0;    // game seconds
};

class AutoPlayProgress {
public:
    // Records what opened or was done since the last sample; returns the new events.
    std::vector<ProgressEvent> Sample(Scene& scene);

    const std::vector<ProgressEvent>& Events() const { return events_; }
    int PointsOpen() const { return open_; }
    int PointsTotal() const { return total_; }
    int QuestsDone() const { return questsDone_; }
    int QuestsTotal() const { return questsTotal_; }
    // Every point open and every main quest done.
    bool Complete() const { return total_ > 0 && open_ == total_ && questsTotal_ > 0 && questsDone_ == questsTotal_; }
    // Unlock kinds among the opened points.
    std::vector<UnlockType> KindsOpened() const;
    // The longest stretch of game time in which no point opened, from the start to the last
    // opening (or to `now` while points are still closed).
    double LongestQuietStretch(double now) const;

    std::string Line(Scene& scene) const;
    static std::string Clock(double seconds);  // "h:mm:ss"

private:
    std::vector<ProgressEvent> events_;
    std::vector<std::string> seenPoints_;
    std::vector<UnlockType> kinds_;
    int open_ = 0;
    int total_ = 0;
    int questsDone_ = 0;
    int questsTotal_ = 0;
};

}  // namespace isles
