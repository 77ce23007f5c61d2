// The page's windows: messages, 変換設定, 使用ペン一覧, 変換内容の確認 and 変換結果.
import type { Outcome } from "lintorra-core";

function dialog(title: string, body: HTMLElement, buttons: [string, () => boolean | void | Promise<boolean | void>][]): HTMLDialogElement {
  const d = document.createElement("dialog");
  const h = document.createElement("h2");
  h.textContent = title;
  const bar = document.createElement("div");
  bar.className = "buttons";
  for (const [caption, act] of buttons) {
    const b = document.createElement("button");
    b.textContent = caption;
    b.addEventListener("click", async () => {
      if ((await act()) !== false) d.close();
    });
    bar.append(b);
  }
  d.append(h, body, bar);
  d.addEventListener("close", () => d.remove());
  document.body.append(d);
  d.showModal();
  return d;
}

export function message(text: string): void {
  const p = document.createElement("p");
  p.className = "message";
  p.textContent = text;
  dialog("Lintorra", p, [["OK", () => {}]]);
}

function table(columns: string[], rows: (string | number)[][]): HTMLElement {
  const wrap = document.createElement("div");
  wrap.className = "table";
  const t = document.createElement("table");
  const head = t.createTHead().insertRow();
  for (const c of columns) head.append(Object.assign(document.createElement("th"), { textContent: c }));
  const body = t.createTBody();
  for (const r of rows) {
    const tr = body.insertRow();
    for (const v of r) tr.insertCell().textContent = typeof v === "number" ? v.toLocaleString() : v;
  }
  wrap.append(t);
  return wrap;
}

type Pen = { where: string; where_caption: string; kind: string; kind_caption: string; item?: number; color: number; color_name: string; ltype_name?: string; width_name?: string; count: number };

/** 使用ペン一覧: the pens of the files added up, and each file's state. */
export function showCensus(files: object[]): void {
  const total = new Map<string, Pen>();
  const fileRows: string[][] = [];
  for (const f of files as { path: string; ok: boolean; caption?: string; version?: number; pens?: Pen[] }[]) {
    fileRows.push([f.path, f.ok ? String(f.version ?? "") : "", f.ok ? `${f.pens?.length ?? 0}` : (f.caption ?? "")]);
    for (const p of f.pens ?? []) {
      const key = [p.where, p.kind, p.item, p.color, p.ltype_name, p.width_name].join("\u0000");
      const t = total.get(key);
      if (t) t.count += p.count;
      else total.set(key, { ...p });
    }
  }
  const failed = fileRows.filter((r) => !r[1]).length;
  const summary = document.createElement("p");
  summary.textContent = `${files.length} 個のファイルの合計` + (failed ? `（読めないファイル ${failed} 個を除く）` : "");
  const body = document.createElement("div");
  body.append(
    summary,
    table(
      ["場所", "種類", "線色", "線種", "線幅", "数"],
      [...total.values()].map((p) => [p.where_caption, p.kind_caption, p.color_name, p.ltype_name ?? "", p.width_name ?? "", p.count]),
    ),
    table(["ファイル", "Ver.", "ペンの数／理由"], fileRows),
  );
  dialog("使用ペン一覧", body, [["閉じる", () => {}]]);
}

/** 変換内容の確認: what the run would do to each file. */
export function showDryRun(entries: object[]): void {
  type Entry = { name: string; source: string; outcome: string; status: string; caption: string; result: string; transitions?: { count: number }[]; replaces_existing?: boolean; backup?: string };
  const list = entries as Entry[];
  const records = (e: Entry) => (e.transitions ?? []).reduce((n, t) => n + t.count, 0);
  const count = (result: string) => list.filter((e) => e.result === result).length;
  const summary = document.createElement("p");
  summary.textContent = `変換されるファイル ${count("converted")} 個、変換できないファイル ${count("failed")} 個、対象外 ${count("skipped")} 個、変更されるデータ ${list.reduce((n, e) => n + records(e), 0).toLocaleString()} 個`;
  const body = document.createElement("div");
  body.append(
    summary,
    table(
      ["ファイル", "変換の結果", "バックアップ", "内容"],
      list.map((e) => [e.source ?? e.name, e.status, e.replaces_existing ? (e.backup ?? "") : "", e.caption ?? ""]),
    ),
  );
  dialog("変換内容の確認", body, [["閉じる", () => {}]]);
}

/** 変換結果: the files not converted, and the converted ones whose save changed more than the pens. */
export function showResults(listed: Outcome[], saveCsv: () => Promise<void>): void {
  dialog(
    "変換結果",
    table(["ファイル名", "結果", "理由"], listed.map((o) => [o.source, o.result_caption, o.caption])),
    [
      ["CSV保存", async () => (await saveCsv(), false)],
      ["閉じる", () => {}],
    ],
  );
}
