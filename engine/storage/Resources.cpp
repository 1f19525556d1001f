/*
 * Turns a resource path into a file under one asset root and reads that file whole, byte for byte.
 * Find and LoadText both start from the root held by RootPath, so SetRoot has to run before them
 * to have an effect. A file that is absent or cannot be read comes back as nullopt or as an error
 * text in the result.
 */
#include "engine/storage/Resources.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::filesystem::path& RootPath() {
    // The working directory is read once, at the first call; changing directory later does not
    // move the root.
    static std::filesystem::path root = std::filesystem::current_path() / "assets";
    return root;
}
}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}
const std::filesystem::path& Resources::Root() {
    return RootPath();
}

std::optional<std::filesystem::path> Resources::Find(const std::string& resourcePath,
                                                     const std::vector<std::string>& extensions) {
    // Resource paths never climb out of the asset root.
    std::filesystem::path relative(resourcePath);
    if (relative.is_absolute()) return std::nullopt;
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    for (const auto& ext : extensions) {
        // The extension is appended, never swapped: "a.b" with ".json" becomes "a.b.json".
        std::filesystem::path candidate = RootPath() / (resourcePath + ext);
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

TextResource Resources::LoadText(const std::string& resourcePath) {
    TextResource r;
    r.file = RootPath() / (resourcePath + ".json");
    auto found = Find(resourcePath, {".json", ".txt", ""});
    if (!found) {
        r.error = "resource \"" + resourcePath + "\" not found (looked for " + r.file.string() + ")";
        return r;
    }
    r.file = *found;
    std::ifstream in(*found, std::ios::binary);
    if (!in) {
        r.error = "cannot open " + found->string();
        return r;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        r.error = "cannot read " + found->string();
        return r;
    }
    r.text = ss.str();
    r.ok = true;
    return r;
}

}  // namespace engine
