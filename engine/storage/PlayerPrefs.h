// Key-value preferences (string and float values) behind a replaceable backend.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/storage/PrefsBackend.h"

namespace engine {

class PlayerPrefs {
public:
    // An absent key, or one holding a float, reads as the default (empty text unless given).
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    // A Set is read back at once and made durable at the next Commit (the end of the frame) or Flush; false
    // means it stays in memory only (no usable store, or writes are failing).
    static bool SetString(const std::string& key, const std::string& value);
    static bool SetFloat(const std::string& key, float value);
    static bool Delete(const std::string& key);
    static bool DeleteAll();
    // Commits the changed keys in one transaction (the end of a frame).
    static bool Commit();
    // Commits, then folds the log into the database with a full sync (pause and exit).
    static bool Flush();
    // Keeps the stored text of `key` aside under `name` (see PrefsBackend::KeepAside).
    static KeptAside KeepAside(const std::string& key, const std::string& name);

    // Grows with every text written, key deleted and store replaced (SetString, Delete, DeleteAll, UseBackend):
    // a record that remembers what it wrote last knows the store still holds it while this stays the same.
    static std::uint64_t Generation();

    // The process owns one backend at a time; installing one returns the previous.
    static std::unique_ptr<PrefsBackend> UseBackend(std::unique_ptr<PrefsBackend> backend);
    static PrefsBackend& Backend();
};

}  // namespace engine
