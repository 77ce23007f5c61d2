// The state of the conversion settings dialog without any widget: the grid
// cells as texts, the eight check boxes, the showing page and the ten
// combination rows, with the dialog's operations (fill, reset, input check,
// range setting, OK, settings-file save and open). The window binds these to
// its controls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/ConvSettings.h"
#include "conversion/SettingsKeys.h"

// The notes OK shows while the settings require a version raise.
inline constexpr std::u16string_view kNoticeVer351 =
    u"線幅指定を行いましたので、\r\nVer.3.51未満のデータはVer.3.51形式として保存されます。";
inline constexpr std::u16string_view kNoticeVer420 =
    u"SXF対応拡張線色線種の指定を行いましたので、\r\nVer.4.20未満のデータはVer.4.20形式として保存されます。";

// The captions of the eight switches, 1 .. 8 (element 0 is unused).
inline constexpr std::u16string_view kSwitchCaptions[kOptSwitches + 1] = {
    u"",
    u"文字設定の線色番号も変更する　（※SXF対応線色指定時は変更しません）",
    u"寸法設定の線色番号も変更する　（※SXF対応線色指定時は変更しません）",
    u"線色指定のソリッド図形の線色番号を変更する",
    u"寸法図形の線色番号・線幅を変更する",
    u"ブロック図形の線色番号・線幅を変更する",
    u"寸法図形の線種番号を変更する",
    u"ブロック図形の線種番号を変更する",
    u"既に指定されている線幅を変更する",
};

// What each switch changes, in more words: the switches' tooltips.
inline constexpr std::u16string_view kSwitchTips[kOptSwitches + 1] = {
    u"",
    u"基本設定の文字種1～10の色を線色の変換表で変換します。変換後が線色1～9のときだけ変わります。",
    u"寸法設定に記録された線色番号（一・十・百の位）を線色の変換表で変換します。変換後が線色1～9の桁だけ変わります。",
    u"線色で色を指定したソリッド図形の線色を変換します。任意色のソリッド図形は変わりません。",
    u"寸法線と寸法値（Ver.4.20以降の図面では引出線と端部の点も）の線色と線幅を変換します。",
    u"ブロック図形の中の線・円弧・点・文字の線色と線幅を変換します（中の寸法図形・ソリッド図形は上のチェックも必要です"
    u"）。"
    u"組合せ変換ではブロック図形の中の線・円弧が対象になります。",
    u"寸法線（Ver.4.20以降の図面では引出線も）の線種を変換します。",
    u"ブロック図形の中の線・円弧（寸法線は上のチェックも必要です）の線種を変換します。組合せ変換でも同じです。",
    u"線幅を個別に指定してある（0より大きい）データの線幅も、線幅の変換表で置き換えます。"
    u"チェックしないときは基本幅（0）のデータだけが変わります。",
};

// What the dialog says the three kinds of number take.
inline constexpr std::u16string_view kSettingsNotes[] = {
    u"※線色番号は、0:無変換、1～9、101(SXF-1)～356(SXF-256)　で入力して下さい。",
    u"※線種番号は、0:無変換、1～9、11～19、31(SXF-1)～62(SXF-32)　で入力して下さい。",
    u"※線幅は、-1:無変換、0:基本幅、1～30000[1/100mm単位]の整数値　で入力して下さい。",
};

// The note for a VerRaise level; empty for 0.
std::u16string_view VerRaiseNotice(std::int32_t VerRaise);

inline constexpr int kIndividualPage = 0;
inline constexpr int kCombinationPage = 1;
// The drawing's pen table; showing it leaves the mode as the last of the two
// pages before it chose.
inline constexpr int kPenTablePage = 2;

// One combination row as its frame shows it.
struct TCombRowModel {
  bool Checked = false;
  std::int32_t ColorIndex = 0;  // item index of the colour list, 0 .. 264
  std::int32_t LtypeIndex = 0;  // item index of the line-type list, 0 .. 48
  // Edit1, Edit2, Edit3: destination colour, line type and width.
  std::array<std::u16string, 3> Edits{u"0", u"0", u"-1"};
  std::u16string Layers{};  // the row's layers in the text form of LayerScope.h; empty for all
  bool operator==(const TCombRowModel&) const = default;
};

// The columns the range-setting buttons fill, which are also the three
// kinds of number the dialog takes.
enum class TRangeColumn {
  Color,  // Button1 with Edit1: the colour column of the colour grid
  Width,  // Button3 with Edit3: the width column of the colour grid
  Ltype,  // Button2 with Edit2: the line-type grid
};

// What a kind of number accepts, for the fault messages ("-1～30000").
std::u16string_view AcceptedValues(TRangeColumn Kind);
// Whether Text reads as a number of the kind (ReadTypedNumber, then its range).
bool Accepts(TRangeColumn Kind, std::u16string_view Text);
// What to enter instead of a value the kind does not take: "-1～30000 の整数を入力して下さい".
std::u16string AcceptedNote(TRangeColumn Kind);

// An input that is no number or out of its range; the window beeps, shows
// Page(), puts the focus (and the grid cursor) there and shows Message().
struct TInputFault {
  enum TPlace { ColorGrid, LtypeGrid, CombRow, RangeEdit, Layers, PenTable };
  TPlace Place = ColorGrid;
  // Grid row (1-based) or combination row 1 .. 10; 0 for a range edit and
  // for the individual conversion's layers; the pen 1 .. 9 of the pen table
  // page, 0 for its width unit.
  int Row = 0;
  // Colour grid: 1 colour, 2 width; line-type grid: 1; combination row and
  // range edits: Edit1 (colour), Edit2 (line type) or Edit3 (width) as 1 .. 3.
  int Column = 0;
  int Page() const {
    if (Place == PenTable) return kPenTablePage;
    return Place == CombRow || (Place == Layers && Row > 0) ? kCombinationPage : kIndividualPage;
  }
  TRangeColumn Kind() const;
  // "線色・線幅設定 3行目 線幅: -1～30000 の整数を入力して下さい"
  std::u16string Message() const;
  bool operator==(const TInputFault&) const = default;
};

// What opening a settings file did.
enum class TOpenResult {
  Opened,      // the file was read into the controls
  Unreadable,  // the file could not be read: the controls are reset
  NoSettings,  // the file holds no settings section: nothing changed
  Refused,     // a value of the file cannot be used: nothing changed
};

// The result of OK: a fault (the dialog stays open, nothing is written), or
// the settings written back and the note to show (empty for none).
struct TOkOutcome {
  std::optional<TInputFault> Fault;
  std::u16string_view Notice;
};

class TSettingsDialogModel {
 public:
  TSettingsDialogModel();  // the reset state on page 0

  // Row r of each array is grid row r; element 0 is unused.
  std::array<std::u16string, kColorRows + 1> ColorCells;  // colour grid, column 1
  std::array<std::u16string, kColorRows + 1> WidthCells;  // colour grid, column 2
  std::array<std::u16string, kLtypeRows + 1> LtypeCells;  // line-type grid, column 1
  std::array<bool, kOptSwitches + 1> Checks{};            // CheckBox1 .. CheckBox8
  int Page = kIndividualPage;
  std::array<TCombRowModel, kCombRowCount + 1> Rows;
  // The individual conversion's layers, as Rows' Layers.
  std::u16string IndividualLayers;
  // The drawing's pen table the settings set. Pens 1 .. 9 and the width
  // unit are edited in the cells (empty: as the drawing has it; PenCells[n]
  // is pen n, its columns kPenFields of PenTable.h); the other entries are kept as
  // taken from a drawing or a settings file.
  TPenTable PenTable;
  std::array<std::array<std::u16string, kPenFields.size()>, 10> PenCells;
  std::u16string WidthUnitCell;

  // The dialog being shown: the controls from the settings. A switch is
  // ticked when its value is not 0; the page is 1 only for combination mode.
  // A list position outside its list is not taken over: the list stays at 0.
  void FillFrom(const TConvSettings& S);

  // Before a settings file is opened: cells "0"/"-1"/"0", boxes unticked,
  // rows reset; the showing page stays.
  void Reset();

  // Checks the colour grid (row by row, colour then width), the line-type
  // grid, then every row's three edit fields, and stops at the first fault:
  // a text that is no number (ReadTypedNumber) or out of its range. Valid
  // grid cells passed on the way are rewritten as decimal (an empty one
  // becomes "0"); row edit texts are not rewritten.
  std::optional<TInputFault> CheckInput();
  // Every grid cell and row field that CheckInput would stop at, in its order.
  std::vector<TInputFault> Faults() const;

  // A range-setting button: when EditText reads as a value the column
  // accepts, EditText is rewritten as decimal and the column's cells of rows
  // TopRow .. BottomRow of the selection get it (bounds in either order,
  // limited to the grid). The fault of the range edit, with nothing changed,
  // otherwise.
  std::optional<TInputFault> SetRange(TRangeColumn Column, std::u16string& EditText, int TopRow, int BottomRow);

  // The settings as the controls read now (cells and edits through
  // ReadTypedNumber, what is no number as 0; switches 1/0, ConvMode the
  // page); SetFileName empty, VerRaise 0.
  TConvSettings ToSettings() const;

  // OK: CheckInput; when it passes, the controls are copied into S (its
  // SetFileName kept), VerRaise is recomputed and its note returned.
  TOkOutcome Accept(TConvSettings& S);

  // 図面から取り込む: the whole pen table of a model drawing into the
  // settings; false, with nothing changed, when the file is no JWW drawing
  // that can be read.
  bool TakePenTableFrom(std::u16string_view FileName);
  // すべて図面のまま: no entry of the pen table set.
  void ClearPenTable() { SetPenTable({}); }
  // The pen table and its cells.
  void SetPenTable(TPenTable Table);
  // The pen table entries besides those of the cells.
  std::size_t OtherTableEntries() const;

  // Writes the controls as a settings file (the caller has run CheckInput).
  bool SaveFile(std::u16string_view FileName) const;

  // Reset, then the file read into the controls. A file that cannot be read
  // leaves the controls reset; one without any settings section ("[JWW]",
  // "[Set]", "[JWW1]"), or with a value that cannot be used (its first such
  // key line goes to Fault), is refused and leaves them as they were.
  TOpenResult OpenFile(std::u16string_view FileName, std::optional<TSettingsKeyFault>* Fault = nullptr);

  bool operator==(const TSettingsDialogModel&) const = default;

 private:
  std::span<std::u16string> CellsOf(TRangeColumn Column);
  std::vector<TInputFault> LayerFaults() const;
  std::vector<TInputFault> PenTableFaults() const;
};
