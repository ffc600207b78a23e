/*
 * Installs the local ad player and the local game services for as long as a ScopedDesktopServices
 * lives, and prints the local leaderboard for a run without a game. Both take the score file's
 * place from LeaderboardStorePath, which follows the persistent data path of the moment. The
 * constructor relies on that path being set already, while PrintLeaderboard sets it from the
 * options itself.
 */
#include "app/DesktopServices.h"

#include <cstdio>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "content/ServicesContent.h"
#include "datafiles/DataFiles.h"
#include "platform/device/Device.h"
#include "platform/sdk/LocalAdPlayer.h"
#include "platform/sdk/LocalGameServices.h"
#include "platform/sdk/SdkCallbacks.h"

namespace {
// Enough for any look at the local history; the overlay shows the first ten.
constexpr int kPrintedScores = 100;

// Any other text, an empty one included, counts as accept.
LocalSignIn SignInOf(const std::string& option) {
  if (option == "refuse") return LocalSignIn::Refuse;
  if (option == "fail") return LocalSignIn::Fail;
  return LocalSignIn::Accept;
}
}  // namespace

std::string LeaderboardStorePath() { return Device::PersistentDataPath() + "/" + LocalLeaderboard::FileName; }

ScopedDesktopServices::ScopedDesktopServices(const AppOptions& options) {
  const nlohmann::json& data = ServicesContent::Data();
  // "none": a platform without the advertising SDK, where no placement is ever ready.
  if (options.Ads != "none") {
    LocalAdMode mode = options.Ads == "always-fail" ? LocalAdMode::AlwaysFail : LocalAdMode::Local;
    Advertisement::SetSdk(std::make_unique<LocalAdPlayer>(mode, ServicesContent::LocalPlacements(data)));
  }
  std::string player = data.at("localProfile").at("player").get<std::string>();
  GameServicesPlatform::SetPackage(std::make_unique<LocalGameServices>(SignInOf(options.SignIn), LeaderboardStorePath(), player));
}

ScopedDesktopServices::~ScopedDesktopServices() {
  // Their posted notifications point at them.
  SdkCallbacks::Clear();
  Advertisement::SetSdk(nullptr);
  GameServicesPlatform::SetPackage(nullptr);
}

int PrintLeaderboard(const AppOptions& options) {
  // Both directories must be set before the first read: the override directory before
  // ServicesContent is asked for the leaderboard's id, the data directory before the store path is
  // built.
  if (!options.DataDir.empty()) Device::SetPersistentDataPath(options.DataDir);
  DataFiles::SetOverrideDirectory(options.AssetsDir);
  std::string leaderboard;
  try {
    leaderboard = ServicesContent::Data().at("gameServices").at("leaderboardId").get<std::string>();
  } catch (const DataFileError& error) {
    std::fprintf(stderr, "rollcrash: %s\n", error.what());
    return 2;
  }
  std::string path = LeaderboardStorePath();
  LeaderboardRead read = LocalLeaderboard::ReadBest(path, leaderboard, kPrintedScores);
  if (!read.Error.empty()) {
    std::fprintf(stderr, "rollcrash: the leaderboard %s cannot be read: %s\n", path.c_str(), read.Error.c_str());
    return 2;
  }
  int rank = 0;
  for (const LeaderboardEntry& entry : read.Entries) {
    // Ranks count rows from 1, so equal scores still get different ranks. Without a LatestId no
    // row is marked latest.
    nlohmann::json line = {{"rank", ++rank},
                           {"score", entry.Score},
                           {"player", entry.Player},
                           {"date", UtcIsoTime(entry.SubmittedAt)},
                           {"latest", read.LatestId && *read.LatestId == entry.Id}};
    // An indent of -1 keeps each entry on one line, and replace writes U+FFFD for invalid UTF-8 in
    // a player name, where dump would otherwise throw.
    std::printf("%s\n", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  }
  // Goes to stderr so that stdout holds nothing but JSON lines; skipped rows leave the exit code
  // at 0.
  if (read.Skipped > 0) {
    std::fprintf(stderr, "rollcrash: rows left out of the leaderboard %s (not a whole score with a player name and a time): %d\n",
                 path.c_str(), read.Skipped);
  }
  return 0;
}
