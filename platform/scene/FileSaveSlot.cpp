/*
 * Reads and writes a record as one versioned JSON document, with the caller's fields function
 * visiting the members both ways through a reader or a writer. Read checks the file, its syntax
 * and its version before any field is touched. Erase is final for this object: it sets erased_,
 * and Write refuses from then on.
 */
#include "platform/scene/FileSaveSlot.h"

#include <system_error>

#include "platform/scene/JsonArchive.h"
#include "platform/scene/SceneFile.h"
#include "platform/util/AtomicFile.h"
#include "platform/util/Log.h"

namespace isles {

using nlohmann::json;

namespace {

// Saved records hold no references; one that names an object does not fit.
GameObject* NoReferences(const json&, std::string& error) {
    error = "a saved game holds no references";
    return nullptr;
}

}  // namespace

SaveSlot::ReadResult FileSaveSlot::Read(int version, const RecordFields& fields, std::vector<std::string>& errors) {
    std::error_code ec;
    // A missing file is no error: the slot is simply empty, and nothing is added to the list.
    if (!std::filesystem::exists(file_, ec)) return ReadResult::Empty;
    std::string text;
    const std::string name = file_.string();
    if (!ReadTextFile(name, text)) {
        errors.push_back(name + ": cannot be read");
        return ReadResult::Unreadable;
    }
    json doc;
    if (!ParseSceneText(text, name, doc, errors)) return ReadResult::Unreadable;
    if (!doc.is_object()) {
        errors.push_back(name + ": $: expected an object, found " + JsonTypeName(doc));
        return ReadResult::Unreadable;
    }
    auto v = doc.find("version");
    if (v == doc.end() || !v->is_number_integer()) {
        errors.push_back(name + ": $.version: expected an integer");
        return ReadResult::Unreadable;
    }
    const auto stored = v->get<int64_t>();
    // With version 3, stored versions 1 to 3 pass, 4 is refused as newer and 0 as no version.
    // Older ones go through the same fields, with no conversion here.
    if (stored > version || stored < 1) {
        errors.push_back(name + ": $.version: " + std::to_string(stored) +
                         (stored > version ? " is newer than this game reads (" + std::to_string(version) + ")"
                                           : " is not a version"));
        return ReadResult::Unreadable;
    }
    std::vector<std::string> problems;
    JsonReader reader(doc, "$", NoReferences, problems);
    fields(reader);
    reader.ReportUnknown({"version"});
    for (auto& p : problems) errors.push_back(name + ": " + p);
    // One problem refuses the whole file, but the fields have already run by now, so the caller
    // must not use the record unless the result is Loaded.
    return problems.empty() ? ReadResult::Loaded : ReadResult::Unreadable;
}

bool FileSaveSlot::Write(int version, const RecordFields& fields) {
    // Keeps a late save from bringing back a game that was erased.
    if (erased_) return false;
    json doc = json::object();
    doc["version"] = version;
    JsonWriter writer(doc, true, [](GameObject*) { return json(); });
    fields(writer);
    std::string error;
    if (!WriteFileAtomically(file_, doc.dump(1), error, beforeRename)) {
        Log::Warning("the game could not be saved: " + error);
        return false;
    }
    // Reached only when the new file is in place; a failed write returns above without the
    // callback.
    if (afterChange) afterChange();
    return true;
}

std::string FileSaveSlot::SetAside() {
    std::filesystem::path aside = MoveAside(file_);
    // On failure the returned string is empty as well, and afterChange does not run.
    if (aside.empty()) Log::Warning("cannot move the unreadable save " + file_.string() + " aside");
    else if (afterChange) afterChange();
    return aside.string();
}

void FileSaveSlot::Erase() {
    erased_ = true;
    std::error_code ec;
    std::filesystem::remove(file_, ec);
    // An interrupted write can leave its temporary file behind, so that goes too.
    std::filesystem::remove(TemporaryFileFor(file_), ec);
    if (ec) Log::Warning("cannot delete the save " + file_.string() + ": " + ec.message());
    if (afterChange) afterChange();
}

}  // namespace isles
