#pragma once
// The developer keys: shortcuts for trying the game out. They answer only when the run turned
// them on (`isles --dev-keys`, or a test that sets them on the scene's input), and none of them is
// a key the player walks with (WASD and the arrows steer the stick).
namespace DeveloperKeys {
// Every resource, the diamonds and the money get a random 200 to 999; the ring event starts.
inline constexpr const char* kGrant = "f5";
// Every rock and tree throws out its tokens.
inline constexpr const char* kThrowTokens = "f6";
// Resource names released to the automatic pricer.
inline constexpr const char* kReleaseIronGold = "f7";
inline constexpr const char* kReleaseIceCopper = "f8";
}  // namespace DeveloperKeys
