// The page's words: the window's where it has them.
export const texts = {
  source: "参照フォルダ",
  destination: "保存先フォルダ",
  noSource: "参照フォルダを指定して下さい。",
  noDestination: "変換後のファイルを保存するフォルダを指定して下さい",
  sameFolder: "保存先フォルダは参照フォルダと同じにしないで下さい。",
  treeOverlap: "サブフォルダも変換するときは、保存先フォルダを参照フォルダの中に置かないで下さい。",
  noFile: "ファイルを指示して下さい。",
  searching: "ファイル検索中です",
  searched: (n: number) => `ファイル検索しました（ファイル数：${n}）`,
  stopped: "（中止しました）",
  folderMode: "このブラウザでは、変換したファイルを保存先フォルダに直接書き込みます。",
  zipMode: "このブラウザでは、変換したファイルを1つのZIPファイルとしてダウンロードします。",
  local: "図面はこのPCの中だけで変換され、どこにも送られません。",
  fileTypes: [
    ["ALL Files (*.*)", ""],
    ["Jw_cad ファイル (*.jw?)", "jw"],
    ["Jw_cad 図面ファイル (*.jww)", "jww"],
    ["Jw_cad 図形ファイル (*.jws)", "jws"],
    ["JW_CAD 図面ファイル (*.jwc)", "jwc"],
    ["JW_CAD 図形ファイル (*.jwk)", "jwk"],
  ] as const,
  notSettingsFile: (name: string) => `このファイルは設定ファイルではありません。\nファイル名：${name}`,
  settingsRefused: (caption: string, name: string) =>
    `この設定ファイルには使えない値があります。設定は変わりません。\n${caption}\nファイル名：${name}`,
  columns: ["ファイル名", "種類", "図面メモ", "更新日時", "サイズ", "Ver."],
};
