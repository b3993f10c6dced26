#pragma once
// The settings layer: the record, its file and the rules for typed values.

#include "settings/settings_file.hpp"
#include "settings/settings_keys.hpp"
#include "settings/settings_record.hpp"
#include "settings/settings_rules.hpp"
