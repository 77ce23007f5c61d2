// Rules limited to layers: the text form of a scope, name patterns, and
// which records of a drawing each mode changes under a scope.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "conversion/Conversion.h"
#include "conversion/LayerScope.h"
#include "conversion/PenCensus.h"
#include "conversion/SettingsFile.h"
#include "support/Func_2.h"
#include "tests/conversion/ConversionFixtures.h"

namespace {

using convfixtures::AddRecord;
using convfixtures::InitJww;
using convfixtures::Pen;

TEST(LayerScope, TextFormReadsAndWritesBack) {
  struct Case {
    const char16_t* Text;
    bool Valid;
    const char16_t* Written;  // nullptr: as Text
  };
  const Case Cases[] = {
      {u"", true, nullptr},
      {u"0-8", true, nullptr},
      {u"2-*, *-f ,F-F", true, u"2-*,*-F,F-F"},
      {u"\"寸法\",\"寸法*\"", true, nullptr},
      {u"\"say \"\"hi\"\"\"", true, nullptr},
      {u"0-8,\"壁\"", true, nullptr},
      {u"0-G", false, nullptr},
      {u"08", false, nullptr},
      {u"0-8,", false, nullptr},
      {u"\"unclosed", false, nullptr},
      {u"\"\"", false, nullptr},
      {u"0-8 \"x\"", false, nullptr},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Text));
    const std::optional<TLayerScope> S = ReadLayerScope(C.Text);
    ASSERT_EQ(S.has_value(), C.Valid);
    if (S) {
      EXPECT_EQ(LayerScopeText(*S), C.Written ? C.Written : C.Text);
    }
  }
}

TEST(LayerScope, NamePatternsMatchWholeNames) {
  struct Case {
    const char16_t *Pattern, *Name;
    bool Match;
  };
  for (const Case& C : {Case{u"寸法*", u"寸法線", true}, Case{u"寸法*", u"寸法", true}, Case{u"寸法", u"寸法線", false},
                        Case{u"*線", u"寸法線", true}, Case{u"?法", u"寸法", true}, Case{u"?法", u"法", false},
                        Case{u"a*b*c", u"aXbYbZc", true}, Case{u"a*b*c", u"aXbYbZ", false}, Case{u"*", u"", true}})
    EXPECT_EQ(WildcardMatch(C.Pattern, C.Name), C.Match) << ToUtf8(C.Pattern) << " " << ToUtf8(C.Name);
  // A long hostile pattern ends quickly.
  EXPECT_FALSE(WildcardMatch(std::u16string(2000, u'*') + u"b", std::u16string(2000, u'a')));
}

// One line per layer below, pen 1, and one member of a block definition on
// layer 0-8 inserted on layer 1-1.
struct Layer {
  int G, L;
  const char16_t* Name;
};
constexpr Layer kLayers[] = {{0, 8, u"寸法"}, {2, 3, u"壁"}, {2, 4, u"寸法線"}, {15, 15, u""}};

void LayeredDrawing(TJwwData& D) {
  InitJww(D, 700);
  for (const Layer& L : kLayers) {
    D.EntLay[static_cast<std::size_t>(L.G * 16 + L.L)].aStrLayName = L.Name;
    TEntJwwAttr A = Pen(1, 1);
    A.nGLayer = static_cast<std::uint16_t>(L.G);
    A.nLayer = static_cast<std::uint16_t>(L.L);
    AddRecord(D.EntNo, D.EntLine, kLine, A).end_x = 10;
  }
  TEntJwwBlockDef& Def = D.EntBlockDef.emplace_back();
  Def.nNumber = 1;
  TEntJwwAttr Member = Pen(1, 1);
  Member.nGLayer = 0, Member.nLayer = 8;
  AddRecord(Def.mNo, Def.mLine, kLine, Member).end_x = 10;
  Def.N = 1;
  TEntJwwAttr At = Pen(1, 1);
  At.nGLayer = At.nLayer = 1;
  TEntJwwBlock& Insert = AddRecord(D.EntNo, D.EntBlock, kBlock, At);
  Insert.nNumber = 1;
  Insert.dBairitsuX = Insert.dBairitsuY = 1;
  D.MakeBlockTree();
}

// The layers ("G-L", "block" for the member) whose line became colour 2.
std::set<std::string> Changed(const TJwwData& D) {
  std::set<std::string> Out;
  for (const TEntJwwLine& L : D.EntLine)
    if (L.att.nPenColor == 2) Out.insert(std::to_string(L.att.nGLayer) + "-" + std::to_string(L.att.nLayer));
  if (D.EntBlockDef[0].mLine[0].att.nPenColor == 2) Out.insert("block");
  return Out;
}

TEST(LayerScope, EachModeChangesOnlyTheRecordsOfItsLayers) {
  struct Case {
    const char16_t* Scope;
    std::set<std::string> Individual;
  };
  const std::set<std::string> Every{"0-8", "2-3", "2-4", "15-15", "block"};
  const Case Cases[] = {
      {u"", Every},
      {u"0-8", {"0-8", "block"}},  // the member by its own layer, not the insert's
      {u"1-1", {}},
      {u"2-*", {"2-3", "2-4"}},
      {u"*-F", {"15-15"}},
      {u"\"寸法\"", {"0-8", "block"}},
      {u"\"寸法*\"", {"0-8", "2-4", "block"}},
      {u"\"壁\",0-8", {"0-8", "2-3", "block"}},
      {u"\"なし\"", {}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(ToUtf8(C.Scope));
    const TLayerScope Scope = *ReadLayerScope(C.Scope);
    TConvSettings S;
    S.ColorMap[1] = 2;
    S.OptFlags[OptBlockColorWidth] = 1;
    S.IndividualLayers = Scope;
    TJwwData Ind;
    LayeredDrawing(Ind);
    ApplyIndividual(Ind, S);
    EXPECT_EQ(Changed(Ind), C.Individual) << "individual";

    // The same scope on a combination row; an unlimited row after it that
    // matches colour 1 as well sets the width everywhere.
    TConvSettings R;
    R.ConvMode = kModeCombination;
    R.OptFlags[OptBlockColorWidth] = 1;
    R.CombRows[1] = {.Enabled = true, .SrcColorIdx = 0, .SrcLtypeIdx = 0, .DstColor = 2};
    R.CombRows[1].Layers = Scope;
    R.CombRows[2] = {.Enabled = true, .SrcColorIdx = 0, .SrcLtypeIdx = 0, .DstWidth = 25};
    R.DeriveCombSources();
    TJwwData Comb;
    LayeredDrawing(Comb);
    ApplyCombination(Comb, R);
    EXPECT_EQ(Changed(Comb), C.Individual) << "combination";
    for (const TEntJwwLine& L : Comb.EntLine) EXPECT_EQ(L.att.nPenWidth, 25);
  }
}

TEST(LayerScope, SettingsFilesKeepTheScopesAndOldFilesStayAsTheyWere) {
  TConvSettings S;
  S.IndividualLayers = *ReadLayerScope(u"0-8,\"寸法*\"");
  S.CombRows[3].Layers = *ReadLayerScope(u"2-*");
  const std::string Bytes = SettingsFileBytes(S);
  EXPECT_NE(Bytes.find("[Layers]\r\nIndividual=0-8,\"寸法*\"\r\nRow3=2-*\r\n"), std::string::npos);
  TConvSettings Read;
  ASSERT_FALSE(ApplySettingsText(FromUtf8(Bytes.substr(3)), Read));
  EXPECT_EQ(Read.IndividualLayers, S.IndividualLayers);
  EXPECT_EQ(Read.CombRows[3].Layers, S.CombRows[3].Layers);

  TConvSettings Plain;
  EXPECT_EQ(SettingsFileBytes(Plain).find("[Layers]"), std::string::npos);
  // A file without the section leaves every rule on every layer.
  ASSERT_FALSE(ApplySettingsText(u"[JWW]\r\nC1=2\r\n", Read));
  EXPECT_TRUE(Read.IndividualLayers.All());
  EXPECT_TRUE(Read.CombRows[3].Layers.All());

  const std::optional<TSettingsKeyFault> Fault = ApplySettingsText(u"[Layers]\r\nRow2=0-Z\r\n", Read);
  ASSERT_TRUE(Fault);
  EXPECT_NE(Fault->Text().find("combination row 2, layers"), std::string::npos) << Fault->Text();
  EXPECT_TRUE(ApplySettingsText(u"[Layers]\r\nRow11=0-1\r\n", Read));
}

}  // namespace

namespace {

// The census by layer: each record on its own layer, a block member on its
// own rather than its insert's, a dimension's parts on the dimension's, the
// header pens apart; the names as the drawing gives them.
TEST(LayerScope, TheCensusCountsEachLayerApart) {
  TJwwData D;
  LayeredDrawing(D);
  TEntJwwAttr A = Pen(4, 1);
  A.nGLayer = 2, A.nLayer = 3;
  TEntJwwSunpo Dim = convfixtures::MakeSunpo(A);
  Dim.Sen.att.nGLayer = Dim.Sen.att.nLayer = 5;  // a part's own layer does not count
  AddRecord(D.EntNo, D.EntSunpo, kSunpo, A) = Dim;
  const TLayerCensus C = CensusByLayer(D);
  const auto Lines = [&](TLayerId Id, TPenWhere Where) {
    return C.contains(Id) ? C.at(Id).Count({Where, TPenKind::Line, 0, {1, 1, 0}}) : 0;
  };
  EXPECT_EQ(Lines({0, 8}, TPenWhere::Drawing), 1);
  EXPECT_EQ(Lines({0, 8}, TPenWhere::KeptBlock), 1);
  EXPECT_EQ(C.at({1, 1}).Count({TPenWhere::Drawing, TPenKind::BlockInsert, 0, {1, 1, 0}}), 1);
  EXPECT_EQ(C.at({2, 3}).Count({TPenWhere::Drawing, TPenKind::DimensionLine, 0, {4, 1, 0}}), 1);
  EXPECT_FALSE(C.contains({5, 5}));
  EXPECT_TRUE(C.contains({-1, -1})) << "the header pens";
  EXPECT_EQ(LayerNamesOf(D, {2, 4}).Layer, u"寸法線");
  EXPECT_EQ(LayerNamesOf(D, {16, 0}).Layer, u"") << "a number no table holds";
}

}  // namespace
