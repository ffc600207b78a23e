// The text table: its format (header token, line ends, trimming, line breaks, repeated keys, short
// and long rows), the lookups' fixed failures, the language choice, and the shipped table holding
// every key the game asks for in every language.
#include "localisation/Localisation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "datafiles/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "support/GameTestContext.h"

namespace {
class LocalisationTest : public ::testing::Test {
 protected:
  ~LocalisationTest() override { Device::SetSystemLanguage(""); }

  Localisation& Make(const std::string& table, std::string lang = "en", bool autoDetect = false) {
    auto* localisation = ctx.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
    localisation->DB = table;
    localisation->DefaultLang = std::move(lang);
    localisation->AutoDetectLang = autoDetect;
    // Creation hooks run when the component is added outside a scene build: set the fields first.
    return *localisation;
  }
  Localisation& Load(const std::string& table, std::string lang = "en", bool autoDetect = false) {
    DeferredCreation batch(ctx.GetEngine());
    return Make(table, std::move(lang), autoDetect);
  }

  GameTestContext ctx;
  LogCapture log;
};

TEST_F(LocalisationTest, RowsGiveTheirTextsTrimmedWithLineBreaksAndTheLastOfARepeatedKeyWins) {
  Load("localisation, en ,fr\r\n"
       " title , 'Hello' ,  'Bonjour' \r\n"
       "quote,l'eau,l'eau\n"
       "lines,one\\ntwo,un\\ndeux\n"
       "title,Again,Encore\n",
       "fr");
  EXPECT_EQ(Localisation::Get("title"), "Encore");
  EXPECT_EQ(Localisation::Get("quote"), "l'eau") << "apostrophes inside a text stay";
  EXPECT_EQ(Localisation::Get("lines"), "un\ndeux");
  EXPECT_EQ(Localisation::Current()->Langs(), (std::vector<std::string>{"en", "fr"}));
  EXPECT_EQ(Localisation::Get(""), "ERROR_NO_LANG") << "the empty last line is a row without texts";
  EXPECT_EQ(Localisation::Get("missing"), "ERROR_NO_KEY");
}

// The texts of `keys` from `table` in English, read in an engine of their own.
std::vector<std::string> TextsOf(const std::string& table, const std::vector<std::string>& keys) {
  GameTestContext fresh;
  {
    DeferredCreation batch(fresh.GetEngine());
    fresh.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>()->DB = table;
  }
  std::vector<std::string> texts;
  for (const std::string& key : keys) texts.push_back(Localisation::Get(key));
  return texts;
}

TEST_F(LocalisationTest, CarriageReturnLineEndsReadLikeLineFeeds) {
  std::vector<std::string> keys = {"key", "other"};
  EXPECT_EQ(TextsOf("localisation,en\r\nkey,'Text'\r\nother,More\r\n", keys), (std::vector<std::string>{"Text", "More"}));
  EXPECT_EQ(TextsOf("localisation,en\nkey,'Text'\nother,More\n", keys), (std::vector<std::string>{"Text", "More"}));
}

TEST_F(LocalisationTest, AShortRowLacksTheLaterLanguagesAndALongRowKeepsTheKnownOnes) {
  Load("localisation,en,fr,es\nshort,One,Un\nlong,A,B,C,D,E\n", "es");
  EXPECT_EQ(Localisation::Get("short"), "ERROR_NO_LANG");
  EXPECT_EQ(Localisation::Get("long"), "C");
  EXPECT_EQ(log.Texts(LogLevel::Info),
            (std::vector<std::string>{"localisation row long has 5 texts for 3 languages: the extra ones are ignored"}));
}

TEST_F(LocalisationTest, ARefusedTableAnswersErrorToEveryLookup) {
  struct Case {
    const char* Table;
    const char* Line;
  };
  const Case cases[] = {
      {"localisation,en", "only 1 lines, aborting"},
      {"", "only 1 lines, aborting"},
      {"Localisation,en\nkey,Text", "wrong header Localisation"},
      {" localisation,en\nkey,Text", "wrong header  localisation"},
  };
  for (const Case& c : cases) {
    GameTestContext fresh;
    LogCapture lines;
    {
      DeferredCreation batch(fresh.GetEngine());
      fresh.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>()->DB = c.Table;
    }
    EXPECT_EQ(lines.Texts(LogLevel::Info), (std::vector<std::string>{c.Line})) << c.Table;
    EXPECT_EQ(Localisation::Get("key"), "ERROR") << c.Table;
  }
}

TEST_F(LocalisationTest, TheSystemLanguagePicksFrenchSpanishOrElseEnglish) {
  struct Case {
    const char* System;
    const char* Chosen;
  };
  for (Case c : {Case{"fr", "fr"}, Case{"es", "es"}, Case{"de", "en"}, Case{"en", "en"}}) {
    GameTestContext fresh;
    Device::SetSystemLanguage(c.System);
    {
      DeferredCreation batch(fresh.GetEngine());
      auto* localisation = fresh.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
      localisation->DB = "localisation,en,fr,es\nkey,Hi,Salut,Hola";
      localisation->AutoDetectLang = true;
      localisation->DefaultLang = "es";
    }
    EXPECT_EQ(Localisation::Current()->CurrentLang(), c.Chosen) << c.System;
  }
  Device::SetSystemLanguage("fr");
  Load("localisation,en,fr\nkey,Hi,Salut", "en", false);
  EXPECT_EQ(Localisation::Get("key"), "Hi") << "without automatic choice the default language holds";
}

TEST_F(LocalisationTest, ASecondTableInALaterSceneRemovesItselfAndStaticTextsAreSetOnce) {
  Load("localisation,en\nkey,First");
  SceneObject* label = ctx.GetEngine().CreateObject("Label");
  Text* text = label->AddComponent<Text>();
  label->AddComponent<LocalisationStatic>()->Key = "key";
  Make("localisation,en\nkey,Second");
  ctx.Frame();
  EXPECT_EQ(Localisation::Get("key"), "First");
  EXPECT_EQ(text->GetText(), "First");
}

// The keys the game asks for: fixed ones, every upgrade's name and description, and every key named
// in the sources through Localisation::Get or a LocalisationStatic.
std::set<std::string> KeysTheGameAsksFor() {
  std::set<std::string> keys = {"unlock.title.skin",    "unlock.desc.skin", "map.unlock.title", "map.unlock.desc",
                                "unlock.title.vehicle", "unlock.desc.vehicle", "ad.bonus.title", "ad.bonus.desc"};
  std::ifstream upgrades(std::string(RC_SOURCE_DIR) + "/assets/upgrades/Upgrades.json");
  const nlohmann::json settings = nlohmann::json::parse(upgrades);
  for (const auto& desc : settings.at("UpgradeDescs")) {
    keys.insert(desc.at("Name").get<std::string>());
    keys.insert(desc.at("Desc").get<std::string>());
  }
  const std::regex asked(R"re(Localisation::Get\("([^"]+)"\)|->Key = "([^"]+)")re");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(RC_SOURCE_DIR) + "/src")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (auto it = std::sregex_iterator(source.begin(), source.end(), asked); it != std::sregex_iterator(); ++it) {
      for (size_t group = 1; group < it->size(); ++group) {
        if ((*it)[group].matched) keys.insert((*it)[group].str());
      }
    }
  }
  return keys;
}

TEST_F(LocalisationTest, TheShippedTableHasEveryKeyTheGameAsksForInEveryLanguage) {
  std::ifstream in(std::string(RC_SOURCE_DIR) + "/assets/localisation/Localisation.csv");
  std::stringstream table;
  table << in.rdbuf();
  ASSERT_FALSE(table.str().empty());
  EXPECT_EQ(table.str().find('"'), std::string::npos) << "the format has no quoting";
  for (const char* lang : {"en", "fr", "es"}) {
    GameTestContext fresh;
    {
      DeferredCreation batch(fresh.GetEngine());
      auto* localisation = fresh.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
      localisation->DB = table.str();
      localisation->DefaultLang = lang;
    }
    for (const std::string& key : KeysTheGameAsksFor()) {
      std::string text = Localisation::Get(key);
      EXPECT_TRUE(text.rfind("ERROR", 0) != 0 && !text.empty()) << key << " in " << lang << ": " << text;
    }
  }
}

// A table read from --assets is checked before the game uses it: whatever would make a lookup give
// an error text is refused with one line naming the line and the cell.
TEST(LocalisationTableTest, ATableThatWouldShowAnErrorTextIsRefusedNamingWhere) {
  const std::vector<std::string> keys = {"title", "menu.play"};
  struct Case {
    const char* Table;
    const char* Field;
    const char* Problem;
  };
  const Case cases[] = {
      {"Localisation,en,fr,es\ntitle,A,B,C\n", "line 1", "first cell must be \"localisation\""},
      {"", "line 1", "first cell must be \"localisation\""},
      {"localisation,en,fr,de\ntitle,A,B,C\n", "line 1", "cell 4: not a language of the game"},
      {"localisation,en,fr,en\ntitle,A,B,C\n", "line 1", "cell 4: a second column"},
      {"localisation,en,fr\ntitle,A,B\nmenu.play,P,J\n", "line 1", "no column for \"es\""},
      {"localisation,en,fr,es\ntitle,A,B,C\nmenu.play,Play,Jouer\n", "line 3", "3 cells where the header has 4"},
      {"localisation,en,fr,es\ntitle,A,B,C\nmenu.play,Play, now,Jouer,Jugar\n", "line 3", "5 cells where the header has 4"},
      {"localisation,en,fr,es\ntitle,A,B,C\n", "(top level)", "no row for a key the game shows"},
      {"localisation,en,fr,es\ntitle,A,B,C\nmenu.play,Play,'',Jugar\n", "line 3", "no fr text for a key the game shows"},
  };
  for (const Case& c : cases) {
    try {
      Localisation::CheckTable("dir/Localisation.csv", c.Table, keys);
      ADD_FAILURE() << "accepted: " << c.Table;
    } catch (const DataFileError& error) {
      EXPECT_EQ(error.Field, c.Field) << error.what();
      EXPECT_NE(std::string(error.what()).find(c.Problem), std::string::npos) << error.what();
      EXPECT_EQ(std::string(error.what()).rfind("dir/Localisation.csv: ", 0), 0u) << error.what();
    }
  }
  // Any order of the languages, carriage returns, empty lines, a repeated key whose last row is whole,
  // and keys the game does not show are all fine.
  EXPECT_NO_THROW(Localisation::CheckTable(
      "t", "localisation, es ,en,fr\r\ntitle,A,B,C\r\n\r\nmenu.play,,,\nmenu.play,J,P,J\nspare,,,\n", keys));
}

TEST(LocalisationTableTest, TheShippedTableHoldsEveryKeyOfItsOwnAndEveryUpgradeText) {
  std::ifstream in(std::string(RC_SOURCE_DIR) + "/assets/localisation/Localisation.csv");
  std::stringstream table;
  table << in.rdbuf();
  std::vector<std::string> keys = Localisation::TableKeys(table.str());
  EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).count("unlock.title.skin"), 1u);
  for (const std::string& key : KeysTheGameAsksFor()) keys.push_back(key);
  EXPECT_NO_THROW(Localisation::CheckTable("Localisation.csv", table.str(), keys));
}
}  // namespace
