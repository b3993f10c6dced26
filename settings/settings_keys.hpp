#pragma once
// The keys of the settings file, each bound to its field of the record.
// Reading and writing both walk this one table, so they cannot drift apart.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/settings_record.hpp"

namespace telvor {

// Section of the settings file that holds the record.
inline constexpr std::string_view SettingsSection = "Telvor1dparam";

// The field a key is stored in; the pointer's type gives the value's type.
using SettingField = std::variant<int*, double*, bool*, std::string*>;

struct SettingKey {
    std::string_view name;
    SettingField (*field)(Settings&);
    // Numbers read from the file outside this range are refused.
    ValueRange range{};
};

// Every persisted setting.
std::span<const SettingKey> settingKeys();

}  // namespace telvor
