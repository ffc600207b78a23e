// The save file as JSON (--dump-save): the keys, and the one-line refusal with exit code 2.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/device/Device.h"
#include "save/SaveJson.h"
#include "save/Serialization.h"
#include "support/TempDataDir.h"

// CurrentSkin is left unset, so the 255 in the expected text is its default.
TEST(SaveDump, PrintsTheRecordAsJsonWithTheDocumentedKeys) {
  TempDataDir data("dump");
  const std::string& dir = data.Path();
  Save save;
  save.XP = 5;
  save.Money = -3;
  save.Skins = {1, 2};
  save.CurrentMap = 0;
  save.Maps = {0};
  save.Upgrades = {0, 1};
  save.Settings = {false, true, false};
  ASSERT_TRUE(Files::WriteAllAtomic(dir + "/0.save", *Serialization::ObjectToByteArray(&save)));
  // Three bytes that do not form a record, for the refusal below.
  ASSERT_TRUE(Files::WriteAllAtomic(dir + "/bad.save", {0, 1, 2}));

  std::ostringstream out, err;
  EXPECT_EQ(SaveJson::Dump(dir + "/0.save", out, err), 0);
  EXPECT_EQ(out.str(),
            "{\"XP\":5,\"Money\":-3,\"CurrentSkin\":255,\"Skins\":[1,2],\"CurrentMap\":0,\"Maps\":[0],\"Upgrades\":[0,1],"
            "\"Settings\":{\"Vibration\":false,\"TriedSignIn\":true,\"SignedIn\":false}}\n");
  EXPECT_EQ(err.str(), "");
  // Parsing the printed text gives an equal record, so the dump loses no field.
  EXPECT_EQ(SaveJson::FromJson(nlohmann::json::parse(out.str())), save);

  // A damaged file, a missing one and a directory must all end the same way: code 2, nothing on
  // the output stream and exactly one line on the error stream, so a caller never receives partial
  // JSON.
  for (const std::string& broken : {dir + "/bad.save", dir + "/missing.save", dir}) {
    SCOPED_TRACE(broken);
    std::ostringstream none, line;
    EXPECT_EQ(SaveJson::Dump(broken, none, line), 2);
    EXPECT_EQ(none.str(), "");
    std::string text = line.str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
  }
}
