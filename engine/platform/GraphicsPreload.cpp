#include "engine/platform/GraphicsPreload.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

// What SDL loads for an OpenGL window: the GL loader, and EGL's when the context comes through EGL.
constexpr const char* GlLoaders[] = {"libGL.so.1", "libEGL.so.1"};
constexpr std::string_view DriverSuffix = "_dri.so";

// The note and what it said when this process started; after the constructor only the thread that opens the
// window reads or writes them.
std::filesystem::path& NotePath() {
    static std::filesystem::path path;
    return path;
}
std::vector<std::string>& Noted() {
    static std::vector<std::string> names;
    return names;
}

std::string_view BaseName(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool PlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
              c == '-'))
            return false;
    return true;
}

bool IsDriver(std::string_view name) {
    return PlainFileName(name) && name.size() > DriverSuffix.size() &&
           name.substr(name.size() - DriverSuffix.size()) == DriverSuffix;
}

// libglvnd's vendor libraries: libEGL_<vendor>.so.N and libGLX_<vendor>.so.N.
bool IsVendorLibrary(std::string_view name) {
    return PlainFileName(name) && (name.starts_with("libEGL_") || name.starts_with("libGLX_")) &&
           name.find(".so") != std::string_view::npos;
}

void Preload(const std::vector<std::string>& names) {
    // The flags of the loaders that load them next: SDL for the GL loaders, libglvnd for a vendor's library,
    // Mesa for its driver.
    void* gl = nullptr;
    for (const char* loader : GlLoaders) {
        void* handle = dlopen(loader, RTLD_NOW | RTLD_LOCAL);
        if (!gl) gl = handle;
    }
    if (!gl) return;
    // Mesa keeps its drivers in "dri" beside the GL libraries.
    std::filesystem::path drivers;
    if (link_map* map = nullptr; dlinfo(gl, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
        drivers = std::filesystem::path(map->l_name).parent_path() / "dri";
    for (const std::string& name : names) {
        if (IsVendorLibrary(name)) {
            dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
        } else if (IsDriver(name) && !drivers.empty()) {
            std::error_code ec;
            if (const auto file = drivers / name; std::filesystem::is_regular_file(file, ec))
                dlopen(file.c_str(), RTLD_NOW | RTLD_GLOBAL);
        }
    }
}

}  // namespace

std::optional<std::vector<std::string>> GraphicsPreload::NamesFrom(std::string_view noteText) {
    std::vector<std::string> names;
    while (!noteText.empty()) {
        const auto end = noteText.find('\n');
        std::string_view line = noteText.substr(0, end);
        noteText = end == std::string_view::npos ? std::string_view() : noteText.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        if (!IsVendorLibrary(line) && !IsDriver(line)) return std::nullopt;
        names.emplace_back(line);
    }
    if (names.empty() || names.size() > 8) return std::nullopt;
    return names;
}

std::vector<std::string> GraphicsPreload::DefaultNames() {
    return {"libEGL_mesa.so.0", "swrast_dri.so"};
}

GraphicsPreload::GraphicsPreload(std::filesystem::path cacheDirectory) {
    NotePath() = cacheDirectory / "gl-libraries";
    Noted().clear();
    std::vector<std::string> names = DefaultNames();
    std::error_code ec;
    if (std::filesystem::exists(NotePath(), ec)) {
        std::ifstream in(NotePath(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (auto noted = NamesFrom(text.str())) {
            names = *noted;
            Noted() = std::move(*noted);
        } else {
            Log::Warning("{} does not list graphics libraries; it is written again once the window is open",
                         NotePath().string());
        }
    }
    // A player who points Mesa at other drivers gets them from there; which ones is not ours to guess.
    if (const char* dirs = std::getenv("LIBGL_DRIVERS_PATH"); dirs && *dirs) std::erase_if(names, IsDriver);
    _thread = std::thread([names = std::move(names)] { Preload(names); });
}

GraphicsPreload::~GraphicsPreload() {
    Wait();
    NotePath().clear();
}

void GraphicsPreload::Wait() {
    if (_thread.joinable()) _thread.join();
}

void GraphicsPreload::NoteLibrariesInUse(std::string_view api) {
    if (NotePath().empty()) return;
    struct Search {
        std::string vendorPrefix;
        std::vector<std::string> names;
    } search{"lib" + std::string(api) + "_", {}};
    // Only the vendor library of the API in use: the other one may be loaded without serving the context (by the
    // preload, or by a GL loader that links both).
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            auto& s = *static_cast<Search*>(out);
            const std::string_view name = BaseName(info->dlpi_name ? info->dlpi_name : "");
            const bool wanted = IsDriver(name) || (IsVendorLibrary(name) && name.starts_with(s.vendorPrefix));
            if (wanted && s.names.size() < 8 && std::find(s.names.begin(), s.names.end(), name) == s.names.end())
                s.names.emplace_back(name);
            return 0;
        },
        &search);
    std::vector<std::string>& found = search.names;
    if (found.empty() || found == Noted()) return;
    std::error_code ec;
    std::filesystem::create_directories(NotePath().parent_path(), ec);
    const std::filesystem::path part = NotePath().string() + ".new";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        for (const std::string& name : found) out << name << '\n';
        if (!out) {
            Log::Warning("The graphics libraries in use could not be noted in {}", part.string());
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, NotePath(), ec);
    if (ec) {
        Log::Warning("The graphics libraries in use could not be noted in {}: {}", NotePath().string(), ec.message());
        std::filesystem::remove(part, ec);
        return;
    }
    Noted() = std::move(found);
}

}  // namespace engine
