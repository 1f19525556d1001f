/*
 * Routes static preference calls to one replaceable backend, held in memory until UseBackend
 * installs another. Typed getters fall back to the caller's default, and a generation number lets
 * readers notice that strings may have changed.
 */
#include "engine/storage/PlayerPrefs.h"

namespace engine {

namespace {
std::unique_ptr<PrefsBackend>& Current() {
    // Built on first use, so preferences work before any backend is installed.
    static std::unique_ptr<PrefsBackend> backend = std::make_unique<MemoryPrefs>();
    return backend;
}
std::uint64_t g_generation = 0;
}  // namespace

std::optional<PrefValue> MemoryPrefs::Get(const std::string& key) {
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}
bool MemoryPrefs::Set(const std::string& key, const PrefValue& value) {
    _values[key] = value;
    return true;
}
bool MemoryPrefs::Delete(const std::string& key) {
    _values.erase(key);
    return true;
}
bool MemoryPrefs::DeleteAll() {
    _values.clear();
    return true;
}
// Appends to a list without touching the stored value, so keeping the same name twice leaves two
// entries.
KeptAside MemoryPrefs::KeepAside(const std::string&, const std::string& name, const std::string& text) {
    _kept.emplace_back(name, text);
    return {true, name + " (in memory)", ""};
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    auto v = Backend().Get(key);
    if (!v) return defaultValue;
    // A value of another type counts as absent: a key holding a float yields the default here,
    // though HasKey says true.
    if (const auto* s = std::get_if<std::string>(&*v)) return *s;
    return defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    auto v = Backend().Get(key);
    if (!v) return defaultValue;
    if (const auto* f = std::get_if<float>(&*v)) return *f;
    return defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return Backend().Get(key).has_value();
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    // Raised before the backend is asked, so the number moves even when the write fails or stores
    // the same text.
    ++g_generation;
    return Backend().Set(key, value);
}
bool PlayerPrefs::SetFloat(const std::string& key, float value) {
    return Backend().Set(key, value);
}
bool PlayerPrefs::Delete(const std::string& key) {
    ++g_generation;
    return Backend().Delete(key);
}
bool PlayerPrefs::DeleteAll() {
    ++g_generation;
    return Backend().DeleteAll();
}
std::uint64_t PlayerPrefs::Generation() {
    return g_generation;
}
bool PlayerPrefs::Commit() {
    return Backend().Commit();
}
bool PlayerPrefs::Flush() {
    return Backend().Flush();
}
KeptAside PlayerPrefs::KeepAside(const std::string& key, const std::string& name) {
    return Backend().KeepAside(key, name, GetString(key));
}

std::unique_ptr<PrefsBackend> PlayerPrefs::UseBackend(std::unique_ptr<PrefsBackend> backend) {
    ++g_generation;
    // Moved out first, as the assignment below would otherwise destroy it; the caller now owns it.
    // A null argument installs a fresh, empty MemoryPrefs, so Backend always has something to
    // dereference.
    std::unique_ptr<PrefsBackend> previous = std::move(Current());
    Current() = backend ? std::move(backend) : std::make_unique<MemoryPrefs>();
    return previous;
}

PrefsBackend& PlayerPrefs::Backend() {
    return *Current();
}

}  // namespace engine
