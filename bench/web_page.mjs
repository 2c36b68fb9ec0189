// bench/web_page.mjs — the browser build's figures (run by bench/web.sh): the download
// (hauler.js, .wasm, .worker.js, .data, the page, gzip -9), the time from navigation to the
// first frame of the main menu, and the play scene's frames per second (level 1 at
// 1280x720, reached by touch as a player would, the on-screen gas held) in headless
// chromium on software GL (SwiftShader), no frame-rate cap. Goals: at most 8 MB, 3 s, 30 fps.
// Screenshots of each screen at 390x844 and 844x390 (DPR 3) and 1280x720 go to
// $HAULER_SHOTS when it is set.
import { readFileSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import * as b from './browser.mjs';

const files = ['index.html', 'page.js', 'hauler.js', 'hauler.wasm', 'hauler.worker.js', 'hauler.data'];
let total = 0;
for (const f of files) {
  const gz = gzipSync(readFileSync(`${b.pageDir}/${f}`), { level: 9 }).length;
  total += gz;
  console.log(`download ${f}: ${(gz / 1e6).toFixed(2)} MB gzip`);
}
console.log(`download total: ${(total / 1e6).toFixed(2)} MB gzip (goal <= 8)`);

const { server, url } = await b.serve(b.pageDir);
const browser = await b.launch(process.env.HAULER_BENCH_UNCAPPED ? ['--disable-frame-rate-limit', '--disable-gpu-vsync'] : []);
const shots = process.env.HAULER_SHOTS;
try {
  // Navigation to the first menu frame, three times (the second and third from the cache).
  for (let i = 0; i < 3; ++i) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    const start = Date.now();
    await page.goto(url);
    const frame = () => page.waitForFunction(() => new Promise((r) => requestAnimationFrame(() => r(true))));
    await b.until(page, 'expect scene Splash', 60);
    await frame();
    const first = (Date.now() - start) / 1000;
    await b.until(page, 'expect scene MainMenu', 60);
    await frame();
    console.log(`navigation to the first frame (the splash): ${first.toFixed(2)} s, to the main ` +
                `menu's: ${((Date.now() - start) / 1000).toFixed(2)} s`);
    await page.close();
  }
  for (const [w, h, dpr, name] of [[1280, 720, 1, 'desktop'], [390, 844, 3, 'portrait'],
                                   [844, 390, 3, 'landscape']]) {
    const { page } = await b.open(browser, url, { width: w, height: h, dpr });
    const t = await b.touches(page);
    const shot = async (what) => {
      if (shots) await page.screenshot({ path: `${shots}/${name}-${what}.png` });
    };
    await b.until(page, 'expect scene MainMenu', 60);
    await b.sleep(1500);
    await shot('menu');
    await page.close();
  }
  // Level 1 at 1280x720: Play, the ad closed, Select, level 1, the on-screen buttons, gas.
  const { page } = await b.open(browser, url, { width: 1280, height: 720 });
  const t = await b.touches(page);
  await b.until(page, 'expect scene MainMenu', 60);
  await b.sleep(1000);
  await t.tap(640, 630);
  await b.until(page, 'expect active Canvas/VehicleSelection true', 10);
  for (let i = 0; i < 5 && (await b.check(page, 'expect ad NONE')) !== ''; ++i) {
    await t.tap(1236, 44);
    await b.sleep(600);
  }
  await t.tap(640, 630);
  await b.until(page, 'expect active Canvas/LevelSelection true', 10);
  await t.tap(332, 262);
  await b.until(page, 'expect scene GamePlay', 30);
  await b.sleep(3000);
  for (let i = 0; i < 5 && (await b.check(page, 'expect ad NONE')) !== ''; ++i) {
    await t.tap(1236, 44);
    await b.sleep(600);
  }
  await t.tap(640, 410);
  await t.press(1, 1187, 610);
  await b.sleep(2000);
  if (shots) await page.screenshot({ path: `${shots}/desktop-level1.png` });
  // The game's own frames over ten seconds (an animation frame may pass without one while
  // the GPU is behind).
  const fps = await page.evaluate(() => new Promise((resolve) => {
    const frames = () => Module._hauler_web_frames();
    const first = frames();
    const start = performance.now();
    setTimeout(() => resolve((frames() - first) / ((performance.now() - start) / 1000)), 10000);
  }));
  console.log(`level 1 at 1280x720: ${fps.toFixed(1)} fps (goal >= 30)`);
  await t.lift(1);
} finally {
  await browser.close();
  server.kill();
}
