// 変換設定: the window's settings dialog on the page. What it checks, the
// messages and the range setting are the core's (settingsDialog*); the page
// shows the state and hands it back.
import type { CorePool } from "./pool";
import { texts } from "./texts";

interface Row {
  checked: boolean;
  colorIndex: number;
  ltypeIndex: number;
  edits: [string, string, string];
  layers: string; // the layers the row changes; empty: every layer
}
interface State {
  colorCells: string[];
  widthCells: string[];
  ltypeCells: string[];
  checks: boolean[];
  page: number;
  rows: Row[];
  // The individual conversion's layers; the drawing's pen table ("PrtWidth3":
  // "25"), carried through as the settings hold it.
  layers: string;
  penTable: Record<string, string>;
}
interface Opened {
  state: State;
  settings: boolean;
  fault: string | null;
  colorNames: string[];
  ltypeNames: string[];
  switches: string[];
  switchTips: string[];
  notes: string[];
}
interface Fault {
  message: string;
  page: number;
  place: number; // 0 colour grid, 1 line-type grid, 2 combination row, 3 range field, 4 layers
  row: number; // for the layers: 0 the individual conversion's, else the row's
  column: number;
}
interface Accepted {
  fault: Fault | null;
  state: State;
  text?: string;
  mode?: string;
  notice?: string;
}

export interface SettingsChoice {
  text: string;
  mode: string;
  notice: string;
}

function el<K extends keyof HTMLElementTagNameMap>(tag: K, props: Record<string, unknown> = {}, ...children: (Node | string)[]): HTMLElementTagNameMap[K] {
  const e: HTMLElementTagNameMap[K] = document.createElement(tag);
  Object.assign(e, props);
  e.append(...children);
  return e;
}

/** A grid: a name column and columns of fields, rows selectable by their names (Shift extends). */
class Grid {
  readonly element: HTMLElement;
  readonly inputs: HTMLInputElement[][] = []; // [row][column], row 1-based
  private anchor = 1;
  top = 1;
  bottom = 1;

  constructor(headers: string[], names: string[], cells: string[][]) {
    const table = el("table", { className: "grid" });
    table.createTHead().append(el("tr", {}, ...headers.map((h) => el("th", {}, h))));
    const body = table.createTBody();
    for (let r = 1; r < names.length; r++) {
      const name = el("td", { className: "name" }, names[r]);
      name.addEventListener("click", (e) => this.select(r, e.shiftKey));
      const inputs = cells.map((column) => el("input", { value: column[r] ?? "" }));
      inputs.forEach((i) => i.addEventListener("focus", () => this.select(r, false, true)));
      inputs.forEach((i) => i.addEventListener("keydown", (e) => this.keys(e, r)));
      this.inputs[r] = inputs;
      body.append(el("tr", {}, name, ...inputs.map((i) => el("td", {}, i))));
    }
    this.element = el("div", { className: "grid-box" }, table);
  }

  select(row: number, extend: boolean, keepAnchor = false): void {
    if (!extend && !keepAnchor) this.anchor = row;
    if (!extend) this.anchor = row;
    [this.top, this.bottom] = [Math.min(this.anchor, row), Math.max(this.anchor, row)];
    this.inputs.forEach((inputs, r) => inputs[0].closest("tr")!.classList.toggle("selected", r >= this.top && r <= this.bottom));
  }

  // Shift+↑/↓ selects a range, as in the window.
  private keys(e: KeyboardEvent, row: number): void {
    const next = e.key === "ArrowDown" ? row + 1 : e.key === "ArrowUp" ? row - 1 : 0;
    if (!next || !this.inputs[next]) return;
    e.preventDefault();
    const column = this.inputs[row].indexOf(e.target as HTMLInputElement);
    const anchor = this.anchor;
    this.inputs[next][column].focus();
    if (e.shiftKey) {
      this.anchor = anchor;
      this.select(next, true);
    }
  }

  column(c: number): string[] {
    return ["", ...this.inputs.slice(1).map((inputs) => inputs[c].value)];
  }

  show(c: number, values: string[]): void {
    for (let r = 1; r < this.inputs.length; r++) this.inputs[r][c].value = values[r] ?? "";
  }
}

export async function settingsDialog(pool: CorePool, text: string, mode: string, download: (b: Blob, n: string) => void): Promise<SettingsChoice | null> {
  const opened = JSON.parse(await pool.call<string>("settingsDialogOpen", text, mode)) as Opened;
  const colors = new Grid(["変換前", "変換後線色番号", "線幅"], opened.colorNames, [opened.state.colorCells, opened.state.widthCells]);
  const ltypes = new Grid(["変換前", "変換後線種番号"], opened.ltypeNames, [opened.state.ltypeCells]);
  const message = el("p", { className: "fault" });
  const rangeFields: Record<string, HTMLInputElement> = {};
  const rangeLine = (caption: string, column: "color" | "width" | "ltype") => {
    const field = (rangeFields[column] = el("input", { className: "range" }));
    const button = el("button", { type: "button" }, "設定");
    button.addEventListener("click", async () => {
      const grid = column === "ltype" ? ltypes : colors;
      const r = JSON.parse(await pool.call<string>("settingsDialogRange", JSON.stringify(state()), column, field.value, grid.top, grid.bottom));
      message.textContent = r.fault?.message ?? "";
      field.value = r.edit;
      show(r.state);
    });
    return el("div", { className: "range-line" }, caption, field, button, "にする");
  };
  const layerField = () => el("input", { className: "layers", placeholder: "全レイヤ", title: "例：0-8（グループ0のレイヤ8）、2-*、\"寸法*\"（レイヤ名）。空欄は全レイヤ" });
  const individualLayers = layerField();
  const individual = el(
    "div",
    { className: "page" },
    el("div", { className: "grids" }, el("div", {}, el("h3", {}, "線色・線幅設定"), colors.element), el("div", {}, el("h3", {}, "線種設定"), ltypes.element)),
    rangeLine("◆範囲選択した線色を", "color"),
    rangeLine("◆範囲選択した線幅を", "width"),
    rangeLine("◆範囲選択した線種を", "ltype"),
    el("div", { className: "range-line" }, "◆変換するレイヤ", individualLayers),
    el("p", { className: "hint" }, "※範囲選択は、[Shift]＋[↑][↓]、または変換前の欄の[Shift]＋クリックで行う事が出来ます。"),
  );
  const option = (names: string[]) => names.slice(1).map((n, i) => new Option(n, String(i)));
  const rows = opened.state.rows.slice(1).map(() => ({
    checked: el("input", { type: "checkbox" }),
    color: el("select", {}, ...option(opened.colorNames)),
    ltype: el("select", {}, ...option(opened.ltypeNames)),
    edits: [0, 1, 2].map(() => el("input", { className: "number" })),
    layers: layerField(),
  }));
  const combination = el(
    "div",
    { className: "page" },
    el(
      "table",
      { className: "rows" },
      el("tr", {}, ...["", "変換元 線色", "線種", "変換先 線色番号", "線種番号", "線幅", "レイヤ"].map((h) => el("th", {}, h))),
      ...rows.map((r, i) =>
        el("tr", {}, el("td", {}, r.checked, ` ${i + 1}`), el("td", {}, r.color), el("td", {}, r.ltype), ...r.edits.map((e) => el("td", {}, e)), el("td", {}, r.layers)),
      ),
    ),
    el("p", { className: "hint" }, "指定した変換元の線色及び線種の線・円弧データを　変換先線色・線種・線幅に変更します。"),
    el("p", { className: "hint" }, "設定、点・文字・寸法図形・ソリッド図形は変更しません。ブロック図形は下記チェックに依存します。"),
  );
  const tabs = [el("button", { type: "button" }, "線色線種・個別変換(1)"), el("button", { type: "button" }, "線色線種・組合せ変換(2)")];
  let page = opened.state.page;
  const showPage = (p: number) => {
    page = p;
    tabs.forEach((t, i) => t.classList.toggle("current", i === p));
    individual.hidden = p !== 0;
    combination.hidden = p !== 1;
  };
  tabs.forEach((t, i) => t.addEventListener("click", () => showPage(i)));
  const switches = [1, 2, 3, 4, 5, 8, 6, 7].map((k) => ({ k, box: el("input", { type: "checkbox" }) }));
  const switchBox = el("div", { className: "switches" }, ...switches.map(({ k, box }) => el("label", { title: opened.switchTips[k] }, box, opened.switches[k])));

  // What the dialog has no fields for (the pen table), as last shown.
  let carried = opened.state;
  const show = (s: State) => {
    carried = s;
    colors.show(0, s.colorCells);
    colors.show(1, s.widthCells);
    ltypes.show(0, s.ltypeCells);
    switches.forEach(({ k, box }) => (box.checked = !!s.checks[k]));
    rows.forEach((r, i) => {
      const row = s.rows[i + 1];
      r.checked.checked = row.checked;
      r.color.selectedIndex = row.colorIndex;
      r.ltype.selectedIndex = row.ltypeIndex;
      r.edits.forEach((e, j) => (e.value = row.edits[j]));
      r.layers.value = row.layers;
    });
    individualLayers.value = s.layers;
    showPage(s.page);
  };
  const state = (): State => ({
    colorCells: colors.column(0),
    widthCells: colors.column(1),
    ltypeCells: ltypes.column(0),
    checks: [false, ...[1, 2, 3, 4, 5, 6, 7, 8].map((k) => switches.find((s) => s.k === k)!.box.checked)],
    page,
    rows: [
      { checked: false, colorIndex: 0, ltypeIndex: 0, edits: ["0", "0", "-1"], layers: "" },
      ...rows.map((r) => ({
        checked: r.checked.checked,
        colorIndex: r.color.selectedIndex,
        ltypeIndex: r.ltype.selectedIndex,
        edits: r.edits.map((e) => e.value) as [string, string, string],
        layers: r.layers.value,
      })),
    ],
    layers: individualLayers.value,
    penTable: carried.penTable,
  });
  // The fault's page shown, its field focused, its message below.
  const focusFault = (f: Fault) => {
    showPage(f.page);
    message.textContent = f.message;
    const field =
      f.place === 0
        ? colors.inputs[f.row]?.[f.column - 1]
        : f.place === 1
          ? ltypes.inputs[f.row]?.[0]
          : f.place === 2
            ? rows[f.row - 1]?.edits[f.column - 1]
            : f.place === 4
              ? f.row === 0
                ? individualLayers
                : rows[f.row - 1]?.layers
              : rangeFields[["color", "ltype", "width"][f.column - 1]];
    field?.focus();
  };
  const accept = async (): Promise<Accepted> => {
    const a = JSON.parse(await pool.call<string>("settingsDialogAccept", JSON.stringify(state()))) as Accepted;
    show(a.state);
    if (a.fault) focusFault(a.fault);
    else message.textContent = "";
    return a;
  };
  show(opened.state);
  if (opened.fault) message.textContent = opened.fault;

  const file = el("input", { type: "file", accept: ".set", hidden: true });
  file.addEventListener("change", async () => {
    const f = file.files?.[0];
    if (!f) return;
    const read = await pool.call<string>("decodeSettings", new Uint8Array(await f.arrayBuffer()));
    const o = JSON.parse(await pool.call<string>("settingsDialogOpen", read, "")) as Opened;
    if (!o.settings) message.textContent = texts.notSettingsFile(f.name);
    else if (o.fault) message.textContent = texts.settingsRefused(o.fault, f.name);
    else {
      message.textContent = "";
      show(o.state);
    }
    file.value = "";
  });

  return new Promise((resolve) => {
    const dialog = el("dialog", { className: "settings-dialog" });
    const button = (caption: string, act: () => void) => {
      const b = el("button", { type: "button" }, caption);
      b.addEventListener("click", act);
      return b;
    };
    let result: SettingsChoice | null = null;
    dialog.append(
      el("h2", {}, "変換設定"),
      el("div", { className: "tabs" }, ...tabs),
      individual,
      combination,
      el("div", { className: "notes" }, ...opened.notes.map((n) => el("p", {}, n))),
      switchBox,
      el(
        "div",
        { className: "buttons" },
        button("現在の設定を保存(S)", async () => {
          const a = await accept();
          if (!a.fault) download(new Blob(["\uFEFF" + a.text], { type: "text/plain" }), "lintorra.set");
        }),
        button("保存した設定を開く(O)", () => file.click()),
        el("span", { className: "spacer" }),
        button("ＯＫ (Y)", async () => {
          const a = await accept();
          if (a.fault) return;
          result = { text: a.text!, mode: a.mode!, notice: a.notice ?? "" };
          dialog.close();
        }),
        button("キャンセル (N)", () => dialog.close()),
      ),
      message,
      file,
    );
    dialog.addEventListener("close", () => {
      dialog.remove();
      resolve(result);
    });
    document.body.append(dialog);
    dialog.showModal();
  });
}
