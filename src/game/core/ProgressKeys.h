#pragma once
// Saved-progress keys that more than one component reads or writes. Exact strings, spelling
// included: saves in the field hold them.
namespace keys {

inline constexpr const char* GymisPurchased = "GymisPurchased";
inline constexpr const char* NameChanged = "NameChanged";
inline constexpr const char* GarbageDone = "GarbageDone";
inline constexpr const char* FirstMachinePurchased = "FirstMachinePurchased";
inline constexpr const char* TotalRegisterd = "TotalRegisterd";

}  // namespace keys
