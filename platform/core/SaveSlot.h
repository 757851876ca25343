#pragma once
// What a component can ask of whoever keeps the player's progress between runs: read the stored
// record, write a new one, put an unreadable one aside, or erase it when the player starts over.
// Records go through their field lists, so the stored form is the one the dump and the scene
// files use, and every problem found on reading names its JSON path. Found as a scene service;
// absent when nothing is to be kept (tests, headless runs without a save file), and then nothing
// is read or written.
#include <functional>
#include <string>
#include <vector>

namespace isles {

class Archive;

class SaveSlot {
public:
    enum class ReadResult { Empty, Loaded, Unreadable };
    using RecordFields = std::function<void(Archive&)>;

    virtual ~SaveSlot() = default;
    // Reads the stored record through `fields`. Unreadable: bad syntax, a record of a newer
    // `version` than this build writes, or fields that do not fit; `errors` then holds every
    // problem, and `fields` may have seen part of the record.
    virtual ReadResult Read(int version, const RecordFields& fields, std::vector<std::string>& errors) = 0;
    // Writes the record, tagged with `version`. False (with a logged reason) when it could not
    // be written or when the slot was erased; the old record then stays as it was.
    virtual bool Write(int version, const RecordFields& fields) = 0;
    // Moves an unreadable record out of the way without deleting it; returns where it went.
    virtual std::string SetAside() = 0;
    // The player started over: the record is deleted and nothing more is written through this slot.
    virtual void Erase() = 0;
    // Where the record lives, for messages.
    virtual std::string Where() const = 0;
};

}  // namespace isles
