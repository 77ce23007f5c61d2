/*
 * Works out, from a JWW or JWS document as loaded and before its conversion, what a save in a
 * given version will change besides the pens: the version, unreferenced block definitions dropped,
 * SXF names written otherwise, and texts cleaned on load or on save. CommonChanges serves both
 * document kinds, and the JWW overload adds the SXF rename count. SetTextsCleaned merges what the
 * load and the save clean into one count and one example text. TSaveChangesTotal sums these over
 * many files, and SaveChangesCaption turns one file's changes into a line of the result list.
 */
#include "conversion/SaveChanges.h"

#include "documents/FileInfo.h"
#include "documents/JwFormat.h"
#include "documents/JwsUnit.h"
#include "documents/JwwUnit.h"
#include "support/Func_2.h"

namespace {

// A definition whose ref_flag is clear is listed as dropped, with its member records counted over
// every kind from kLine to kBlock.
std::vector<TDroppedBlockDef> DroppedDefs(const TJwBody& Doc) {
  std::vector<TDroppedBlockDef> Dropped;
  for (const TEntJwwBlockDef& D : Doc.EntBlockDef) {
    if (D.ref_flag) continue;
    const ConstEntityLists M = Members(D);
    std::int64_t N = 0;
    for (std::int32_t Kind = kLine; Kind <= kBlock; ++Kind) N += static_cast<std::int64_t>(M.Count(Kind));
    Dropped.push_back({D.nNumber, D.strName, N});
  }
  return Dropped;
}

// The texts of the entity list given, as a save writes them.
void NoteTextsTheSaveCleans(const ConstEntityLists& L, TTextCleaning& Cleaning) {
  for (const TEntJwwMoji& M : L.moji) NoteTextTheSaveCleans(M.str, Cleaning);
  for (const TEntJwwSunpo& D : L.sunpo) NoteTextTheSaveCleans(D.Moji.str, Cleaning);
}

template <class Doc>
TSaveChanges CommonChanges(const Doc& D, std::int32_t SavedVersion) {
  TSaveChanges C;
  C.VersionBefore = D.Enthd.jwVer;
  C.VersionAfter = SavedVersion;
  C.SizeBefore = D.LoadedBytes();
  C.Dropped = DroppedDefs(D);
  TTextCleaning Saved;
  // Only the drawing's own entities and the members of referenced definitions are noted, because
  // the unreferenced definitions are the ones listed as dropped.
  NoteTextsTheSaveCleans(D.Entities(), Saved);
  for (const TEntJwwBlockDef& B : D.EntBlockDef)
    if (B.ref_flag) NoteTextsTheSaveCleans(Members(B), Saved);
  SetTextsCleaned(C, D.TextsCleanedOnLoad, Saved);
  return C;
}

}  // namespace

// Line-break markers ("^m", "\n") go.
void NoteTextTheSaveCleans(const std::u16string& Text, TTextCleaning& Saved) {
  // The text is noted together with its cleaned form, so the first text noted can serve as the
  // example.
  if (!IsCleanText(Text)) Saved.Note(Text, CleanOutText(Text));
}

// What the load took out of texts, then what the save will: the first text
// as the file held it and as it will be written.
void SetTextsCleaned(TSaveChanges& C, const TTextCleaning& Loaded, const TTextCleaning& Saved) {
  C.TextsCleaned = Loaded.Count + Saved.Count;
  // When the load cleaned any text, its first text is the example even if the save cleans more;
  // cleaning the after text again shows it as the save will write it.
  const TTextCleaning& First = Loaded.Count > 0 ? Loaded : Saved;
  C.FirstTextBefore = First.FirstBefore;
  C.FirstTextAfter = CleanOutText(First.FirstAfter);
}

// "名前@@SfigorgFlag@@4" gives "名前"; a name without "@@" is kept whole, since find returns npos and
// substr then takes everything.
std::u16string BlockDisplayName(std::u16string_view Name) { return std::u16string(Name.substr(0, Name.find(u"@@"))); }

std::vector<TSxfRename> SxfRenames(const TJwwData& Loaded, std::int32_t SavedVersion) {
  std::vector<TSxfRename> Out;
  if (SavedVersion < kVerSxf) return Out;
  Loaded.EachSxfNameAsWritten(Loaded.MojiEncode, [&](std::size_t I, std::u16string_view Written) {
    const bool Color = I < Loaded.EntColS.size();
    const std::size_t K = Color ? I : I - Loaded.EntColS.size();
    const std::u16string& Before = Color ? Loaded.EntColS[K].astrUDColorName : Loaded.EntLtpS[K].astrUDLTypeName;
    if (Before != Written)
      Out.push_back(
          {Color ? TSxfTable::Color : TSxfTable::Ltype, static_cast<std::int32_t>(K), Before, std::u16string(Written)});
  });
  return Out;
}

TSaveChanges SaveChangesOf(const TJwwData& Loaded, std::int32_t SavedVersion) {
  TSaveChanges C = CommonChanges(Loaded, SavedVersion);
  // Only the number of renames is kept here.
  C.SxfNamesWritten = static_cast<std::int64_t>(SxfRenames(Loaded, SavedVersion).size());
  return C;
}

TSaveChanges SaveChangesOf(const TJwsData& Loaded, std::int32_t SavedVersion) {
  return CommonChanges(Loaded, SavedVersion);
}

void TSaveChangesTotal::Add(const TSaveChanges& C) {
  ++Files;
  OnlyPens += C.OnlyPens() ? 1 : 0;
  VersionsRaised += C.VersionAfter != C.VersionBefore ? 1 : 0;
  BlocksDropped += static_cast<std::int64_t>(C.Dropped.size());
  SxfNamesWritten += C.SxfNamesWritten;
  TextsCleaned += C.TextsCleaned;
  SizeBefore += C.SizeBefore;
  SizeAfter += C.SizeAfter;
}

std::u16string SaveChangesCaption(const TSaveChanges& C) {
  if (C.OnlyPens()) return u"ペンの変更のみ";
  std::u16string S;
  auto Add = [&](const std::u16string& Part) { S += (S.empty() ? u"" : u"、") + Part; };
  if (C.VersionAfter != C.VersionBefore)
    Add(VersionName(C.VersionBefore) + u"→" + VersionName(C.VersionAfter).substr(4) + u" で保存");
  if (!C.Dropped.empty()) {
    std::u16string Names;
    // Block names are joined by "・" and shown without their internal suffix.
    for (const TDroppedBlockDef& D : C.Dropped) Names += (Names.empty() ? u"" : u"・") + BlockDisplayName(D.Name);
    Add(u"未使用のブロック定義 " + IntToText(static_cast<long long>(C.Dropped.size())) + u" 個を削除（" + Names +
        u"）");
  }
  if (C.SxfNamesWritten > 0) Add(u"SXF の線色・線種名 " + IntToText(C.SxfNamesWritten) + u" 個を補完");
  if (C.TextsCleaned > 0)
    Add(u"文字 " + IntToText(C.TextsCleaned) + u" 個から制御文字・改行記号を除去（「" + C.FirstTextBefore + u"」→「" +
        C.FirstTextAfter + u"」）");
  return S;
}
