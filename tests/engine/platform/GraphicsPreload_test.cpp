// Which names a note of graphics libraries may hold: only plain file names of GL vendor libraries and Mesa
// drivers, since the preload loads what it names.
#include "engine/platform/GraphicsPreload.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::GraphicsPreload;
using Names = std::optional<std::vector<std::string>>;

TEST(GraphicsPreloadNote, KeepsOnlyPlainNamesOfGlLibraries) {
    const struct {
        const char* text;
        Names names;
    } cases[] = {
        {"swrast_dri.so\n", std::vector<std::string>{"swrast_dri.so"}},
        {"libEGL_mesa.so.0\nswrast_dri.so\n", std::vector<std::string>{"libEGL_mesa.so.0", "swrast_dri.so"}},
        {"libGLX_nvidia.so.0", std::vector<std::string>{"libGLX_nvidia.so.0"}},
        {"iris_dri.so\r\n\r\n\nlibEGL_mesa.so.0\r\n", std::vector<std::string>{"iris_dri.so", "libEGL_mesa.so.0"}},
        // Paths, other libraries and anything that is not a name are refused whole.
        {"/tmp/evil_dri.so\n", std::nullopt},
        {"../swrast_dri.so\n", std::nullopt},
        {"swrast_dri.so\n../../lib/evil_dri.so\n", std::nullopt},
        {".hidden_dri.so\n", std::nullopt},
        {"libc.so.6\n", std::nullopt},
        {"libEGL.so.1\n", std::nullopt},
        {"_dri.so\n", std::nullopt},
        {"swrast_dri.so.bak\n", std::nullopt},
        {"swrast dri.so\n", std::nullopt},
        {"", std::nullopt},
        {"\n\n", std::nullopt},
        {"\x7f\x45LF\x02\x01", std::nullopt},
        {"a_dri.so\nb_dri.so\nc_dri.so\nd_dri.so\ne_dri.so\nf_dri.so\ng_dri.so\nh_dri.so\ni_dri.so\n", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(GraphicsPreload::NamesFrom(c.text), c.names) << '"' << c.text << '"';
    EXPECT_EQ(GraphicsPreload::NamesFrom(std::string(60, 'x') + "_dri.so"), std::nullopt);
}

TEST(GraphicsPreloadNote, DefaultsAreNamesANoteMayHold) {
    const std::vector<std::string> defaults = GraphicsPreload::DefaultNames();
    std::string text;
    for (const std::string& name : defaults) text += name + "\n";
    EXPECT_EQ(GraphicsPreload::NamesFrom(text), defaults);
}

}  // namespace
