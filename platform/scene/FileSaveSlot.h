#pragma once
// A save slot kept in one JSON file: {"version": N, <the record's fields>}. Writes are atomic
// (platform/util/AtomicFile.h); an unreadable file is moved aside as "<file>.bad-<time>".
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/SaveSlot.h"

namespace isles {

class FileSaveSlot final : public SaveSlot {
public:
    explicit FileSaveSlot(std::filesystem::path file) : file_(std::move(file)) {}

    ReadResult Read(int version, const RecordFields& fields, std::vector<std::string>& errors) override;
    bool Write(int version, const RecordFields& fields) override;
    std::string SetAside() override;
    void Erase() override;
    std::string Where() const override { return file_.string(); }

    bool Erased() const { return erased_; }
    // Runs between writing the temporary file and renaming it; false stops the write there, as
    // a kill would (tests).
    std::function<bool()> beforeRename;
    // Runs whenever the file changed (written, moved aside, deleted), for storage that must be
    // told to keep the change: the page's files live in memory until they are synced.
    std::function<void()> afterChange;

private:
    std::filesystem::path file_;
    bool erased_ = false;
};

}  // namespace isles
