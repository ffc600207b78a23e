#pragma once
// The desktop stand-ins for the phone SDKs' advertising and game services, chosen by options
// (--ads, --sign-in), and `--leaderboard`, which prints the local leaderboard.
#include <string>

struct AppOptions;

// Installs the ad player and the local game services for the run, and removes them (closing the
// leaderboard store) when it goes. Needs the data directory set and the services' data file checked.
class ScopedDesktopServices {
 public:
  explicit ScopedDesktopServices(const AppOptions& options);
  ~ScopedDesktopServices();
  ScopedDesktopServices(const ScopedDesktopServices&) = delete;
  ScopedDesktopServices& operator=(const ScopedDesktopServices&) = delete;
};

// The leaderboard store of the data directory, in the data directory (without taking its lock).
std::string LeaderboardStorePath();

// --leaderboard: the best scores as JSON lines, best first. Reads only: takes no lock. Exit 0 (with
// one line on stderr counting the rows left out that are not whole scores); 2 with one line on
// stderr when the store or the services' data file cannot be read.
int PrintLeaderboard(const AppOptions& options);
