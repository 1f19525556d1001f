// Assets by resource path: "TextAssets/Master/stages" → <asset root>/TextAssets/Master/stages.json.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct TextResource {
    bool ok = false;
    std::string text;
    std::filesystem::path file;  // the file read, or the first one looked for
    std::string error;           // why it could not be read; names the path
};

class Resources {
public:
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // Tries "<path>.json", "<path>.txt", then "<path>" as given.
    static TextResource LoadText(const std::string& resourcePath);
    // The first existing file among "<path><ext>" for each extension, in order.
    static std::optional<std::filesystem::path> Find(const std::string& resourcePath,
                                                     const std::vector<std::string>& extensions);
};

}  // namespace engine
