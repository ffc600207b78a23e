#pragma once
// The settings flags of the save record. Stored as class "AppSettings" with its members in this order.

struct AppSettings {
  // Haptic feedback enabled.
  bool Vibration = true;
  // The game-services sign-in has been attempted at least once.
  bool TriedSignIn = false;
  // Last known sign-in state.
  bool SignedIn = false;

  bool operator==(const AppSettings&) const = default;
};
