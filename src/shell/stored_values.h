// Every key the game keeps in the preference store, and the two small patterns several behaviours share.
// Absent keys read as 0, 0.0 or "" and no code tells them apart from a stored default.
#pragma once
#include <string>
#include <string_view>

namespace fb {

namespace keys {
// navigation
inline constexpr std::string_view containerVal = "containerVal"; // int: 1 once the list's first scroll played
inline constexpr std::string_view loadScene = "loadScene";       // string: the toy the loading overlay opens
inline constexpr std::string_view soundMuted = "soundMuted"; // int: 1 while M in the menus has the game muted
// ads and cross-promotion
inline constexpr std::string_view AdsCount = "AdsCount"; // int: alternating interstitials past their gate
inline constexpr std::string_view adsVal = "adsVal";     // int: promotional picture shown
inline constexpr std::string_view Watched = "Watched";   // the value a rewarded lock stores under its own key
// spinner shop
inline constexpr std::string_view COINS = "COINS";
inline constexpr std::string_view SPEEDLEVEL = "SPEEDLEVEL";
inline constexpr std::string_view GREASELEVEL = "GREASELEVEL";
inline constexpr std::string_view RESTLESSLEVEL = "RESTLESSLEVEL";
inline constexpr std::string_view MULTIPLIER = "MULTIPLIER";
inline constexpr std::string_view BESTSPINAMOUNT = "BESTSPINAMOUNT";
inline constexpr std::string_view SPINNERLEVEL = "SPINNERLEVEL";
inline constexpr std::string_view SPINNERFILLAMOUNT = "SPINNERFILLAMOUNT"; // float
inline constexpr std::string_view SPINNERUNLOCKED = "SPINNERUNLOCKED";     // followed by the model's index
inline constexpr std::string_view EXITDATETIME = "EXITDATETIME";           // string
// toys
inline constexpr std::string_view matVal = "matVal";
inline constexpr std::string_view zipVal = "zipVal";
inline constexpr std::string_view Chances = "Chances";
inline constexpr std::string_view Score = "Score";
inline constexpr std::string_view myObjVal = "myObjVal";
} // namespace keys

// "SPINNERUNLOCKED3"
std::string spinnerUnlockedKey(int index);

// The cycling index: the index after n in a list of `length`, wrapping to 0. An n outside a shortened list is
// not corrected: anything at or past the last entry simply wraps.
inline int nextCyclingIndex(int n, int length) {
    return n < length - 1 ? n + 1 : 0;
}

struct CycleStep {
    int previous; // what the key held
    int next;     // what it holds now
};
// Reads the key, stores the next index and returns both; the caller shows whichever its toy shows.
CycleStep advanceCyclingIndex(std::string_view key, int length);

// A level read as 0 counts as 1 in memory; nothing is written back.
int levelWithFloor(std::string_view key);

} // namespace fb
