// The preview pane: the selected file as it is (変換前) or as the settings
// would write it (変換後), drawn by a worker of its own so that the list
// never waits; 全体表示 fits the sheet, the wheel zooms about the cursor and
// dragging moves the drawing.
import type { PreviewCommands, PreviewOpened } from "lintorra-core";
import { paint } from "./canvas";
import type { SourceFile } from "./folders";
import { CorePool } from "./pool";

type Box = [number, number, number, number];

/** The box about the same centre that holds `box` and has the canvas's proportions. */
function withProportions(box: Box, width: number, height: number): Box {
  const [x0, y0, x1, y1] = box;
  const [cx, cy] = [(x0 + x1) / 2, (y0 + y1) / 2];
  let [w, h] = [x1 - x0 || 1, y1 - y0 || 1];
  if (w / h > width / height) h = (w * height) / width;
  else w = (h * width) / height;
  return [cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2];
}

export class PreviewPane {
  private readonly worker: CorePool;
  private readonly ctx: CanvasRenderingContext2D;
  private world: Box | null = null;
  private fit: Box | null = null;
  private background = "rgb(255,255,255)";
  private opened = 0; // the newest open; older answers are dropped
  private drawing = false; // a view is on its way
  private again = false; // asked for again meanwhile
  private file: SourceFile | null = null;

  constructor(
    workerUrl: string,
    private readonly canvas: HTMLCanvasElement,
    private readonly note: HTMLElement,
    private readonly settings: () => { text: string; mode: string; converted: boolean },
  ) {
    this.worker = new CorePool(workerUrl, 1);
    this.ctx = canvas.getContext("2d")!;
    new ResizeObserver(() => this.draw()).observe(canvas);
    canvas.addEventListener("wheel", (e) => this.zoom(e), { passive: false });
    canvas.addEventListener("pointerdown", (e) => this.drag(e));
  }

  /** Shows a file, or nothing. */
  async show(file: SourceFile | null): Promise<void> {
    this.file = file;
    const id = ++this.opened;
    this.world = this.fit = null;
    if (!file) {
      this.note.textContent = "";
      this.clear();
      return void this.worker.call("previewClose");
    }
    const s = this.settings();
    const opened = await this.worker
      .request<PreviewOpened>({ op: "previewOpen", args: [file.name, file.data, s.text, s.mode, s.converted] })
      .catch((e) => ({ ok: false, caption: String(e) }) as PreviewOpened);
    if (id !== this.opened) return;
    this.note.textContent = opened.ok ? "" : (opened.caption ?? "");
    if (!opened.ok) return this.clear();
    this.fit = opened.fit!;
    this.background = `rgb(${opened.background!.join(",")})`;
    this.showAll();
  }

  /** Opens the same file again: the settings or 変換前/変換後 changed. */
  reload(): Promise<void> {
    return this.show(this.file);
  }

  showAll(): void {
    if (!this.fit) return;
    this.world = this.fit;
    void this.draw();
  }

  private size(): [number, number] {
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(this.canvas.clientWidth * ratio)), Math.max(1, Math.round(this.canvas.clientHeight * ratio))];
  }

  private clear(): void {
    const [w, h] = this.size();
    this.canvas.width = w;
    this.canvas.height = h;
    this.ctx.clearRect(0, 0, w, h);
  }

  // One view at a time: the wheel and a drag ask faster than a large
  // drawing is viewed, so what they ask meanwhile is drawn once after it.
  async draw(): Promise<void> {
    if (!this.world) return;
    if (this.drawing) {
      this.again = true;
      return;
    }
    this.drawing = true;
    const opened = this.opened;
    try {
      const [w, h] = this.size();
      this.world = withProportions(this.world, w, h);
      const commands = await this.worker.call<PreviewCommands>("previewDraw", ...this.world, w, h);
      if (opened !== this.opened) return;
      this.canvas.width = w;
      this.canvas.height = h;
      this.ctx.fillStyle = this.background;
      this.ctx.fillRect(0, 0, w, h);
      paint(this.ctx, commands);
    } finally {
      this.drawing = false;
      if (this.again) {
        this.again = false;
        void this.draw();
      }
    }
  }

  /** Paper millimetres at a point of the canvas (CSS pixels). */
  private paperAt(x: number, y: number): [number, number] {
    const [x0, y0, x1, y1] = this.world!;
    return [x0 + (x / this.canvas.clientWidth) * (x1 - x0), y1 - (y / this.canvas.clientHeight) * (y1 - y0)];
  }

  private zoom(e: WheelEvent): void {
    if (!this.world) return;
    e.preventDefault();
    const factor = Math.pow(1.2, Math.sign(e.deltaY));
    const [px, py] = this.paperAt(e.offsetX, e.offsetY);
    const [x0, y0, x1, y1] = this.world;
    this.world = [px + (x0 - px) * factor, py + (y0 - py) * factor, px + (x1 - px) * factor, py + (y1 - py) * factor];
    void this.draw();
  }

  private drag(e: PointerEvent): void {
    if (!this.world) return;
    this.canvas.setPointerCapture(e.pointerId);
    let [lastX, lastY] = [e.offsetX, e.offsetY];
    const move = (m: PointerEvent) => {
      const [ax, ay] = this.paperAt(lastX, lastY);
      const [bx, by] = this.paperAt(m.offsetX, m.offsetY);
      const [x0, y0, x1, y1] = this.world!;
      this.world = [x0 - (bx - ax), y0 - (by - ay), x1 - (bx - ax), y1 - (by - ay)];
      [lastX, lastY] = [m.offsetX, m.offsetY];
      void this.draw();
    };
    const up = () => {
      this.canvas.removeEventListener("pointermove", move);
      this.canvas.removeEventListener("pointerup", up);
    };
    this.canvas.addEventListener("pointermove", move);
    this.canvas.addEventListener("pointerup", up);
  }
}
