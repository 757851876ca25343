#pragma once
// Files that must survive a kill at any moment: a write goes to a temporary file beside the target,
// is flushed to the disk, then renamed over the target (and the folder flushed), so the target is
// always either the old file or the new one, never half of one. A file that turned out unreadable
// is moved aside under a dated name instead of being deleted.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace isles {

// Where the player's files live: $XDG_DATA_HOME/<app>, else ~/.local/share/<app>. The one function
// that knows the storage, so a build with other persistent storage changes only this.
std::filesystem::path UserDataFolder(std::string_view app);

// The temporary file a write of `target` goes through.
std::filesystem::path TemporaryFileFor(const std::filesystem::path& target);

// Writes `text` to `target` atomically, making the target's folder when it is missing. On failure
// `error` says why and the target is untouched. `beforeRename`, when given, runs once the
// temporary file is written and flushed; returning false stops there, as a kill at that moment
// would (tests use it).
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string& error,
                         const std::function<bool()>& beforeRename = {});

// Renames `file` to "<file>.bad-YYYYMMDD-HHMMSS" (UTC; a counter is added when that name is
// taken) and returns the new path, or an empty path when the rename failed.
std::filesystem::path MoveAside(const std::filesystem::path& file);

}  // namespace isles
