/*
 * Turns pen censuses and before/after tallies into rows of TTableCell, serves them to Qt views
 * through TPenTableModel and turns the same rows into CSV lines through TCsvRows. Each cell
 * carries its display text, an integer to sort by (or a flag to sort by its text), an optional
 * shade drawn as a swatch and right alignment for counts. SetTable replaces the whole table with
 * one model reset, so the views and the sorting proxy rebuild from scratch.
 */
#include "ui/PenTableModel.h"

#include <QBrush>
#include <QPainter>
#include <QPixmap>

#include "conversion/PenNames.h"
#include "documents/JwFormat.h"
#include "report/PenReport.h"
#include "ui/QtText.h"

namespace {

TTableCell Cell(const std::u16string& Text, qlonglong Sort) { return {Q(Text), Sort, std::nullopt, false}; }

// Layer and group names sort by their text, since their Sort value is 0 for all of them.
TTableCell NameCell(const std::u16string& Name) { return {Q(Name), 0, std::nullopt, false, true}; }

TTableCell CountCell(std::int64_t N) { return {QString::number(N), N, std::nullopt, true}; }

TTableCell WhereCell(TPenWhere W) { return Cell(PenWhereName(W), static_cast<qlonglong>(W)); }

TTableCell KindCell(TPenKind K, std::int32_t Item) {
  // Sorts by kind first, then by item: kind 2 with item 5 gets 2005, after every item of kind 1 as
  // long as items stay below 1000.
  return Cell(PenKindName(K, Item), static_cast<qlonglong>(K) * 1000 + Item);
}

// Colour, line type and width.
void PenCells(TTableRow& Row, TPenKind K, const TPen& Pen, const TPenPalette& P) {
  // The colour cell sorts by the colour number; a colour the palette lacks gets no shade and so no
  // swatch.
  TTableCell Color = Cell(PenColorName(K, Pen.Color), Pen.Color);
  Color.Shade = P.Of(Pen.Color);
  Row.push_back(std::move(Color));
  // A style or width field that holds flags rather than a line type or a
  // width (a point's style, a text's flags) is left blank, as is a header
  // pen's.
  const TTableCell Blank{QString(), -1, std::nullopt, false};
  const bool Header = IsHeaderKind(K);
  Row.push_back(!Header && HasLineType(K) ? Cell(PenLtypeName(K, Pen.Ltype), Pen.Ltype) : Blank);
  Row.push_back(!Header && HasLineWidth(K) ? Cell(PenWidthName(K, Pen.Width), Pen.Width) : Blank);
}

}  // namespace

// The pen's colour as the drawing shows it: a square of it on the drawing's
// background, beside a name written in the table's own colours.
QPixmap Swatch(const TPenShade& Shade) {
  // The background fills the square and the pen's colour an inner square with a 3-pixel margin:
  // with kSwatchSize 14 the inner square is 8 by 8 pixels.
  QPixmap Square(kSwatchSize, kSwatchSize);
  Square.fill(Shade.Background);
  QPainter P(&Square);
  P.fillRect(QRect(3, 3, kSwatchSize - 6, kSwatchSize - 6), Shade.Pen);
  return Square;
}

void TPenTableModel::SetTable(QStringList Header, std::vector<TTableRow> Rows) {
  // A reset rather than row inserts, because the header and the row count can both change, as when
  // the by-layer table replaces the plain one.
  beginResetModel();
  Header_ = std::move(Header);
  Rows_ = std::move(Rows);
  endResetModel();
}

int TPenTableModel::rowCount(const QModelIndex& Parent) const {
  // The table is flat: a valid parent asks for children, and there are none.
  return Parent.isValid() ? 0 : static_cast<int>(Rows_.size());
}

int TPenTableModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : static_cast<int>(Header_.size());
}

QVariant TPenTableModel::data(const QModelIndex& Index, int Role) const {
  if (!Index.isValid() || Index.row() >= rowCount() || Index.column() >= columnCount()) return {};
  const TTableRow& Row = Rows_[static_cast<std::size_t>(Index.row())];
  // A row shorter than the header leaves its missing cells empty in every role.
  if (static_cast<std::size_t>(Index.column()) >= Row.size()) return {};
  const TTableCell& C = Row[static_cast<std::size_t>(Index.column())];
  switch (Role) {
    case Qt::DisplayRole: return C.Text;
    // The sorting proxy compares on kSortRole: names as strings, every other cell by its integer.
    case kSortRole: return C.SortByText ? QVariant(C.Text) : QVariant(C.Sort);
    case Qt::DecorationRole: return C.Shade ? QVariant(Swatch(*C.Shade)) : QVariant();
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::AlignVCenter | (C.Number ? Qt::AlignRight : Qt::AlignLeft));
    default: return {};
  }
}

QVariant TPenTableModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  // Only horizontal headers have text; row headers and other roles return an empty value.
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= Header_.size()) return {};
  return Header_[Section];
}

QStringList CensusHeader() {
  return {QStringLiteral("区分"), QStringLiteral("種類"), QStringLiteral("線色"),
          QStringLiteral("線種"), QStringLiteral("線幅"), QStringLiteral("数")};
}

std::vector<TTableRow> CensusRows(const TPenCensus& C, const TPenPalette& P) {
  std::vector<TTableRow> Rows;
  for (const TPenCount& R : C.Rows()) {
    TTableRow Row{WhereCell(R.Key.Where), KindCell(R.Key.Kind, R.Key.Item)};
    PenCells(Row, R.Key.Kind, R.Key.Pen, P);
    Row.push_back(CountCell(R.Count));
    Rows.push_back(std::move(Row));
  }
  return Rows;
}

QStringList LayerCensusHeader() {
  return QStringList{QStringLiteral("レイヤ"), QStringLiteral("レイヤ名"), QStringLiteral("レイヤグループ名")} +
         CensusHeader();
}

std::vector<TTableRow> LayerCensusRows(const TLayerCensus& C, const std::map<TLayerId, TLayerNames>& Names,
                                       const TPenPalette& P) {
  std::vector<TTableRow> Rows;
  for (const auto& [Id, Census] : C) {
    const auto Named = Names.find(Id);
    // A layer that Names lacks gets empty names rather than failing.
    const TLayerNames N = Named == Names.end() ? TLayerNames{} : Named->second;
    // A negative group marks the header pens, which belong to no layer, so their layer cell is
    // empty.
    const bool Header = Id.Group < 0;
    // The layer cell sorts by group times kLayersPerGroup plus layer, which orders by group and
    // then by layer as long as the layer stays below kLayersPerGroup.
    const TTableRow Lead{
        Cell(Header ? u"" : FromUtf8(LayerText(Id)), Id.Group * static_cast<qlonglong>(kLayersPerGroup) + Id.Layer),
        NameCell(N.Layer), NameCell(N.Group)};
    for (TTableRow& Row : CensusRows(Census, P)) {
      // Every census row of the layer is led by copies of the same three cells, so sorting by any
      // column keeps each row's layer beside it.
      Row.insert(Row.begin(), Lead.begin(), Lead.end());
      Rows.push_back(std::move(Row));
    }
  }
  return Rows;
}

QStringList TransitionHeader() {
  return {QStringLiteral("区分"),         QStringLiteral("種類"),         QStringLiteral("変換前の線色"),
          QStringLiteral("変換前の線種"), QStringLiteral("変換前の線幅"), QStringLiteral("変換後の線色"),
          QStringLiteral("変換後の線種"), QStringLiteral("変換後の線幅"), QStringLiteral("数")};
}

std::vector<TTableRow> TransitionRows(const TTransitionTally& T, const TPenPalette& P) {
  std::vector<TTableRow> Rows;
  for (const TPenTransition& X : T.Rows()) {
    const TPenChange& C = X.Change;
    TTableRow Row{WhereCell(C.Where), KindCell(C.Kind, C.Item)};
    // An added part gets "（追加）" and two blank cells in place of the pen before, so the pen after
    // still lands in the three colour, type and width columns under its headers.
    if (C.Added) {
      // Parts only the saved file holds: there is no pen before.
      Row.push_back({QStringLiteral("（追加）"), -1, std::nullopt, false});
      Row.push_back({QString(), -1, std::nullopt, false});
      Row.push_back({QString(), -1, std::nullopt, false});
    } else {
      PenCells(Row, C.Kind, C.Before, P);
    }
    PenCells(Row, C.Kind, C.After, P);
    Row.push_back(CountCell(X.Count));
    Rows.push_back(std::move(Row));
  }
  return Rows;
}

TCsvRows::TCsvRows(const QStringList& Header) {
  // The header line is "ファイル", the table's own columns, then "備考".
  std::vector<std::u16string> Line{u"ファイル"};
  for (const QString& H : Header) Line.push_back(U(H));
  Line.push_back(u"備考");
  Lines.push_back(std::move(Line));
}

void TCsvRows::Add(const std::u16string& File, const std::vector<TTableRow>& Rows) {
  for (const TTableRow& Row : Rows) {
    std::vector<std::u16string> Line{File};
    for (const TTableCell& C : Row) Line.push_back(U(C.Text));
    // An empty 備考 cell keeps each line as wide as the header line.
    Line.emplace_back();
    Lines.push_back(std::move(Line));
  }
}

void TCsvRows::Note(const std::u16string& File, const std::u16string& Note) {
  // A note line is as wide as the header line, with only the file and the note filled; it relies
  // on the constructor having put the header line first in Lines.
  std::vector<std::u16string> Line(Lines.front().size());
  Line.front() = File;
  Line.back() = Note;
  Lines.push_back(std::move(Line));
}
