/*
 * Builds data and temporary paths, replaces files through a flushed temporary file, and moves bad
 * files aside. Failures come back as a false result with a message, or as an empty path from
 * MoveAside.
 */
#include "platform/util/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

namespace isles {

namespace fs = std::filesystem;

// A variable set to an empty string counts as unset; without HOME the path starts at the current
// folder.
fs::path UserDataFolder(std::string_view app) {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data) return fs::path(data) / app;
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / app;
}

// Staying in the target's folder keeps both names on one file system, which rename needs.
fs::path TemporaryFileFor(const fs::path& target) { return fs::path(target.string() + ".tmp"); }

namespace {

// Reads errno, so call it before anything else can change that.
std::string Why(const std::string& what, const fs::path& path) {
    return what + " " + path.string() + ": " + std::strerror(errno);
}

// One write may take only part of the text, so the loop goes on with the rest.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A rename is only on the disk once the folder that holds the name is flushed too.
void FlushFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::string_view text, std::string& error,
                         const std::function<bool()>& beforeRename) {
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    const fs::path temp = TemporaryFileFor(target);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = Why("cannot create", temp);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    if (!written) error = Why("cannot write", temp);
    // Close runs even after a failed write, but the first error message is kept.
    if (::close(fd) != 0 && written) {
        error = Why("cannot close", temp);
        written = false;
    }
    if (!written) {
        fs::remove(temp, ec);
        return false;
    }
    // The temporary file stays behind here; the next write truncates it.
    if (beforeRename && !beforeRename()) {
        error = "stopped before the rename; " + target.string() + " is unchanged";
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = Why("cannot rename the new file over", target);
        fs::remove(temp, ec);
        return false;
    }
    FlushFolder(folder);
    return true;
}

fs::path MoveAside(const fs::path& file) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    fs::path aside = file.string() + ".bad-" + stamp;
    std::error_code ec;
    // The first clash adds "-2", the next "-3".
    for (int n = 2; fs::exists(aside, ec); ++n) aside = file.string() + ".bad-" + stamp + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) return {};
    FlushFolder(file.parent_path());
    return aside;
}

}  // namespace isles
