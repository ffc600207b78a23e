#pragma once
// `rollcrash --dump-save FILE`: prints the save file as one line of JSON on stdout (keys XP, Money,
// CurrentSkin, Skins, CurrentMap, Maps, Upgrades, Settings {Vibration, TriedSignIn, SignedIn}).
#include <string>

// The process exit code: 0, or 2 with one line on stderr when the file cannot be read or does not decode.
int DumpSaveFile(const std::string& path);
