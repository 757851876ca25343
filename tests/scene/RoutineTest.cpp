#include <gtest/gtest.h>

#include <array>

#include "TestComponents.h"
#include "platform/scene/Scene.h"

using namespace isles;
using namespace isles::test;

namespace {

class Ticker : public Behaviour {
    ISLES_COMPONENT(Ticker)
public:
    std::vector<std::string> log;
    Routine Wait(float seconds, std::string tag) {
        co_await WaitForSeconds(seconds);
        log.push_back(tag);
    }
    Routine WaitReal(float seconds, std::string tag) {
        co_await WaitForSecondsRealtime(seconds);
        log.push_back(tag);
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await NextFrame();
        }
    }
    void Later() { log.push_back("later"); }
    // Queues many more calls from inside a delayed call (the runner's list grows under it).
    void Burst() {
        log.push_back("burst");
        for (int i = 0; i < 40; ++i) Invoke(*this, &Ticker::Later, 0.5f);
    }
    virtual void Turn() { log.push_back("ticker turn"); }
};

class Turner : public Ticker {
    ISLES_COMPONENT(Turner)
public:
    void Turn() override { log.push_back("turner turn"); }
};

// Starts a wait of `seconds` from its first Update.
class UpdateStarter : public Ticker {
    ISLES_COMPONENT(UpdateStarter)
public:
    float seconds = 0;
    bool started = false;
    void Update() override {
        if (started) return;
        started = true;
        StartRoutine(*this, Wait(seconds, "done"));
    }
};

class Routines : public ::testing::Test {
protected:
    Routines() : go(scene.CreateObject("t")), t(go.AddComponent<Ticker>()) {}
    void Run(int frames, float dt = 0.1f) {
        for (int i = 0; i < frames; ++i) scene.Tick(dt);
    }
    Scene scene{1};
    GameObject& go;
    Ticker& t;
};

}  // namespace

TEST_F(Routines, GameTimeWaitResumesOnFirstFrameThatReachesIt) {
    StartRoutine(t, t.Wait(1.0f, "done"));
    Run(9);
    EXPECT_TRUE(t.log.empty());
    Run(1);
    EXPECT_EQ(t.log, std::vector<std::string>{"done"});
}

// Routines resume after the updates, but never in the frame their wait began: a wait of no time
// begun in an Update resumes in the next frame, one begun between frames in the coming frame.
TEST_F(Routines, AWaitNeverEndsInTheFrameItBegan) {
    auto& starter = scene.CreateObject("s").AddComponent<UpdateStarter>();
    Run(1);
    EXPECT_TRUE(starter.log.empty());
    Run(1);
    EXPECT_EQ(starter.log, std::vector<std::string>{"done"});

    StartRoutine(t, t.Wait(0, "between"));
    EXPECT_TRUE(t.log.empty());
    Run(1);
    EXPECT_EQ(t.log, std::vector<std::string>{"between"});
}

TEST_F(Routines, RunsAtOnceUpToFirstWaitAndNextFrameWaitsOneFrame) {
    StartRoutine(t, t.Frames(3));
    EXPECT_EQ(t.log, std::vector<std::string>{"frame0"});
    Run(1);
    EXPECT_EQ(t.log.size(), 2u);
    Run(5);
    EXPECT_EQ(t.log.size(), 3u);
}

TEST_F(Routines, TimeScaleZeroFreezesGameWaitsButNotRealTimeWaits) {
    StartRoutine(t, t.Wait(0.5f, "game"));
    StartRoutine(t, t.WaitReal(0.5f, "real"));
    scene.GetTime().timeScale = 0;
    Run(10);
    EXPECT_EQ(t.log, std::vector<std::string>{"real"});
    scene.GetTime().timeScale = 1;
    Run(5);
    EXPECT_EQ(t.log, (std::vector<std::string>{"real", "game"}));
}

TEST_F(Routines, StoppingAndRestartingResetsTheDelay) {
    RoutineHandle h = StartRoutine(t, t.Wait(1.0f, "hide"));
    Run(8);
    StopRoutine(t, h);
    EXPECT_FALSE(h);
    h = StartRoutine(t, t.Wait(1.0f, "hide"));
    Run(9);
    EXPECT_TRUE(t.log.empty()) << "the restarted wait counts from the restart";
    Run(1);
    EXPECT_EQ(t.log, std::vector<std::string>{"hide"});
}

TEST_F(Routines, SeveralRoutinesOnOneComponentAndStopAll) {
    StartRoutine(t, t.Wait(0.2f, "a"));
    StartRoutine(t, t.Wait(0.3f, "b"));
    StartRoutine(t, t.Wait(0.5f, "c"));
    Run(3);
    EXPECT_EQ(t.log, (std::vector<std::string>{"a", "b"}));
    StopAllRoutines(t);
    Run(5);
    EXPECT_EQ(t.log.size(), 2u);
}

TEST_F(Routines, DeactivationStopsRoutinesForGoodButDelayedCallsGoOn) {
    StartRoutine(t, t.Wait(0.5f, "routine"));
    Invoke(t, &Ticker::Later, 0.5f);
    go.SetActive(false);
    Run(3);
    go.SetActive(true);
    Run(5);
    EXPECT_EQ(t.log, std::vector<std::string>{"later"});
}

TEST_F(Routines, DelayedMemberCallsAndOtherCallsRunInTheOrderTheyWereMade) {
    Invoke(t, &Ticker::Burst, 0.2f);
    InvokeLater(t, [this] { t.log.push_back("lambda"); }, 0.2f);
    Invoke(t, &Ticker::Later, 0.2f);
    Turner& turner = go.AddComponent<Turner>();
    Invoke<Ticker>(turner, &Ticker::Turn, 0.2f);  // through the base: the override runs
    Run(3);
    EXPECT_EQ(t.log, (std::vector<std::string>{"burst", "lambda", "later"}));
    EXPECT_EQ(turner.log, std::vector<std::string>{"turner turn"});
    Run(6);
    EXPECT_EQ(t.log.size(), 43u) << "the calls queued from inside one all ran, once each";
}

TEST_F(Routines, DelayedCallsAndRoutinesDieWithTheirComponent) {
    StartRoutine(t, t.Wait(0.5f, "routine"));
    Invoke(t, &Ticker::Later, 0.5f);
    std::vector<std::string>* log = &t.log;  // t is freed at the end of the next frame
    size_t before = log->size();
    scene.Destroy(t);
    Run(1);
    EXPECT_EQ(scene.Routines().RoutineCount(), 0u);
    (void)before;
    Run(10);  // nothing may run on the freed component (sanitizers would catch it)
    SUCCEED();
}

namespace {

// Holds `N` words in its frame across its waits and reports whether they survived.
class Keeper : public Behaviour {
    ISLES_COMPONENT(Keeper)
public:
    int intact = 0, broken = 0;
    template <size_t N>
    Routine Hold(int id, int frames) {
        std::array<int, N> words;
        words.fill(id);
        for (int i = 0; i < frames; ++i) co_await NextFrame();
        bool ok = true;
        for (int w : words) ok &= w == id;
        (ok ? intact : broken)++;
    }
};

}  // namespace

// Frames of finished or stopped routines are handed to later ones: routines of many sizes, started,
// stopped and finished in a mix, must each keep their own frame intact.
TEST_F(Routines, RoutineFramesOfEverySizeStayTheirOwnWhileOthersComeAndGo) {
    auto& k = go.AddComponent<Keeper>();
    std::vector<RoutineHandle> started;
    int id = 0, stopped = 0;
    for (int round = 0; round < 40; ++round) {
        for (int j = 0; j < 4; ++j) {
            int frames = 1 + (round + j) % 5;
            switch ((round + j) % 4) {
                case 0: started.push_back(StartRoutine(k, k.Hold<3>(++id, frames))); break;
                case 1: started.push_back(StartRoutine(k, k.Hold<40>(++id, frames))); break;
                case 2: started.push_back(StartRoutine(k, k.Hold<150>(++id, frames))); break;
                default: started.push_back(StartRoutine(k, k.Hold<600>(++id, frames))); break;  // past the kept sizes
            }
        }
        if (round % 3 == 0) {
            RoutineHandle& h = started[started.size() - 2];
            if (scene.Service<RoutineRunner>()->IsRunning(h)) ++stopped;
            StopRoutine(k, h);
        }
        Run(1);
    }
    Run(10);
    EXPECT_EQ(k.broken, 0);
    EXPECT_EQ(k.intact + stopped, id);
}

namespace {

// A routine whose frame holds a guard: the guard's end shows when the runner freed the frame.
class Holder : public Behaviour {
    ISLES_COMPONENT(Holder)
public:
    struct Guard {
        int* freed;
        ~Guard() { ++*freed; }
    };
    int* freed = nullptr;
    RoutineHandle other;  // stopped from inside this one's resume when set
    Routine Hold(int frames, int stopSelfAt) {
        Guard g{freed};
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            if (other) StopRoutine(*this, other);
            if (i == stopSelfAt) StopAllRoutines(*this);
        }
    }
};

}  // namespace

// However a routine ends, its frame is freed by the end of the tick in which it ended (at once when
// it is stopped between ticks), and not before: the runner's clean-up must miss none of them.
TEST_F(Routines, AnEndedRoutineIsFreedByTheEndOfThatTick) {
    struct Case {
        const char* what;
        int frames, stopSelfAt;  // the routine ends by itself in the third tick, or never
        std::function<void(Scene&, GameObject&, Holder&, RoutineHandle)> end;  // after two ticks
        bool atOnce;
    };
    auto nothing = [](Scene&, GameObject&, Holder&, RoutineHandle) {};
    const std::vector<Case> cases = {
        {"finished", 3, -1, nothing, false},
        {"stopped itself", 50, 2, nothing, false},
        {"stopped by its handle", 50, -1, [](Scene&, GameObject&, Holder& h, RoutineHandle r) { StopRoutine(h, r); }, true},
        {"its component's all stopped", 50, -1, [](Scene&, GameObject&, Holder& h, RoutineHandle) { StopAllRoutines(h); }, true},
        {"its object switched off", 50, -1, [](Scene&, GameObject& go, Holder&, RoutineHandle) { go.SetActive(false); }, false},
        {"its component destroyed", 50, -1, [](Scene& s, GameObject&, Holder& h, RoutineHandle) { s.Destroy(h); }, false},
        {"stopped from inside another routine", 50, -1,
         [](Scene&, GameObject&, Holder& h, RoutineHandle r) {
             h.other = r;
             StartRoutine(h, h.Hold(50, -1));
         },
         false},
    };
    for (const Case& c : cases) {
        Scene s(1);
        GameObject& go = s.CreateObject("h");
        Holder& h = go.AddComponent<Holder>();
        int freed = 0;
        h.freed = &freed;
        RoutineHandle r = StartRoutine(h, h.Hold(c.frames, c.stopSelfAt));
        s.Tick(0.1f);
        s.Tick(0.1f);
        c.end(s, go, h, r);
        EXPECT_EQ(freed, c.atOnce ? 1 : 0) << c.what << ": before the tick";
        s.Tick(0.1f);
        EXPECT_EQ(freed, 1) << c.what << ": after the tick";
    }
}
