#pragma once
// Field lists to and from JSON. The writer serves dumps and template copies; the reader serves
// scene files and copies, and reports every problem with its JSON path instead of throwing.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Reflect.h"

namespace isles {

class GameObject;

class JsonWriter final : public Archive {
public:
    // `refToJson` turns the object a reference leads to into its JSON form (null when unset).
    JsonWriter(nlohmann::json& out, bool includeState, std::function<nlohmann::json(GameObject*)> refToJson);

    bool Loading() const override { return false; }
    bool Wants(int flags) const override { return includeState_ || !(flags & kState); }
    void Value(const char* name, bool& v) override { Put(name, v); }
    void Value(const char* name, int& v) override { Put(name, v); }
    void Value(const char* name, int64_t& v) override { Put(name, v); }
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override { Put(name, v); }
    void Value(const char* name, Vec2& v) override { Put(name, nlohmann::json::array({v.x, v.y})); }
    void Value(const char* name, Vec3& v) override { Put(name, nlohmann::json::array({v.x, v.y, v.z})); }
    void Value(const char* name, Quat& v) override;
    void Value(const char* name, Color& v) override { Put(name, nlohmann::json::array({v.r, v.g, v.b, v.a})); }
    void EnumValue(const char* name, int& v, std::span<const std::string_view> names) override;
    void RefValue(const char* name, RefBase& ref, RefResolver resolve, RefOwner owner, const char* typeName) override;
    bool BeginOptional(const char* name, bool& present) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;

private:
    void Put(const char* name, nlohmann::json value);
    std::vector<nlohmann::json*> stack_;
    bool includeState_;
    std::function<nlohmann::json(GameObject*)> refToJson_;
};

class JsonReader final : public Archive {
public:
    // `findRef` turns a reference's JSON form into the object it names, or sets `error`.
    using RefFinder = std::function<GameObject*(const nlohmann::json& value, std::string& error)>;
    JsonReader(const nlohmann::json& in, std::string path, RefFinder findRef, std::vector<std::string>& errors);

    bool Loading() const override { return true; }
    bool Wants(int flags) const override { return !(flags & kState); }
    void Value(const char* name, bool& v) override;
    void Value(const char* name, int& v) override;
    void Value(const char* name, int64_t& v) override;
    void Value(const char* name, float& v) override;
    void Value(const char* name, double& v) override;
    void Value(const char* name, std::string& v) override;
    void Value(const char* name, Vec2& v) override;
    void Value(const char* name, Vec3& v) override;
    void Value(const char* name, Quat& v) override;
    void Value(const char* name, Color& v) override;
    void EnumValue(const char* name, int& v, std::span<const std::string_view> names) override;
    void RefValue(const char* name, RefBase& ref, RefResolver resolve, RefOwner owner, const char* typeName) override;
    bool BeginOptional(const char* name, bool& present) override;
    bool BeginRecord(const char* name) override;
    void EndRecord() override;
    bool BeginList(const char* name, size_t& count) override;
    void EndList() override;
    void OutOfRange(const char* name, long index, double value, Range range) override;

    // Keys of the top-level object that no field consumed, reported as unknown fields.
    // `ignore` lists keys the caller handles itself.
    void ReportUnknown(const std::vector<std::string>& ignore);

private:
    struct Frame {
        const nlohmann::json* node;
        std::string path;
        std::vector<std::string> used;  // for objects
        size_t next = 0;                // for lists
        bool isList = false;
    };
    // The JSON value for the next field (nullptr when absent), and its path.
    const nlohmann::json* Next(const char* name, std::string& path);
    bool Number(const char* name, double& out, std::string& path);
    void Fail(const std::string& path, const std::string& what);
    bool ReadFloats(const char* name, float* out, int n, std::string& path);

    std::vector<Frame> stack_;
    RefFinder findRef_;
    std::vector<std::string>& errors_;
};

// JSON type name for messages ("number", "string" ...).
std::string JsonTypeName(const nlohmann::json& v);

}  // namespace isles
