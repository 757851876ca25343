#pragma once
// Field lists. A component (or record) describes its data once in `Reflect(Archive&)`:
//     void Reflect(Archive& ar) override {
//         Field(ar, "speed", speed);                 // designer field: loaded, copied, dumped
//         Field(ar, "currentHp", currentHp, kState); // code's own state: dumped only
//         Field(ar, "numberOfIcons", numberOfIcons, Range{0, 100});  // a value outside is a bad field
//     }
// The scene loader, Instantiate's copy and the dump of a live scene all walk these lists.
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Enum.h"
#include "platform/core/Object.h"
#include "platform/util/FloatChars.h"
#include "platform/util/Math.h"

namespace isles {

class GameObject;

enum FieldFlags : int {
    kDesigner = 0,
    kState = 1,  // the code's own state: written to dumps, never loaded or copied
};

// Bounds of a designer number (or of every number in a list of them). Counts and sizes get one:
// a value no designer means (two billion tokens per hit) is reported when the scene loads, like
// a wrong type, instead of hanging or exhausting memory at the first hit.
struct Range {
    double min;
    double max;
};

// Resolves an object found by id to what a Ref<T> field holds (the object, or a component on it).
using RefResolver = Object* (*)(GameObject* target);
// Gives back the object a Ref<T> points at (for writing its id).
using RefOwner = GameObject* (*)(Object* target);

class Archive {
public:
    virtual ~Archive() = default;
    virtual bool Loading() const = 0;
    // Whether fields with these flags take part (loading and copying skip kState).
    virtual bool Wants(int flags) const = 0;

    virtual void Value(const char* name, bool& v) = 0;
    virtual void Value(const char* name, int& v) = 0;
    virtual void Value(const char* name, int64_t& v) = 0;
    virtual void Value(const char* name, float& v) = 0;
    virtual void Value(const char* name, double& v) = 0;
    virtual void Value(const char* name, std::string& v) = 0;
    virtual void Value(const char* name, Vec2& v) = 0;
    virtual void Value(const char* name, Vec3& v) = 0;
    virtual void Value(const char* name, Quat& v) = 0;  // Euler degrees in files
    virtual void Value(const char* name, Color& v) = 0;
    virtual void EnumValue(const char* name, int& v, std::span<const std::string_view> names) = 0;
    virtual void RefValue(const char* name, RefBase& ref, RefResolver resolve, RefOwner owner,
                          const char* typeName) = 0;
    // Optional values: `present` in/out; when true the value follows as a field of the same name.
    virtual bool BeginOptional(const char* name, bool& present) = 0;
    // Records and lists: Begin returns false when the field is absent (loading) or skipped.
    virtual bool BeginRecord(const char* name) = 0;
    virtual void EndRecord() = 0;
    // Loading sets `count`; writing reads it. Elements follow with name == nullptr.
    virtual bool BeginList(const char* name, size_t& count) = 0;
    virtual void EndList() = 0;
    // Loading: the value just read for `name` (element `index` of it, when >= 0) lies outside
    // `range`. Writers ignore it.
    virtual void OutOfRange(const char* name, long index, double value, Range range) {
        (void)name, (void)index, (void)value, (void)range;
    }
};

template <class T>
const char* TypeNameOf();  // specialised by the component registry for components

namespace detail {
template <class T, class = void>
struct HasReflect : std::false_type {};
template <class T>
struct HasReflect<T, std::void_t<decltype(std::declval<T&>().Reflect(std::declval<Archive&>()))>>
    : std::true_type {};
}  // namespace detail

template <class T>
void FieldValue(Archive& ar, const char* name, T& v);

template <class T>
void Field(Archive& ar, const char* name, T& v, int flags = kDesigner) {
    if (!ar.Wants(flags)) return;
    FieldValue(ar, name, v);
}

namespace detail {
template <class T>
void CheckRange(Archive& ar, const char* name, long index, const T& v, Range r) {
    if constexpr (std::is_same_v<T, float>) {
        // Reported as the file wrote it (1e-07, not 1.0000000116860974e-07).
        char buf[32];
        char* end = ShortestChars(buf, buf + sizeof buf - 1, v);
        *end = 0;
        double d = std::strtod(buf, nullptr);
        if (!(d >= r.min && d <= r.max)) ar.OutOfRange(name, index, d, r);
    } else if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
        double d = static_cast<double>(v);
        if (!(d >= r.min && d <= r.max)) ar.OutOfRange(name, index, d, r);
    } else if constexpr (std::is_same_v<T, Vec2>) {  // each axis ([0], [1]), as a list
        CheckRange(ar, name, 0, v.x, r);
        CheckRange(ar, name, 1, v.y, r);
    } else if constexpr (requires { v.has_value(); }) {
        if (v.has_value()) CheckRange(ar, name, index, *v, r);
    } else if constexpr (requires { v.size(); v[0]; }) {
        for (size_t i = 0; i < v.size(); ++i) CheckRange(ar, name, static_cast<long>(i), v[i], r);
    } else {
        static_assert(sizeof(T) == 0, "a range applies to numbers, Vec2 and lists or options of them");
    }
}
}  // namespace detail

template <class T>
void Field(Archive& ar, const char* name, T& v, Range range, int flags = kDesigner) {
    if (!ar.Wants(flags)) return;
    FieldValue(ar, name, v);
    if (ar.Loading()) detail::CheckRange(ar, name, -1, v, range);
}

template <class T>
Object* ResolveRefTo(GameObject* go);   // defined in GameObject.h
template <class T>
GameObject* OwnerOfRef(Object* o);      // defined in GameObject.h
template <class T>
const char* RefTypeName();              // defined in GameObject.h

template <class T>
void FieldValue(Archive& ar, const char* name, T& v) {
    if constexpr (std::is_enum_v<T>) {
        int i = static_cast<int>(v);
        ar.EnumValue(name, i, EnumNames<T>::Get());
        if (ar.Loading()) v = static_cast<T>(i);
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                         std::is_same_v<T, float> || std::is_same_v<T, double> ||
                         std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                         std::is_same_v<T, Vec3> || std::is_same_v<T, Quat> || std::is_same_v<T, Color>) {
        ar.Value(name, v);
    } else if constexpr (detail::HasReflect<T>::value) {
        if (ar.BeginRecord(name)) {
            v.Reflect(ar);
            ar.EndRecord();
        }
    } else {
        static_assert(sizeof(T) == 0, "no field support for this type");
    }
}

template <class T>
void FieldValue(Archive& ar, const char* name, Ref<T>& v) {
    ar.RefValue(name, v, &ResolveRefTo<T>, &OwnerOfRef<T>, RefTypeName<T>());
}

template <class T>
void FieldValue(Archive& ar, const char* name, std::optional<T>& v) {
    bool present = v.has_value();
    if (!ar.BeginOptional(name, present)) return;
    if (ar.Loading()) {
        if (!present) { v.reset(); return; }
        if (!v) v.emplace();
    }
    if (present) FieldValue(ar, name, *v);
}

template <class T>
void FieldValue(Archive& ar, const char* name, std::vector<T>& v) {
    size_t n = v.size();
    if (!ar.BeginList(name, n)) return;
    if (ar.Loading()) v.resize(n);
    for (size_t i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = v[i];
            FieldValue(ar, nullptr, b);
            v[i] = b;
        } else {
            FieldValue(ar, nullptr, v[i]);
        }
    }
    ar.EndList();
}

// Maps are written as a list of {"key": ..., "value": ...} records.
template <class K, class V>
void FieldValue(Archive& ar, const char* name, std::map<K, V>& m) {
    size_t n = m.size();
    if (!ar.BeginList(name, n)) return;
    if (ar.Loading()) {
        m.clear();
        for (size_t i = 0; i < n; ++i) {
            K k{};
            V val{};
            if (ar.BeginRecord(nullptr)) {
                FieldValue(ar, "key", k);
                FieldValue(ar, "value", val);
                ar.EndRecord();
            }
            m.emplace(std::move(k), std::move(val));
        }
    } else {
        for (auto& [k, val] : m) {
            K key = k;
            if (ar.BeginRecord(nullptr)) {
                FieldValue(ar, "key", key);
                FieldValue(ar, "value", val);
                ar.EndRecord();
            }
        }
    }
    ar.EndList();
}

}  // namespace isles
