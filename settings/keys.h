#pragma once
// The names of every value the program keeps in the per-user store. Stored
// files and registry keys of earlier installations hold exactly these
// spellings, letter case included, so a name is written here and nowhere else.

namespace quorvane::settings::keys {

// The main window and its run.
inline constexpr const char* kFNprefix = "FNprefix";
inline constexpr const char* kPartialonly = "partialonly";
inline constexpr const char* kPartialmaxsize = "partialmaxsize";
// Options > Write file attributes.
inline constexpr const char* kX2attributes = "x2attributes";
// Options > Minimum hole spacing and Options > Maximum stack: the drill
// checks' limits.
inline constexpr const char* kMinholespacing = "minholespacing";
inline constexpr const char* kMaxstack = "maxstack";

// Options > Drill file format: the words of drill_format.h.
inline constexpr const char* kDrillunits = "drillunits";
inline constexpr const char* kDrilldigits = "drilldigits";
inline constexpr const char* kDrillzeros = "drillzeros";

// The via setup dialog.
inline constexpr const char* kStartsize = "Startsize";
inline constexpr const char* kInnersize = "Innersize";
inline constexpr const char* kEndsize = "Endsize";
inline constexpr const char* kDrillsize = "Drillsize";
inline constexpr const char* kPrefix = "prefix";
inline constexpr const char* kExcludetoptobottom = "excludetoptobottom";

}  // namespace quorvane::settings::keys
