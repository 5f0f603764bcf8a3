/*
 * Finds where a write to a path lands by following symbolic links one at a time with lstat and
 * readlink, then canonicalising the final name's folder with realpath and stating the file there.
 */
#include "base/file_path.h"

#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace {

// As the system allows before it says ELOOP.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // A bare name lies in the current folder, and "/x" lies in the root.
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::optional<TWriteTarget> ResolveWriteTarget(const std::string& path) {
    std::string p = path;
    for (int links = 0;; ++links) {
        struct stat st {};
        // Stops at a name that is no link, or that is missing, so a dangling link's target is
        // kept.
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        if (links == kMaxLinks) return std::nullopt;
        // A link that reports size 0 gets a PATH_MAX buffer instead.
        std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
        const ssize_t n = ::readlink(p.c_str(), to.data(), to.size());
        if (n <= 0) return std::nullopt;
        to.resize(static_cast<std::size_t>(n));
        p = to.front() == '/' ? to : FolderOf(p) + "/" + to;
    }
    const std::size_t slash = p.rfind('/');
    TWriteTarget target;
    target.Name = slash == std::string::npos ? p : p.substr(slash + 1);
    if (target.Name.empty() || target.Name == "." || target.Name == "..") return std::nullopt;
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(FolderOf(p).c_str(), nullptr),
                                                          &std::free);
    if (!real) return std::nullopt;
    target.Dir = real.get();
    target.Exists = ::stat(target.Path().c_str(), &target.Stat) == 0;
    return target;
}
