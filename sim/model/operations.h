/*
 * Ties each operation's enum value to its public name by position, so that one index serves the
 * name table here and per-operation arrays elsewhere. OpName goes from value to name, and
 * OpFromName searches the same table for the way back.
 */
#pragma once
// The automation operations of the stand-in by the names they are counted
// and faulted under ("Via.PositionX"), in one fixed order.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quorvane::sim {

enum class Op : std::size_t {
  AppName,
  AppGetConfigParamString,
  AppLockserver,
  AppUnlockserver,
  AppActiveDocument,
  DocFullName,
  DocName,
  DocElectricalLayerCount,
  DocUnit,
  DocSetUnit,
  DocVias,
  DocLayerName,
  DocExportASCII,
  DocImportNetList,
  ViasCount,
  ViasItems,
  ViaName,
  ViaStartLayer,
  ViaEndLayer,
  ViaDrillSize,
  ViaPositionX,
  ViaPositionY,
};

// Counts from the last enumerator, here 21 + 1 = 22, so an operation added after ViaPositionY must
// take its place in this expression.
inline constexpr std::size_t kOpCount = static_cast<std::size_t>(Op::ViaPositionY) + 1;

// Must keep the order of Op. Too few entries would still compile and leave empty names at the end.
inline constexpr std::array<std::string_view, kOpCount> kOpNames = {
    "Application.Name",
    "Application.GetConfigParamString",
    "Application.lockserver",
    "Application.unlockserver",
    "Application.ActiveDocument",
    "Document.FullName",
    "Document.Name",
    "Document.ElectricalLayerCount",
    "Document.unit",
    "Document.SetUnit",
    "Document.Vias",
    "Document.LayerName",
    "Document.ExportASCII",
    "Document.ImportNetList",
    "Vias.Count",
    "Vias.Items",
    "Via.Name",
    "Via.StartLayer",
    "Via.EndLayer",
    "Via.DrillSize",
    "Via.PositionX",
    "Via.PositionY",
};

constexpr std::string_view OpName(Op op) { return kOpNames[static_cast<std::size_t>(op)]; }

// The match is exact, including case: "Document.unit" is found, "Document.Unit" gives nullopt.
constexpr std::optional<Op> OpFromName(std::string_view name) {
  for (std::size_t i = 0; i < kOpCount; ++i) {
    if (kOpNames[i] == name) return static_cast<Op>(i);
  }
  return std::nullopt;
}

}  // namespace quorvane::sim
