// The game's page in Debian's chromium, headless on software GL, driven as a player on a
// touch screen would: one tab and one game through the whole file, the tests in order.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import * as b from './browser.mjs';

const W = 1280;
const H = 720;
let server;
let url;
let browser;
let tab;
let fingers;

// Full-screen ads come between screens; their close button is in the top right corner.
async function closeAds() {
  for (let i = 0; i < 5 && (await b.check(tab.page, 'expect ad NONE')) !== ''; ++i) {
    await fingers.tap(W - 44, 44);
    await b.sleep(600);
  }
  await b.until(tab.page, 'expect ad NONE', 10);
}

before(async () => {
  ({ server, url } = await b.serve(b.pageDir));
  browser = await b.launch();
  tab = await b.open(browser, url, { width: W, height: H });
  fingers = await b.touches(tab.page);
});

after(async () => {
  await browser?.close();
  server?.kill();
});

test('the page loads with no console errors and draws the menu', async () => {
  await b.until(tab.page, 'expect scene MainMenu', 60);
  await b.sleep(1000);
  const c = await b.colours(tab.page, {
    play: [560, 655], exit: [60, 560], settings: [60, 185], sky: [1100, 140], banner: [900, 30],
  });
  const [pr, pg, pb] = c.play;
  assert.ok(pg > pr + 80 && pg > pb + 60, `the Play button is green: ${c.play}`);
  const [er, eg, eb] = c.exit;
  assert.ok(er > eg + 100 && er > eb + 100, `the Exit button is red: ${c.exit}`);
  const [sr, sg, sb] = c.settings;
  assert.ok(sb > sr + 25 && sb < 160, `the Settings button is slate blue: ${c.settings}`);
  const [kr, kg, kb] = c.sky;
  assert.ok(kb > kr + 40 && kb > 180, `the sky is light blue: ${c.sky}`);
  const [nr, ng, nb] = c.banner;
  assert.ok(nr > 220 && ng > 200 && nb < 180, `the banner ad is pale yellow: ${c.banner}`);
  assert.deepEqual(b.errors(tab.log), []);
});

test('a tap on Play reaches the level grid', async () => {
  await fingers.tap(640, 630);
  await b.until(tab.page, 'expect active Canvas/VehicleSelection true', 10);
  await closeAds();
  await fingers.tap(640, 630); // Select
  await b.until(tab.page, 'expect active Canvas/LevelSelection true', 10);
  const c = await b.colours(tab.page, { level1: [300, 230], level2: [440, 215] });
  const [r, g, bl] = c.level1;
  assert.ok(r > 200 && g > 100 && bl < 80, `level 1 is the orange tile: ${c.level1}`);
  assert.ok(c.level2[0] < 80, `level 2 is a dark locked tile: ${c.level2}`);
});

test('the on-screen pedal drives level 1 to its cargo', async () => {
  await fingers.tap(332, 262);
  await b.until(tab.page, 'expect scene GamePlay', 30);
  await closeAds();
  await b.until(tab.page, 'expect active LevelManager/L1/LoadZone true', 10);
  await fingers.tap(640, 410); // Buttons
  await b.sleep(500);
  await fingers.press(1, 1187, 610); // Gas, held
  await b.until(tab.page, 'expect active LevelManager/L1/LoadZone false', 60);
  await fingers.lift(1);
});

// The store file as the browser keeps it (IDBFS: one record per file of the data folder).
function storedPrefs(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA')
        .get('/data/prefs.sqlite');
      get.onsuccess = () => resolve(get.result ? get.result.contents.length : 0);
      get.onerror = () => reject(get.error);
    };
  }));
}

test('what the game committed is in the browser\'s storage and read again after a reload', async () => {
  await tab.page.waitForFunction(() => (Module.haulerSaved || 0) > 0, { timeout: 10000 });
  assert.ok((await storedPrefs(tab.page)) > 0, 'the preference store is in IndexedDB');
  // The volume the menu committed (its slider's 1) comes back from the stored file.
  assert.equal(await b.check(tab.page, 'expect pref vol 1'), '');
  await tab.page.reload();
  await b.until(tab.page, 'expect scene MainMenu', 60);
  assert.equal(await b.check(tab.page, 'expect pref vol 1'), '');
  assert.ok((await storedPrefs(tab.page)) > 0);
  assert.deepEqual(b.errors(tab.log), []);
});

test('going offline halts the game with its panel, coming back and retrying resumes it', async () => {
  await tab.page.setOfflineMode(true);
  await b.until(tab.page, 'expect active InternetManager/OfflinePanel true', 30);
  assert.equal(await b.check(tab.page, 'expect timescale 0'), '');
  await fingers.tap(640, 420); // Retry, still offline
  await b.until(tab.page, 'expect toast "Internet not Working ..."', 5);
  assert.equal(await b.check(tab.page, 'expect timescale 0'), '');
  await tab.page.setOfflineMode(false);
  await b.sleep(300);
  await fingers.tap(640, 420); // Retry
  await b.until(tab.page, 'expect timescale 1', 10);
  assert.equal(await b.check(tab.page, 'expect active InternetManager/OfflinePanel false'), '');
});

test('hiding and showing the page shows the app-open ad', async () => {
  await closeAds();
  const other = await browser.newPage();
  await other.bringToFront();
  await b.until(tab.page, 'expect ad NONE', 5);
  const hidden = await tab.page.evaluate(() => document.visibilityState);
  assert.equal(hidden, 'hidden');
  await tab.page.bringToFront();
  await other.close();
  await b.until(tab.page, 'expect ad app-open', 10);
  await closeAds();
});

test('a second tab is told another game is running and leaves the first alone', async () => {
  const second = await b.open(browser, url, { width: W, height: H });
  await second.page.waitForFunction(() => window.haulerRefused === true, { timeout: 10000 });
  const text = await second.page.$eval('#notice', (e) => e.textContent);
  assert.match(text, /Another Hauler is already running/);
  assert.equal(await second.page.evaluate(() => typeof window.Module), 'undefined');
  await second.page.close();
  assert.equal(await b.check(tab.page, 'expect scene MainMenu'), '');
  assert.deepEqual(b.errors(tab.log), []);
});

test('without the frame-rate limit the game keeps its time: the splash ends on time', async () => {
  // A browser of its own (its own storage and locks), calling for frames as fast as it can.
  const fast = await b.launch(['--disable-frame-rate-limit', '--disable-gpu-vsync']);
  try {
    const t = await b.open(fast, url, { width: W, height: H });
    await b.until(t.page, 'expect scene Splash', 60);
    const start = Date.now();
    // The splash lasts 16 s of game time; frames the GPU had not caught up with once made
    // single frames wait seconds and the splash took minutes.
    await b.until(t.page, 'expect scene MainMenu', 30);
    const seconds = (Date.now() - start) / 1000;
    assert.ok(seconds > 14, `the splash lasted its time, not less: ${seconds} s`);
    assert.deepEqual(b.errors(t.log), []);
  } finally {
    await fast.close();
  }
});
