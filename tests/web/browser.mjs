// What the browser tests share: the page served on a free port of 127.0.0.1, Debian's
// chromium headless on software GL, and ways to ask and touch the game.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createInterface } from 'node:readline';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

// The checkout and the page's folder, from the test's command (tests/web/browser_tests.sh).
export const root = process.env.HAULER_SOURCE_DIR;
export const pageDir = process.env.HAULER_WEB_PAGE;

function chromiumPath() {
  if (process.env.HAULER_CHROMIUM) return process.env.HAULER_CHROMIUM;
  return execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
}

// Serves DIR; resolves to the server process and its address.
export async function serve(dir) {
  const server = spawn('python3', [`${root}/scripts/web-serve.py`, dir, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'inherit'] });
  const lines = createInterface({ input: server.stdout });
  const [line] = await once(lines, 'line');
  const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(line);
  if (!m) throw new Error(`the server said: ${line}`);
  return { server, url: m[0] };
}

export async function launch(extra = []) {
  const args = [...extra, '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-gpu-sandbox',
                '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  // Chromium will not start as root without it; a user's run keeps the sandbox.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args,
                            protocolTimeout: 120000 });
}

// A new tab of the game at WIDTHxHEIGHT (CSS pixels) and DPR, with its console kept.
// `before` runs in the page before any of its scripts, at every load.
export async function open(browser, url, { width = 1280, height = 720, dpr = 1, touch = true,
                                           before = null } = {}) {
  const page = await browser.newPage();
  if (before) await page.evaluateOnNewDocument(before);
  const log = [];
  page.on('console', (m) => log.push({ type: m.type(), text: m.text() }));
  page.on('pageerror', (e) => log.push({ type: 'error', text: `page error: ${e.message}` }));
  await page.setViewport({ width, height, deviceScaleFactor: dpr, hasTouch: touch,
                           isMobile: touch && width < height });
  await page.goto(url);
  return { page, log };
}

// "" when the game's expectation holds now, else what it found.
export function check(page, line) {
  return page.evaluate((l) => (window.Module && Module.haulerCheck
                                 ? Module.haulerCheck(l) : 'the game has not started'), line);
}

// The numbers the game found where an expectation that cannot hold ("within -1") was
// asked: `expect position Truck 0 0 0` gives the truck's x, y, z.
export async function numbers(page, line) {
  const said = await check(page, `${line} within -1`);
  const at = said.lastIndexOf(', got ');
  if (at < 0) throw new Error(`"${line}": ${said || 'held'}`);
  const found = said.slice(at + 6).match(/-?\d+(\.\d+)?(e-?\d+)?/g);
  if (!found) throw new Error(`"${line}": no numbers in ${said}`);
  return found.map(Number);
}

// Waits until the expectation holds; throws with what was last found.
export async function until(page, line, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last = '';
  for (;;) {
    last = await check(page, line).catch((e) => String(e));
    if (last === '') return;
    if (Date.now() > end) throw new Error(`"${line}" did not hold within ${seconds} s: ${last}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The colour at each named point of a screenshot (CSS pixels), as [r, g, b].
export async function colours(page, points) {
  const png = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (data, pts, dpr) => {
    const img = new Image();
    img.src = `data:image/png;base64,${data}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const out = {};
    for (const [name, [x, y]] of Object.entries(pts)) {
      const d = g.getImageData(Math.round(x * dpr), Math.round(y * dpr), 1, 1).data;
      out[name] = [d[0], d[1], d[2]];
    }
    return out;
  }, png, points, await page.evaluate(() => window.devicePixelRatio));
}

// Fingers through the DevTools protocol: down at a point, moved, lifted; several at once.
export async function touches(page) {
  const cdp = await page.createCDPSession();
  const down = new Map();
  const send = (type) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: [...down.entries()].map(([id, [x, y]]) => ({ x, y, id })) });
  return {
    async press(id, x, y) { down.set(id, [x, y]); await send('touchStart'); },
    async move(id, x, y) { down.set(id, [x, y]); await send('touchMove'); },
    async lift(id) {
      const [x, y] = down.get(id);
      down.delete(id);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd',
        touchPoints: [...down.entries()].map(([i, [a, b]]) => ({ x: a, y: b, id: i })) });
      void x; void y;
    },
    async tap(x, y) { await this.press(99, x, y); await sleep(120); await this.lift(99); },
  };
}

// A picture of the tab as it is now in the screenshot folder, at the phone's two sizes (device
// pixel ratio 3) and at 1280x720, for a person to look at; the tab goes back to WIDTHxHEIGHT.
// (Touch and the mobile flag stay as they are: changing them would reload the page.)
export async function shots(page, name, width, height) {
  const dir = process.env.HAULER_SHOTS;
  for (const [w, h, dpr] of [[390, 844, 3], [844, 390, 3], [1280, 720, 1]]) {
    await page.setViewport({ width: w, height: h, deviceScaleFactor: dpr, hasTouch: true,
                             isMobile: false });
    await sleep(700);
    await page.screenshot({ path: `${dir}/${name}-${w}x${h}.png` });
  }
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
  await sleep(500);
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function errors(log) {
  return log.filter((m) => m.type === 'error').map((m) => m.text);
}
