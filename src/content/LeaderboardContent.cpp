/*
 * Builds the leaderboard overlay and the menu button that opens it, and fills the overlay with
 * scores. BuildOverlay lays out a fixed set of empty rows and leaves the panel hidden; the overlay
 * registers itself as the presenter of the local game services, and ShowLeaderboard then writes a
 * view into those same rows each time and turns the panel on. The button does not touch the
 * overlay: it asks Gameplay to open the leaderboard. Both components sit on a parent of what they
 * hide, so they stay active while it is off.
 */
#include "content/LeaderboardContent.h"

#include <string>

#include "content/UiKit.h"
#include "game/Gameplay.h"
#include "localisation/Localisation.h"
#include "platform/core/Engine.h"
#include "platform/sdk/GameServicesPackage.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpritePainter.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "ui/ButtonIdentity.h"

namespace {
constexpr Color kInk = UiKit::Palette::Ink;
constexpr Color kNavigate = UiKit::Palette::Navigate;
constexpr Color kAdOrange = UiKit::Palette::Bonus;
constexpr Color kRowTint = Color::Hex(0xEEF2F7);
constexpr Color kLatestTint = Color::Hex(0xFFE3C4);
constexpr int kOverlayCanvasOrder = 140;
constexpr float kRowHeight = 66;
// Upright the scores stand in one column; a wide screen has the height for half of them, so they
// stand in two, the best on the left.
struct ListLayout {
  float RowWidth;
  int Columns;
  float ColumnGap;
};
constexpr ListLayout kListPortrait{600, 1, 0};
constexpr ListLayout kListLandscape{570, 2, 20};
// A name or score wider than this many characters is cut: the store is outside input.
constexpr size_t kMaxScoreText = 12;

Text* Bold(SceneObject& object, const std::string& value, float size, Color color) {
  Text* text = UiKit::AddText(object, value, size, color);
  text->Style = FontStyle::Bold;
  return text;
}

// The sprite is white so that the image's colour alone decides the tint, which lets
// ShowLeaderboard recolour a row without a new sprite. Slicing keeps the corners round when the
// 96-pixel square is stretched to a wide row; the radius has to stay below 48, half the sprite.
UiImage* Rounded(SceneObject& object, Color color, int radius) {
  UiImage* image = UiKit::AddImage(object, SpritePainter::RoundedRect(96, 96, radius, Color::White()), color);
  image->Type = ImageType::Sliced;
  return image;
}

// "2024-05-01 12:34" (UTC) from the store's ISO time.
std::string ShortDate(int64_t submittedAt) {
  std::string iso = UtcIsoTime(submittedAt);
  // Characters 0 to 9 are the date and 11 to 15 the time, which skips the separator at 10. A
  // shorter text is returned whole, as substr throws when its start lies past the end.
  return iso.size() >= 16 ? iso.substr(0, 10) + " " + iso.substr(11, 5) : iso;
}

// Rows fill the first column from top to bottom, then the next. `perColumn` must be at least 1,
// since the index is divided by it.
LeaderboardOverlay::Row BuildRow(Engine& engine, Transform& list, int index, const ListLayout& layout, int perColumn) {
  LeaderboardOverlay::Row row;
  int column = index / perColumn;
  // Centres the columns on the list: in landscape column 0 stands at −0.5 · (570 + 20) = −295 and
  // column 1 at +295, while the single portrait column stands at 0.
  float x = (static_cast<float>(column) - static_cast<float>(layout.Columns - 1) * 0.5f) * (layout.RowWidth + layout.ColumnGap);
  // Rows are 66 units apart but 58 high, which leaves a gap of 8 between them.
  SceneObject* root = UiKit::Element(engine, list, "Row " + std::to_string(index + 1), {0.5f, 1}, {layout.RowWidth, kRowHeight - 8},
                                     {x, -kRowHeight * static_cast<float>(index % perColumn)});
  row.Root = root;
  row.Back = Rounded(*root, kRowTint, 22);
  row.Back->RaycastTarget = false;
  Transform& t = root->GetTransform();
  // Left to right: rank, score, the latest tag, date.
  row.Rank = Bold(*UiKit::Element(engine, t, "Rank", {0, 0.5f}, {60, 50}, {16, 0}), std::to_string(index + 1), 32, kInk);
  row.Score = Bold(*UiKit::Element(engine, t, "Score", {0, 0.5f}, {160, 50}, {90, 0}), "", 34, kInk);
  row.Score->Alignment = TextAnchor::MiddleLeft;
  row.Date = UiKit::AddText(*UiKit::Element(engine, t, "Date", {1, 0.5f}, {224, 50}, {-16, 0}), "", 22, kInk);
  row.Date->Alignment = TextAnchor::MiddleRight;
  row.Date->Wrap = false;
  // The tag ends at 226 + 104 = 330, just where the date begins in the narrower landscape row: 570
  // − 16 − 224 = 330. Widening either one makes them overlap there.
  SceneObject* tag = UiKit::Element(engine, t, "Latest", {0, 0.5f}, {104, 40}, {226, 0});
  Rounded(*tag, kAdOrange, 18)->RaycastTarget = false;
  Bold(*UiKit::Fill(engine, tag->GetTransform(), "Label"), Localisation::Get("leaderboard.latest"), 22, Color::White());
  row.LatestTag = tag;
  return row;
}
}  // namespace

void LeaderboardOverlay::Awake() {
  // The cast gives null when the package in use is not the local one; the overlay then registers
  // nowhere and OnDestroy has nothing to undo.
  _services = dynamic_cast<LocalGameServices*>(GameServicesPlatform::Package());
  if (_services) _services->SetPresenter(this);
}

void LeaderboardOverlay::OnDestroy() {
  // The package may have been replaced since Awake, so the stored pointer is only compared with
  // the current one and is used only if they match.
  if (_services && _services == GameServicesPlatform::Package()) _services->RemovePresenter(this);
  _services = nullptr;
}

bool LeaderboardOverlay::IsShown() const { return Panel && Panel->ActiveSelf(); }

void LeaderboardOverlay::Hide() {
  if (Panel) Panel->SetActive(false);
}

void LeaderboardOverlay::ShowLeaderboard(const LeaderboardView& view) {
  const auto& entries = view.Best.Entries;
  // Reset first, so a view without entries leaves 0 and −1 here instead of the previous view's
  // values. `_latestRow` also stays −1 when the latest score is not among the rows shown.
  _filled = 0;
  _latestRow = -1;
  // Goes by the rows, not the entries: rows without an entry are switched off, and entries beyond
  // the last row are not shown.
  for (size_t i = 0; i < Rows.size(); ++i) {
    Row& row = Rows[i];
    bool filled = i < entries.size();
    if (row.Root) row.Root->SetActive(filled);
    if (!filled) continue;
    ++_filled;
    const LeaderboardEntry& entry = entries[i];
    bool latest = view.Best.LatestId && *view.Best.LatestId == entry.Id;
    if (latest) _latestRow = static_cast<int>(i);
    std::string score = std::to_string(entry.Score);
    if (row.Score) row.Score->SetText(score.size() > kMaxScoreText ? score.substr(0, kMaxScoreText) : score);
    if (row.Date) row.Date->SetText(ShortDate(entry.SubmittedAt));
    // Colour and tag are set for both outcomes, because the row may still carry the highlight of
    // an earlier view.
    if (row.Back) row.Back->SetColor(latest ? kLatestTint : kRowTint);
    if (row.LatestTag) row.LatestTag->SetActive(latest);
  }
  // An error is reported even above rows that could be read. Skipped entries alone count only when
  // nothing is left: 0 entries with 3 skipped gives the error text, 4 entries with 3 skipped gives
  // no notice.
  if (Notice) {
    std::string notice;
    // Rows there but none of them readable is not "no scores yet".
    if (!view.Best.Error.empty() || (entries.empty() && view.Best.Skipped > 0)) {
      notice = Localisation::Get("leaderboard.error");
    } else if (entries.empty()) {
      notice = Localisation::Get("leaderboard.empty");
    }
    Notice->SetText(notice);
    Notice->GetSceneObject().SetActive(!notice.empty());
  }
  if (Panel) Panel->SetActive(true);
}

void LeaderboardButton::Update() {
  bool inMenu = Gameplay::Instance && !Gameplay::Instance->IsInGameplay();
  // Touches the face only when its state has to change. Without a Gameplay instance `inMenu` is
  // false, so the button stays hidden.
  if (Face && Face->ActiveSelf() != inMenu) Face->SetActive(inMenu);
}

namespace LeaderboardContent {
void BuildOverlay(Engine& engine) {
  SceneObject* canvas = UiKit::ScreenCanvas(engine, "Leaderboard Canvas", {720, 1280}, kOverlayCanvasOrder);
  SceneObject* backdrop = UiKit::Fill(engine, canvas->GetTransform(), "Leaderboard");
  UiKit::AddImage(*backdrop, nullptr, UiKit::Palette::Dim);
  LeaderboardOverlay* overlay = canvas->AddComponent<LeaderboardOverlay>();
  overlay->Panel = backdrop;

  const ListLayout& layout = UiKit::ByOrientation(kListPortrait, kListLandscape);
  // Division rounded up, so an odd count puts the extra row in the first column: 9 rows in two
  // columns give (9 + 1) / 2 = 5, then 4 in the second.
  int perColumn = (LocalGameServices::OverlayRows + layout.Columns - 1) / layout.Columns;
  float listWidth = layout.RowWidth * static_cast<float>(layout.Columns) + layout.ColumnGap * static_cast<float>(layout.Columns - 1);
  float listHeight = kRowHeight * static_cast<float>(perColumn);
  // The extra height of 170 is 130 above the list, for the 110-unit band and a gap of 20, and 40
  // below it.
  SceneObject* card = UiKit::Element(engine, backdrop->GetTransform(), "Card", {0.5f, 0.5f}, {listWidth + 40, listHeight + 170});
  Rounded(*card, Color::White(), 44);
  Transform& body = card->GetTransform();
  SceneObject* band = UiKit::Element(engine, body, "Band", {0.5f, 1}, {listWidth + 40, 110});
  Rounded(*band, kNavigate, 44);
  // Clear of the close button in the band's corner: a long title shrinks instead of running under it.
  SceneObject* title = UiKit::Fill(engine, band->GetTransform(), "Title");
  // The close button takes up 92 + 9 = 101 units at the right, so an inset of 110 clears it; the
  // same inset on the left keeps the title centred.
  title->GetComponent<RectTransform>()->Stretch(110, 0, 110, 0);
  Bold(*title, Localisation::Get("leaderboard.title"), 46, Color::White())->Wrap = false;

  SceneObject* list = UiKit::Element(engine, body, "Scores", {0.5f, 1}, {listWidth, listHeight}, {0, -130});
  for (int i = 0; i < LocalGameServices::OverlayRows; ++i) {
    overlay->Rows.push_back(BuildRow(engine, list->GetTransform(), i, layout, perColumn));
  }
  SceneObject* notice = UiKit::Element(engine, body, "Notice", {0.5f, 0.5f}, {520, 120});
  overlay->Notice = UiKit::AddText(*notice, "", 34, kInk);
  notice->SetActive(false);

  // At least a thumb's 88 units across.
  SceneObject* close = UiKit::Element(engine, body, "Close", {1, 1}, {92, 92}, {-9, -9});
  UiKit::AddImage(*close, SpritePainter::Circle(96, Color::White()), Color(1, 1, 1, 0.3f));
  SceneObject* cross = UiKit::Element(engine, close->GetTransform(), "Icon", {0.5f, 0.5f}, {48, 48});
  // The icon lets touches through to the button under it.
  UiKit::AddImage(*cross, SpritePainter::Icon(UiIcon::Cross, 64, Color::White()), Color::White())->RaycastTarget = false;
  Ref<LeaderboardOverlay> handle = overlay;
  ButtonIdentity::Attach(*close->AddComponent<Button>(), ButtonId::LeaderboardClose).AddListener([handle] {
    if (handle) handle->Hide();
  });
  overlay->CloseButton = &close->GetTransform();
  // Switched off last, once everything is built; ShowLeaderboard turns it on.
  backdrop->SetActive(false);
}

SceneObject* BuildButton(Engine& engine, Transform& canvas) {
  // Top of the column of menu buttons at the right edge (skins, maps, scores), clear of the level bar
  // and the logo in landscape and portrait.
  SceneObject* holder = UiKit::Element(engine, canvas, "Leaderboard Button", {1, 0}, {0, 0});
  SceneObject* face = UiKit::Element(engine, holder->GetTransform(), "Face", {1, 0}, {110, 110}, UiKit::SideColumnSlot(2, 110));
  UiKit::AddImage(*face, SpritePainter::Circle(110, Color::White()), kNavigate);
  SceneObject* star = UiKit::Element(engine, face->GetTransform(), "Icon", {0.5f, 0.5f}, {64, 64});
  UiKit::AddImage(*star, SpritePainter::Icon(UiIcon::Star, 64, Color::White()), Color::White())->RaycastTarget = false;
  // Gameplay is looked up at each press, so the listener holds no pointer to it and does nothing
  // when there is none.
  ButtonIdentity::Attach(*face->AddComponent<Button>(), ButtonId::Leaderboard).AddListener([] {
    if (Gameplay::Instance) Gameplay::Instance->OpenLeaderboardUI();
  });
  holder->AddComponent<LeaderboardButton>()->Face = face;
  UiKit::MirrorForLeftHand(*holder);
  UiKit::MirrorForLeftHand(*face);
  return face;
}
}  // namespace LeaderboardContent
