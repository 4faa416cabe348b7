#pragma once
// The Options commands that flip a setting on and off: their menu items carry
// a check mark that follows the setting, and the texts shown are shown again.
#include <array>
#include <cstring>

#include "platform/Settings.h"
#include "ui/Commands.h"

namespace app {

struct SettingToggle {
    const char* text;  // the menu item
    int command;
    const settings::IntKey* key;
};

inline constexpr std::array<SettingToggle, 3> kSettingToggles{{
    {"Show &Colour Codes", cm::ShowColourCodes, &settings::ShowColourCodes},
    {"&Wrap Long Lines", cm::WrapLongLines, &settings::WrapLongLines},
    {"A&rchive Packets", cm::ArchivePackets, &settings::ArchivePackets},
}};

// The setting a command flips; null for any other command.
inline const settings::IntKey* ToggledSetting(int command) {
    for (const SettingToggle& toggle : kSettingToggles) {
        if (toggle.command == command) return toggle.key;
    }
    return nullptr;
}

}  // namespace app
