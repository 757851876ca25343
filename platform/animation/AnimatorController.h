#pragma once
// The description of an animation controller, written in the scene file as the Animator's
// "controller" field: float and trigger parameters, named states each playing one clip, state
// selection by a float parameter's value, and transitions fired by triggers.
//
// A clip has a length in seconds, a loop flag, a playback speed, events at set times (each names
// an operation offered by a component of the animator's object) and optional transform keys that
// give the look (position, Euler rotation or scale of the object itself or of a child reached by
// a "/"-separated path of child names, linear between keys). A non-looping clip that ends goes to
// its state's `next` state when one is named, and otherwise holds its last pose.
#include <string>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Reflect.h"
#include "platform/util/Math.h"

namespace isles {
enum class AnimParameterType { Float, Trigger };
enum class KeyChannel { Position, Rotation, Scale };
}  // namespace isles
ISLES_ENUM_NAMES(isles::AnimParameterType, "Float", "Trigger")
ISLES_ENUM_NAMES(isles::KeyChannel, "Position", "Rotation", "Scale")

namespace isles {

struct AnimParameter {
    std::string name;
    AnimParameterType type = AnimParameterType::Float;
    float defaultValue = 0;
    void Reflect(Archive& ar) {
        Field(ar, "name", name);
        Field(ar, "type", type);
        Field(ar, "defaultValue", defaultValue);
    }
};

struct ClipEvent {
    float time = 0;  // seconds into the clip
    std::string operation;
    std::string argument;
    void Reflect(Archive& ar) {
        Field(ar, "time", time);
        Field(ar, "operation", operation);
        Field(ar, "argument", argument);
    }
};

struct TransformKey {
    float time = 0;
    Vec3 value;
    void Reflect(Archive& ar) {
        Field(ar, "time", time);
        Field(ar, "value", value);
    }
};

struct KeyTrack {
    std::string path;  // empty: the animator's own object
    KeyChannel channel = KeyChannel::Position;
    std::vector<TransformKey> keys;  // in time order
    void Reflect(Archive& ar) {
        Field(ar, "path", path);
        Field(ar, "channel", channel);
        Field(ar, "keys", keys);
    }
};

struct AnimClip {
    float length = 1;
    bool loop = false;
    float speed = 1;
    std::vector<ClipEvent> events;
    std::vector<KeyTrack> tracks;
    void Reflect(Archive& ar) {
        Field(ar, "length", length, Range{0, 3600});
        Field(ar, "loop", loop);
        Field(ar, "speed", speed);
        Field(ar, "events", events);
        Field(ar, "tracks", tracks);
    }
};

struct AnimState {
    std::string name;
    AnimClip clip;
    std::string next;  // where a non-looping clip goes when it ends; empty: hold the last pose
    void Reflect(Archive& ar) {
        Field(ar, "name", name);
        Field(ar, "clip", clip);
        Field(ar, "next", next);
    }
};

// A float parameter picks a state: the entry with the largest value at or below the parameter
// (the lowest entry when the parameter is below them all).
struct StateThreshold {
    float value = 0;
    std::string state;
    void Reflect(Archive& ar) {
        Field(ar, "value", value);
        Field(ar, "state", state);
    }
};

struct StateSelector {
    std::string parameter;
    std::vector<StateThreshold> states;
    void Reflect(Archive& ar) {
        Field(ar, "parameter", parameter);
        Field(ar, "states", states);
    }
};

// Fires when its trigger is set while the current state is `from` (empty: any state).
struct AnimTransition {
    std::string trigger;
    std::string from;
    std::string to;
    void Reflect(Archive& ar) {
        Field(ar, "trigger", trigger);
        Field(ar, "from", from);
        Field(ar, "to", to);
    }
};

struct AnimatorController {
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::string defaultState;  // empty: the first state
    std::vector<StateSelector> selectors;
    std::vector<AnimTransition> transitions;
    void Reflect(Archive& ar) {
        Field(ar, "parameters", parameters);
        Field(ar, "states", states);
        Field(ar, "defaultState", defaultState);
        Field(ar, "selectors", selectors);
        Field(ar, "transitions", transitions);
    }
};

}  // namespace isles
