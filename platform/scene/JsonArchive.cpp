/*
 * Carries the fields that a Reflect method lists to JSON and back. Both classes walk the document
 * with a stack whose top is the object or array being worked on: beginning a record or list
 * pushes, ending it pops, and list elements go by order instead of by name. JsonWriter stores
 * values into that top node. JsonReader takes them through Next, which also tracks the path and
 * the keys used; a value that is missing or of the wrong type is not assigned, and a wrong one
 * adds a line to the caller's error list.
 */
#include "platform/scene/JsonArchive.h"

#include <charconv>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/util/FloatChars.h"

namespace isles {

using nlohmann::json;

std::string JsonTypeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned: return "integer";
        case json::value_t::number_float: return "number";
        case json::value_t::string: return "string";
        case json::value_t::array: return "array";
        case json::value_t::object: return "object";
        default: return "value";
    }
}

// ---- writer ----------------------------------------------------------------------------------

JsonWriter::JsonWriter(json& out, bool includeState, std::function<json(GameObject*)> refToJson)
    : includeState_(includeState), refToJson_(std::move(refToJson)) {
    // An object passed in keeps its other members; anything else is replaced. The stack holds
    // pointers, so out must outlive the writer.
    if (!out.is_object()) out = json::object();
    stack_.push_back(&out);
}

void JsonWriter::Put(const char* name, json value) {
    json& top = *stack_.back();
    if (name) top[name] = std::move(value);
    else top.push_back(std::move(value));
}

// Floats are written in their shortest round-trip form, so dumps read 0.1 and not 0.10000000149.
static json FloatJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    char buf[32];
    return std::stod(std::string(buf, ShortestChars(buf, buf + sizeof buf, v)));
}

void JsonWriter::Value(const char* name, float& v) { Put(name, FloatJson(v)); }
void JsonWriter::Value(const char* name, double& v) { Put(name, std::isfinite(v) ? json(v) : json(nullptr)); }

void JsonWriter::Value(const char* name, Quat& v) {
    Vec3 e = v.EulerAngles();
    Put(name, json::array({FloatJson(e.x), FloatJson(e.y), FloatJson(e.z)}));
}

// A value with no name is written as its number, so the dump still shows it.
void JsonWriter::EnumValue(const char* name, int& v, std::span<const std::string_view> names) {
    if (v >= 0 && static_cast<size_t>(v) < names.size()) Put(name, std::string(names[static_cast<size_t>(v)]));
    else Put(name, v);
}

void JsonWriter::RefValue(const char* name, RefBase& ref, RefResolver, RefOwner owner, const char*) {
    Object* o = ref.GetObject();
    Put(name, o ? refToJson_(owner(o)) : json(nullptr));
}

// When the value is present nothing is put here, because the write that follows stores it under
// the same name. The null for an absent one is what the reader turns back into absent.
bool JsonWriter::BeginOptional(const char* name, bool& present) {
    if (!present) Put(name, nullptr);
    return true;
}

bool JsonWriter::BeginRecord(const char* name) {
    Put(name, json::object());
    json& top = *stack_.back();
    // The pointer stays valid because the parent gets no new elements until EndRecord pops this
    // level; growing a parent array could move them.
    stack_.push_back(name ? &top[name] : &top.back());
    return true;
}

void JsonWriter::EndRecord() { stack_.pop_back(); }

bool JsonWriter::BeginList(const char* name, size_t&) {
    Put(name, json::array());
    json& top = *stack_.back();
    stack_.push_back(name ? &top[name] : &top.back());
    return true;
}

void JsonWriter::EndList() { stack_.pop_back(); }

// ---- reader ----------------------------------------------------------------------------------

JsonReader::JsonReader(const json& in, std::string path, RefFinder findRef, std::vector<std::string>& errors)
    : findRef_(std::move(findRef)), errors_(errors) {
    // The document is held by pointer and must outlive the reader. If it is not an object, its
    // fields read as absent, with no message.
    stack_.push_back({&in, std::move(path), {}, 0, false});
}

void JsonReader::Fail(const std::string& path, const std::string& what) { errors_.push_back(path + ": " + what); }

// Returns the value and takes it: a list moves on to its next element, an object notes the key as
// used. Both happen before the caller checks the type, so a bad element does not hold up those
// after it and a bad field is not reported again as unknown. In a list at "$.touches" the third
// call gives the path "$.touches[2]".
const json* JsonReader::Next(const char* name, std::string& path) {
    Frame& f = stack_.back();
    if (f.isList) {
        if (!f.node->is_array() || f.next >= f.node->size()) return nullptr;
        path = f.path + "[" + std::to_string(f.next) + "]";
        return &(*f.node)[f.next++];
    }
    if (!name || !f.node->is_object()) return nullptr;
    path = f.path + "." + name;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    f.used.emplace_back(name);
    return &*it;
}

bool JsonReader::Number(const char* name, double& out, std::string& path) {
    const json* v = Next(name, path);
    if (!v) return false;
    if (!v->is_number()) {
        Fail(path, "expected a number, found " + JsonTypeName(*v));
        return false;
    }
    out = v->get<double>();
    if (!std::isfinite(out)) {
        Fail(path, "expected a finite number");
        return false;
    }
    return true;
}

void JsonReader::Value(const char* name, bool& v) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return;
    if (!j->is_boolean()) return Fail(path, "expected true or false, found " + JsonTypeName(*j));
    v = j->get<bool>();
}

void JsonReader::Value(const char* name, int& v) {
    std::string path;
    double d;
    if (!Number(name, d, path)) return;
    // Going through double accepts 3.0 as 3 and refuses 3.5, and a double holds every 32-bit
    // integer exactly. The bounds come before the cast, which is undefined for a value like
    // 2147483648.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        return Fail(path, "expected a 32-bit integer");
    v = static_cast<int>(d);
}

void JsonReader::Value(const char* name, int64_t& v) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return;
    // Not read through Number, since a double cannot hold every integer above 2^53. So 3.0 is
    // refused here, though the int overload takes it.
    if (!j->is_number_integer()) return Fail(path, "expected an integer, found " + JsonTypeName(*j));
    v = j->get<int64_t>();
}

void JsonReader::Value(const char* name, float& v) {
    std::string path;
    double d;
    if (Number(name, d, path)) v = static_cast<float>(d);
}

void JsonReader::Value(const char* name, double& v) {
    std::string path;
    double d;
    if (Number(name, d, path)) v = d;
}

void JsonReader::Value(const char* name, std::string& v) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return;
    if (!j->is_string()) return Fail(path, "expected a string, found " + JsonTypeName(*j));
    v = j->get<std::string>();
}

bool JsonReader::ReadFloats(const char* name, float* out, int n, std::string& path) {
    const json* j = Next(name, path);
    if (!j) return false;
    if (!j->is_array() || j->size() != static_cast<size_t>(n)) {
        Fail(path, "expected an array of " + std::to_string(n) + " numbers, found " + JsonTypeName(*j));
        return false;
    }
    // Gathered aside so that a bad third number does not leave out half changed. There is room for
    // four, the largest n passed.
    float tmp[4];
    for (int i = 0; i < n; ++i) {
        const json& e = (*j)[static_cast<size_t>(i)];
        if (!e.is_number() || !std::isfinite(e.get<double>())) {
            Fail(path + "[" + std::to_string(i) + "]", "expected a finite number, found " + JsonTypeName(e));
            return false;
        }
        tmp[i] = e.get<float>();
    }
    for (int i = 0; i < n; ++i) out[i] = tmp[i];
    return true;
}

void JsonReader::Value(const char* name, Vec2& v) {
    std::string path;
    float f[2];
    if (ReadFloats(name, f, 2, path)) v = {f[0], f[1]};
}

void JsonReader::Value(const char* name, Vec3& v) {
    std::string path;
    float f[3];
    if (ReadFloats(name, f, 3, path)) v = {f[0], f[1], f[2]};
}

void JsonReader::Value(const char* name, Quat& v) {
    std::string path;
    float f[3];
    if (ReadFloats(name, f, 3, path)) v = Quat::Euler(f[0], f[1], f[2]);
}

void JsonReader::Value(const char* name, Color& v) {
    std::string path;
    const json* peek = nullptr;
    {
        // Looks without taking, since ReadFloats must still find the value through Next. Three
        // numbers get alpha 1; any other shape goes to the four-number read, which words the
        // error.
        Frame& fr = stack_.back();
        if (!fr.isList && name && fr.node->is_object()) {
            auto it = fr.node->find(name);
            if (it != fr.node->end()) peek = &*it;
        }
    }
    float f[4] = {1, 1, 1, 1};
    if (peek && peek->is_array() && peek->size() == 3) {
        if (ReadFloats(name, f, 3, path)) v = {f[0], f[1], f[2], 1};
        return;
    }
    if (ReadFloats(name, f, 4, path)) v = {f[0], f[1], f[2], f[3]};
}

// Takes a name or its index: with the names "Left" and "Right", "Right" and 1 both store 1, while
// "Up" or 2 falls through to the message.
void JsonReader::EnumValue(const char* name, int& v, std::span<const std::string_view> names) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return;
    if (j->is_string()) {
        auto s = j->get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == s) {
                v = static_cast<int>(i);
                return;
            }
    } else if (j->is_number_integer()) {
        auto i = j->get<int64_t>();
        if (i >= 0 && static_cast<size_t>(i) < names.size()) {
            v = static_cast<int>(i);
            return;
        }
    }
    std::string all;
    for (auto n : names) all += (all.empty() ? "" : ", ") + std::string(n);
    Fail(path, "expected one of " + all + ", found " + j->dump());
}

// null clears the reference and a missing field keeps it. Otherwise the finder gives the object
// and resolve the target on it; if either fails, ref is left alone.
void JsonReader::RefValue(const char* name, RefBase& ref, RefResolver resolve, RefOwner, const char* typeName) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return;
    if (j->is_null()) {
        ref.Reset();
        return;
    }
    std::string error;
    GameObject* go = findRef_(*j, error);
    if (!go) return Fail(path, error.empty() ? "dangling reference " + j->dump() : error);
    Object* target = resolve(go);
    if (!target)
        return Fail(path, "object '" + go->name + "' has no " + std::string(typeName) + " component");
    ref = RefBase(target);
}

// Only looks at a value that is there, so that the read that follows can take it. A null has no
// such read and is taken here, or ReportUnknown would list its key and a list would stay on that
// element.
bool JsonReader::BeginOptional(const char* name, bool& present) {
    Frame& f = stack_.back();
    const json* j = nullptr;
    if (f.isList) {
        if (f.node->is_array() && f.next < f.node->size()) j = &(*f.node)[f.next];
    } else if (name && f.node->is_object()) {
        auto it = f.node->find(name);
        if (it != f.node->end()) j = &*it;
    }
    if (!j) return false;  // absent: keep the current value
    if (j->is_null()) {
        std::string path;
        Next(name, path);  // consume it
        present = false;
        return true;
    }
    present = true;
    return true;
}

// A frame is pushed only when this returns true, so EndRecord belongs only after true.
bool JsonReader::BeginRecord(const char* name) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return false;
    if (!j->is_object()) {
        Fail(path, "expected an object, found " + JsonTypeName(*j));
        return false;
    }
    stack_.push_back({j, path, {}, 0, false});
    return true;
}

void JsonReader::EndRecord() {
    // Has to come before the pop, since it looks at the top frame.
    ReportUnknown({});
    stack_.pop_back();
}

bool JsonReader::BeginList(const char* name, size_t& count) {
    std::string path;
    const json* j = Next(name, path);
    if (!j) return false;
    if (!j->is_array()) {
        Fail(path, "expected an array, found " + JsonTypeName(*j));
        return false;
    }
    count = j->size();
    stack_.push_back({j, path, {}, 0, true});
    return true;
}

void JsonReader::EndList() { stack_.pop_back(); }

// Integers print as integers, other numbers in their shortest form.
static std::string NumberText(double v) {
    // 1e6 prints as 1000000. The 1e15 limit keeps the cast inside long long and sends infinity to
    // the other form.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    char buf[32];
    return std::string(buf, ShortestChars(buf, buf + sizeof buf, v));
}

// A negative index names the field itself, others a part of it: for "joystick" in "$.events[2]"
// with index 0, value 1.5 and range -1 to 1, the line reads "$.events[2].joystick[0]: expected a
// number from -1 to 1, found 1.5".
void JsonReader::OutOfRange(const char* name, long index, double value, Range range) {
    const Frame& f = stack_.back();
    // Only a value the file gave is checked; the code's own defaults are not the designer's.
    if (f.isList || !name || !f.node->is_object() || !f.node->contains(name)) return;
    std::string path = f.path + "." + name;
    if (index >= 0) path += "[" + std::to_string(index) + "]";
    Fail(path, "expected a number from " + NumberText(range.min) + " to " + NumberText(range.max) + ", found " +
                   NumberText(value));
}

// Checks the top frame alone. Nested records get this from EndRecord; the outermost object needs
// an explicit call once all its fields are read, since a key not yet asked for counts as unknown.
void JsonReader::ReportUnknown(const std::vector<std::string>& ignore) {
    Frame& f = stack_.back();
    if (f.isList || !f.node->is_object()) return;
    for (auto& [key, value] : f.node->items()) {
        bool known = false;
        for (auto& u : f.used) known |= (u == key);
        for (auto& u : ignore) known |= (u == key);
        if (!known) errors_.push_back(f.path + "." + key + ": unknown field");
    }
}

}  // namespace isles
