// The text table: its format (header token, line ends, trimming, line breaks, repeated keys, short
// and long rows), the lookups' fixed failures, the language choice, and the shipped table holding
// every key the game asks for in every language.
#include "localisation/Localisation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "content/SkinContent.h"
#include "datafiles/DataFiles.h"
#include "platform/core/Engine.h"
#include "platform/device/Device.h"
#include "platform/log/Log.h"
#include "platform/ui/Text.h"
#include "support/GameTestContext.h"

namespace {
class LocalisationTest : public ::testing::Test {
 protected:
  // The system language is set through a static call and belongs to no engine, so it is reset here
  // to keep one test's choice from reaching the next.
  ~LocalisationTest() override { Device::SetSystemLanguage(""); }

  // Without a surrounding deferral the creation hook has already run by the time the fields are
  // set, so a table given this way comes too late for that hook. Use Load when the table has to be
  // read.
  Localisation& Make(const std::string& table, std::string lang = "en", bool autoDetect = false) {
    auto* localisation = ctx.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
    localisation->DB = table;
    localisation->DefaultLang = std::move(lang);
    localisation->AutoDetectLang = autoDetect;
    // Creation hooks run when the component is added outside a scene build: set the fields first.
    return *localisation;
  }
  // The batch lives until the return, after Make has set the fields, and the held-back creation
  // hook runs when it ends. The reference stays usable because the engine owns the component.
  Localisation& Load(const std::string& table, std::string lang = "en", bool autoDetect = false) {
    DeferredCreation batch(ctx.GetEngine());
    return Make(table, std::move(lang), autoDetect);
  }

  // Order matters: the log capture below is built after the context and destroyed before it, so it
  // takes in neither the engine's set-up nor its teardown.
  GameTestContext ctx;
  LogCapture log;
};

TEST_F(LocalisationTest, RowsGiveTheirTextsTrimmedWithLineBreaksAndTheLastOfARepeatedKeyWins) {
  // The rows mix both line ends and put spaces around cells. In the literal, \\n is a backslash
  // and an n within the table, which the reader must turn into a real line break. Language fr
  // selects the second text of each row, so the repeated title gives Encore rather than Bonjour.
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
    // The inner scope ends the deferral before the first lookup. Without it the creation hook
    // would not have read the table yet. No language is set, so the component's own default
    // applies.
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
  // Spanish is the third language. The row short has only two texts, so there is nothing for it,
  // while long gives its third text, C, and its texts D and E are dropped with one log line.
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
  // The first two tables stop at the line count: a good header without a row is not enough, and an
  // empty text still counts as one line. The header token is compared exactly, with case and
  // leading space, so the last message shows two spaces: its own and the one from the table.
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
    // The plain ERROR marks a table that was refused as a whole, as opposed to ERROR_NO_KEY for an
    // unknown key and ERROR_NO_LANG for a row without a text in the language.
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
      // The default is deliberately not English: with the system set to de the result must be en,
      // which shows that automatic choice falls back to English and not to DefaultLang.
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
  // Key is assigned after AddComponent, when the creation hook has already run, so the label's
  // text is checked only after a frame has passed.
  label->AddComponent<LocalisationStatic>()->Key = "key";
  // Made while the first table is alive, so this one asks for its own removal. The frame below
  // lets that take effect before the lookup.
  Make("localisation,en\nkey,Second");
  ctx.Frame();
  EXPECT_EQ(Localisation::Get("key"), "First");
  EXPECT_EQ(text->GetText(), "First");
}

TEST_F(LocalisationTest, TheFirstTableTakenUpWhileItsSceneIsBuiltServesThatSceneAndALaterOneDefers) {
  {
    DeferredCreation scene(ctx.GetEngine());
    Make("localisation,en\nkey,First").TakeUpIfFirst();
    EXPECT_EQ(Localisation::Get("key"), "First") << "content built beside it reads its texts before any Awake";
  }
  {
    DeferredCreation later(ctx.GetEngine());
    Make("localisation,en\nkey,Second").TakeUpIfFirst();
    EXPECT_EQ(Localisation::Get("key"), "First");
  }
  ctx.Frame();
  EXPECT_EQ(Localisation::Get("key"), "First") << "the later copy removed itself at its Awake";
}

// --- The keys the game asks for, found wherever they are written ---

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The end of the string literal that opens at `at` (just past its closing quote).
size_t SkipLiteral(const std::string& source, size_t at) {
  char quote = source[at];
  for (size_t i = at + 1; i < source.size(); ++i) {
    if (source[i] == '\\') ++i;
    else if (source[i] == quote) return i + 1;
  }
  return source.size();
}

// The top-level, comma-separated arguments of the call whose '(' is at `open`.
std::vector<std::string> ArgumentsAt(const std::string& source, size_t open) {
  std::vector<std::string> arguments(1);
  int depth = 1;
  for (size_t i = open + 1; i < source.size() && depth > 0;) {
    char c = source[i];
    if (c == '"' || c == '\'') {
      size_t end = SkipLiteral(source, i);
      arguments.back() += source.substr(i, end - i);
      i = end;
      continue;
    }
    if (c == '(' || c == '{' || c == '[') ++depth;
    if (c == ')' || c == '}' || c == ']') --depth;
    if (depth == 1 && c == ',') {
      arguments.emplace_back();
    } else if (depth > 0) {
      arguments.back() += c;
    }
    ++i;
  }
  return arguments;
}

// The keys an argument names: a literal, or a choice between two literals; nothing for any other
// expression (a key held in a variable is counted where it is written).
std::vector<std::string> KeysIn(const std::string& argument) {
  static const std::regex literal(R"re(^\s*"([^"\\]+)"\s*$)re");
  static const std::regex choice(R"re(^[^"]*\?\s*"([^"\\]+)"\s*:\s*"([^"\\]+)"\s*$)re");
  std::smatch m;
  if (std::regex_match(argument, m, literal)) return {m[1].str()};
  if (std::regex_match(argument, m, choice)) return {m[1].str(), m[2].str()};
  return {};
}

// The arguments of every call of `function` in `source`.
std::vector<std::vector<std::string>> CallsOf(const std::string& source, const std::string& function) {
  auto partOfName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '.' || c == '>'; };
  std::vector<std::vector<std::string>> calls;
  for (size_t at = source.find(function); at != std::string::npos; at = source.find(function, at + 1)) {
    if (at > 0 && partOfName(source[at - 1])) continue;
    size_t open = at + function.size();
    while (open < source.size() && source[open] == ' ') ++open;
    if (open < source.size() && source[open] == '(') calls.push_back(ArgumentsAt(source, open));
  }
  return calls;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \n");
  return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

struct Helper {
  std::vector<std::string> Parameters;
  std::string Body;
};

// The functions defined in `source` with plain parameters, by name.
std::map<std::string, Helper> HelpersIn(const std::string& source) {
  std::map<std::string, Helper> helpers;
  const std::regex definition(R"re(\b(\w+)\s*\(([^()]*)\)\s*(const\s*)?\{)re");
  const std::regex parameterName(R"re((\w+)\s*(=.*)?$)re");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), definition); it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1].str();
    if (name == "if" || name == "for" || name == "while" || name == "switch" || name == "catch") continue;
    Helper helper;
    std::stringstream parameters((*it)[2].str());
    for (std::string parameter; std::getline(parameters, parameter, ',');) {
      std::smatch m;
      helper.Parameters.push_back(std::regex_search(parameter, m, parameterName) ? m[1].str() : "");
    }
    size_t open = static_cast<size_t>(it->position() + it->length() - 1);
    int depth = 0;
    size_t i = open;
    for (; i < source.size(); ++i) {
      if (source[i] == '"' || source[i] == '\'') {
        i = SkipLiteral(source, i) - 1;
      } else if (source[i] == '{') {
        ++depth;
      } else if (source[i] == '}' && --depth == 0) {
        break;
      }
    }
    helper.Body = source.substr(open, i - open);
    helpers[name] = std::move(helper);
  }
  return helpers;
}

// The keys one source file asks for: literals given to Localisation::Get or put in a
// LocalisationStatic's Key, and literals given to a helper of the file that passes that parameter on
// to either (directly or through another such helper).
void AddKeysOfSource(const std::string& source, std::set<std::string>& keys) {
  // Function name → the positions of its arguments that are keys.
  std::map<std::string, std::set<size_t>> forwarders = {{"Localisation::Get", {0}}};
  const std::map<std::string, Helper> helpers = HelpersIn(source);
  for (bool grown = true; grown;) {
    grown = false;
    for (const auto& [name, helper] : helpers) {
      for (size_t i = 0; i < helper.Parameters.size(); ++i) {
        const std::string& parameter = helper.Parameters[i];
        if (parameter.empty() || forwarders[name].count(i)) continue;
        bool forwards = helper.Body.find("->Key = " + parameter + ";") != std::string::npos;
        for (const auto& [callee, positions] : forwarders) {
          if (callee == name) continue;
          for (const std::vector<std::string>& arguments : CallsOf(helper.Body, callee)) {
            for (size_t position : positions) forwards |= position < arguments.size() && Trimmed(arguments[position]) == parameter;
          }
        }
        if (forwards) grown = forwarders[name].insert(i).second || grown;
      }
    }
  }
  for (const auto& [function, positions] : forwarders) {
    for (const std::vector<std::string>& arguments : CallsOf(source, function)) {
      for (size_t position : positions) {
        if (position >= arguments.size()) continue;
        for (const std::string& key : KeysIn(arguments[position])) keys.insert(key);
      }
    }
  }
  const std::regex staticKey(R"re(->Key = "([^"\\]+)")re");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), staticKey); it != std::sregex_iterator(); ++it) {
    keys.insert((*it)[1].str());
  }
}

// Every "text" of an object marked "localised": true, anywhere in `value`.
void AddLocalisedTexts(const nlohmann::json& value, std::set<std::string>& keys) {
  if (value.is_object() && value.value("localised", false)) keys.insert(value.at("text").get<std::string>());
  if (value.is_structured()) {
    for (const auto& item : value) AddLocalisedTexts(item, keys);
  }
}

// The keys the game asks for: those written in the sources, the skin catalogue's names, and those
// the data files name (the upgrades' names and descriptions, the upgrade buttons' labels, the maps'
// titles, the texts marked "localised").
std::set<std::string> KeysTheGameAsksFor() {
  std::set<std::string> keys;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(RC_SOURCE_DIR) + "/src")) {
    if (entry.is_regular_file()) AddKeysOfSource(ReadText(entry.path()), keys);
  }
  const std::string assets = std::string(RC_SOURCE_DIR) + "/assets/";
  const nlohmann::json upgrades = nlohmann::json::parse(ReadText(assets + "upgrades/Upgrades.json"));
  for (const auto& desc : upgrades.at("UpgradeDescs")) {
    keys.insert(desc.at("Name").get<std::string>());
    keys.insert(desc.at("Desc").get<std::string>());
  }
  // The skins' names, which the shop and the unlock pop-up look up by the keys of the catalogue.
  for (const std::string& key : SkinContent::NameKeys()) keys.insert(key);
  const nlohmann::json maps = nlohmann::json::parse(ReadText(assets + "maps/Maps.json"));
  for (const auto& map : maps.at("maps")) keys.insert(map.at("title").get<std::string>());
  const nlohmann::json menu = nlohmann::json::parse(ReadText(assets + "menu/Menu.json"));
  for (const auto& button : menu.at("upgrades").at("buttons")) keys.insert(button.at("label").get<std::string>());
  for (const auto& entry : std::filesystem::recursive_directory_iterator(assets)) {
    if (entry.path().extension() == ".json" && entry.path().parent_path().filename() != "schemas") {
      AddLocalisedTexts(nlohmann::json::parse(ReadText(entry.path())), keys);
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
  const std::set<std::string> asked = KeysTheGameAsksFor();
  for (const char* lang : {"en", "fr", "es"}) {
    GameTestContext fresh;
    {
      DeferredCreation batch(fresh.GetEngine());
      auto* localisation = fresh.GetEngine().CreateObject("Localisation")->AddComponent<Localisation>();
      localisation->DB = table.str();
      localisation->DefaultLang = lang;
    }
    for (const std::string& key : asked) {
      std::string text = Localisation::Get(key);
      EXPECT_TRUE(text.rfind("ERROR", 0) != 0 && !text.empty()) << key << " in " << lang << ": " << text;
    }
    if (std::string(lang) == "en") {
      // The other way round, which shows the search knows every way a key is written: each row is
      // asked for somewhere.
      for (const std::string& key : Localisation::Current()->Keys()) {
        if (key.empty()) continue;  // the empty line at the end of the file
        EXPECT_TRUE(asked.count(key)) << key << " has a row but the search does not find it asked for";
      }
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
