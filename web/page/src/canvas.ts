// The canvas painter: draws the commands a view of a scene gives
// (previewDraw; web/PagePreview.cpp writes them) as the window's QPainter
// draws the same view.
import type { PreviewCommands } from "lintorra-core";

// The drawings' Windows faces first, then Debian's Noto CJK faces that the
// window maps them to.
const faces = [
  '"MS Gothic", "ＭＳ ゴシック", "Noto Sans Mono CJK JP", monospace',
  '"MS PGothic", "ＭＳ Ｐゴシック", "Noto Sans CJK JP", sans-serif',
  '"MS Mincho", "ＭＳ 明朝", "Noto Serif CJK JP", serif',
];
const glyphEm = 100;
const caps: CanvasLineCap[] = ["round", "butt", "square"];

const rgb = (r: number, g: number, b: number) => `rgb(${r},${g},${b})`;

type Context = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

export function paint(ctx: Context, commands: PreviewCommands): void {
  const n = commands.numbers;
  let i = 0;
  const take = () => n[i++];
  const affine = (): [number, number, number, number, number, number] => {
    const [a, b, c, d, e, f] = [take(), take(), take(), take(), take(), take()];
    // Ours maps (x, y) to (a x + b y + e, c x + d y + f); the canvas's
    // matrix has the pairs the other way round.
    return [a, c, b, d, e, f];
  };
  let squareDots = false;
  let width = 1;
  ctx.save();
  ctx.lineJoin = "round";
  while (i < n.length) {
    switch (take()) {
      case 1: {
        const color = rgb(take(), take(), take());
        width = take();
        const cap = take();
        const dashes = Array.from({ length: take() }, take);
        ctx.strokeStyle = ctx.fillStyle = color;
        ctx.lineWidth = Math.max(width, 1);
        ctx.lineCap = caps[cap] ?? "round";
        ctx.setLineDash(dashes.length % 2 ? [...dashes, 0.01] : dashes);
        squareDots = cap !== 0;
        break;
      }
      case 2: {
        const count = take();
        ctx.beginPath();
        for (let k = 0; k < count; k++) {
          ctx.moveTo(take(), take());
          ctx.lineTo(take(), take());
        }
        ctx.stroke();
        break;
      }
      case 3: {
        const count = take();
        ctx.beginPath();
        for (let k = 0; k < count; k++) (k ? ctx.lineTo : ctx.moveTo).call(ctx, take(), take());
        ctx.stroke();
        break;
      }
      case 4: {
        const count = take();
        const w = Math.max(width, 1);
        ctx.beginPath();
        for (let k = 0; k < count; k++) {
          const [x, y] = [take(), take()];
          if (squareDots) ctx.rect(x - w / 2, y - w / 2, w, w);
          else {
            ctx.moveTo(x + w / 2, y);
            ctx.arc(x, y, w / 2, 0, 2 * Math.PI);
          }
        }
        ctx.fill();
        break;
      }
      case 5: {
        const count = take();
        ctx.beginPath();
        for (let k = 0; k < count; k++) {
          const [x, y, r] = [take(), take(), take()];
          ctx.moveTo(x + r, y);
          ctx.arc(x, y, r, 0, 2 * Math.PI);
        }
        ctx.fill();
        break;
      }
      case 6: {
        ctx.fillStyle = rgb(take(), take(), take());
        const count = take();
        ctx.beginPath();
        for (let k = 0; k < count; k++) (k ? ctx.lineTo : ctx.moveTo).call(ctx, take(), take());
        ctx.fill("nonzero");
        ctx.fillStyle = ctx.strokeStyle;
        break;
      }
      case 7:
        i = text(ctx, commands, i);
        break;
      case 8: {
        const frame = affine();
        const [w, h] = [take(), take()];
        const color = rgb(take(), take(), take());
        ctx.save();
        ctx.setTransform(...frame);
        ctx.setLineDash([]);
        ctx.lineWidth = 1 / Math.hypot(frame[0], frame[1]);
        ctx.strokeStyle = color;
        ctx.strokeRect(0, -h, w, h);
        ctx.restore();
        break;
      }
      default:
        i = n.length; // a command this page does not know: nothing more is read
    }
  }
  ctx.restore();
}

function text(ctx: Context, commands: PreviewCommands, at: number): number {
  const n = commands.numbers;
  let i = at;
  const take = () => n[i++];
  const affine = (): [number, number, number, number, number, number] => {
    const [a, b, c, d, e, f] = [take(), take(), take(), take(), take(), take()];
    return [a, c, b, d, e, f];
  };
  const face = faces[take()] ?? faces[0];
  const [bold, italic] = [take(), take()];
  const color = rgb(take(), take(), take());
  const background = rgb(take(), take(), take());
  const mode = take();
  const [height, length] = [take(), take()];
  const frame = new DOMMatrix(affine());
  const cells = take();
  ctx.save();
  ctx.setLineDash([]);
  if (mode === 3) {
    ctx.setTransform(frame);
    ctx.fillStyle = background;
    ctx.fillRect(0, -height, length, height);
  }
  for (let c = 0; c < cells; c++) {
    const str = commands.strings[take()];
    const [cellBold, cellItalic] = [take(), take()];
    const glyph = new DOMMatrix(affine());
    ctx.font = `${italic || cellItalic ? "italic " : ""}${bold || cellBold ? "bold " : ""}${glyphEm}px ${face}`;
    const advance = ctx.measureText(str).width;
    ctx.setTransform(glyph.translate(-advance / 2, 0));
    if (mode === 2) {
      ctx.strokeStyle = background;
      ctx.lineWidth = glyphEm * 0.12;
      ctx.strokeText(str, 0, 0);
    }
    ctx.fillStyle = color;
    ctx.fillText(str, 0, 0);
    const rules = take();
    ctx.setTransform(frame);
    ctx.strokeStyle = color;
    ctx.beginPath();
    for (let r = 0; r < rules; r++) {
      ctx.moveTo(take(), take());
      ctx.lineTo(take(), take());
    }
    const [circled, cx, cy, radius, ruleWidth] = [take(), take(), take(), take(), take()];
    if (circled) {
      ctx.moveTo(cx + radius, cy);
      ctx.arc(cx, cy, radius, 0, 2 * Math.PI);
    }
    ctx.lineWidth = ruleWidth;
    if (rules || circled) ctx.stroke();
  }
  ctx.restore();
  return i;
}
