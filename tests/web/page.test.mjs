// The game's page in Debian's chromium, headless on software GL, driven as a player on a
// touch screen would (and with a gamepad and the device's tilt): one tab and one game
// through the whole file, the tests in order.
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
let savedBeforeUnlock = 0;

// The page's 1280x720 interface is laid out at scale 1: these are its places.
const at = {
  play: [640, 630], select: [640, 630], setting: [160, 240], privacy: [160, 310],
  settingsTilt: [832, 440], settingsClose: [640, 530], privacyOptions: [500, 500],
  privacyClose: [770, 500], level1: [384, 288], level2: [512, 288],
  chooseSteering: [434, 410], chooseButtons: [640, 410], chooseTilt: [846, 410],
  pause: [292, 206], look: [68, 206], resume: [482, 220], completeMenu: [719, 220],
  gas: [1187, 610], brake: [1071, 610], wheel: [141, 579], view: [640, 330], retry: [640, 420],
};

// A gamepad as the browser's gamepad API shows one ("standard" mapping), unplugged until the
// test plugs it in; SDL reads it through navigator.getGamepads() at every frame.
function gamepadStub() {
  const pad = {
    id: 'Hauler test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard',
    timestamp: 1, axes: [0, 0, 0, 0],
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
  };
  let plugged = false;
  Object.defineProperty(navigator, 'getGamepads', {
    configurable: true, value: () => (plugged ? [pad, null, null, null] : [null, null, null, null]),
  });
  window.haulerTestPad = {
    plug() {
      plugged = true;
      const e = new Event('gamepadconnected');
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    },
    button(i, down) {
      pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 };
      pad.timestamp += 1;
    },
    axis(i, v) {
      pad.axes[i] = v;
      pad.timestamp += 1;
    },
  };
}
// The standard mapping's buttons.
const PAD = { a: 0, rightTrigger: 7, up: 12, down: 13, left: 14, right: 15 };

async function pad(button, ms = 150) {
  await tab.page.evaluate((i) => window.haulerTestPad.button(i, true), button);
  await b.sleep(ms);
  await tab.page.evaluate((i) => window.haulerTestPad.button(i, false), button);
  await b.sleep(150);
}

// Full-screen ads come between screens; their close button is in the top right corner.
async function closeAds() {
  for (let i = 0; i < 5 && (await b.check(tab.page, 'expect ad NONE')) !== ''; ++i) {
    await fingers.tap(W - 44, 44);
    await b.sleep(600);
  }
  await b.until(tab.page, 'expect ad NONE', 10);
}

const shots = (name) => b.shots(tab.page, name, W, H);
const truck = async () => {
  const [x, , z] = await b.numbers(tab.page, 'expect position Truck 0 0 0');
  const [, yaw] = await b.numbers(tab.page, 'expect rotation Truck 0 0 0');
  return { x, z, yaw };
};
// Degrees from a to b, -180..180.
const turn = (a, c) => ((((c - a) % 360) + 540) % 360) - 180;
const field = async (line) => (await b.numbers(tab.page, `expect field ${line} -12345.5`))[0];

// The on-screen wheel held by one finger: it turns by the angle the finger goes round its
// centre, so the finger goes round in small steps to the angle for STEER (-1..1, 1 full right).
function wheelHand(id) {
  const radius = 70;
  let angle = 90; // degrees clockwise from straight up: the finger starts right of the hub
  const place = (a) => [at.wheel[0] + radius * Math.sin((a * Math.PI) / 180),
                        at.wheel[1] - radius * Math.cos((a * Math.PI) / 180)];
  return {
    async grab() { angle = 90; await fingers.press(id, ...place(angle)); },
    async steer(s) {
      const target = 90 + 180 * Math.max(-1, Math.min(1, s));
      while (Math.abs(target - angle) > 0.5) {
        angle += Math.max(-25, Math.min(25, target - angle));
        await fingers.move(id, ...place(angle));
      }
    },
    async letGo() { await fingers.lift(id); },
  };
}

before(async () => {
  ({ server, url } = await b.serve(b.pageDir));
  browser = await b.launch();
  tab = await b.open(browser, url, { width: W, height: H, before: gamepadStub });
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
    play: [560, 655], exit: [60, 590], settings: [60, 240], sky: [1100, 140], banner: [900, 30],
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
  await shots('menu');
});

test('the first tap lets the game sound: the audio context runs and the menu music plays', async () => {
  await fingers.tap(1100, 400); // the open sky: nothing to press there
  await tab.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running',
                                 { timeout: 5000 });
  // Counts what the game writes into the browser's output buffers from now on.
  const heard = await tab.page.evaluate(() => new Promise((resolve) => {
    const node = Module.SDL2.audio.scriptProcessorNode;
    const fill = node.onaudioprocess;
    let loud = 0;
    let all = 0;
    node.onaudioprocess = (e) => {
      fill(e);
      for (let ch = 0; ch < e.outputBuffer.numberOfChannels; ++ch) {
        for (const v of e.outputBuffer.getChannelData(ch)) {
          all += 1;
          if (Math.abs(v) > 0.01) loud += 1;
        }
      }
    };
    setTimeout(() => { node.onaudioprocess = fill; resolve({ loud, all }); }, 2000);
  }));
  assert.ok(heard.all > 20000, `the output was pulled: ${JSON.stringify(heard)}`);
  assert.ok(heard.loud > heard.all / 10, `the music is heard: ${JSON.stringify(heard)}`);
});

test('Settings, by touch: the tilt scheme is chosen and kept', async () => {
  await fingers.tap(...at.setting);
  await b.until(tab.page, 'expect active Canvas/Settings true', 10);
  await shots('settings');
  await fingers.tap(...at.settingsTilt);
  await b.until(tab.page, 'expect pref Control "Tilt"', 5);
  await fingers.tap(...at.settingsClose);
  await b.until(tab.page, 'expect active Canvas/Settings false', 5);
  await closeAds();
  await fingers.tap(...at.privacy);
  await b.until(tab.page, 'expect active Canvas/Privacy true', 10);
  await shots('privacy');
  await fingers.tap(...at.privacyClose);
  await b.until(tab.page, 'expect active Canvas/Privacy false', 5);
});

test('a tap on Play reaches the level grid', async () => {
  await closeAds();
  await fingers.tap(...at.play);
  await b.until(tab.page, 'expect active Canvas/VehicleSelection true', 10);
  await closeAds();
  await shots('vehicle');
  await fingers.tap(...at.select);
  await b.until(tab.page, 'expect active Canvas/LevelSelection true', 10);
  const c = await b.colours(tab.page, { level1: [350, 250], level2: [480, 250] });
  const [r, g, bl] = c.level1;
  assert.ok(r > 200 && g > 100 && bl < 80, `level 1 is the orange tile: ${c.level1}`);
  assert.ok(c.level2[0] < 80, `level 2 is a dark locked tile: ${c.level2}`);
  await shots('levels');
});

test('the orbit camera: one finger turns it, a second finger on the view turns it while one holds the gas', async () => {
  await fingers.tap(...at.level1);
  await b.until(tab.page, 'expect scene GamePlay', 30);
  await closeAds();
  await b.until(tab.page, 'expect active Canvas/conrolchose true', 10);
  await shots('chooser');
  await fingers.tap(...at.chooseSteering);
  await b.until(tab.page, 'expect active Canvas/conrolchose false', 5);
  await fingers.tap(...at.look);
  await b.until(tab.page, 'expect field Camera-4-Orbit CameraMove.canDrag true', 5);
  const orbit = 'Camera-4-Orbit CameraMove';
  // One finger dragged right turns the view round (x, yaw); dragged down, it tilts (y).
  let x0 = await field(`${orbit}.x`);
  const y0 = await field(`${orbit}.y`);
  await fingers.press(3, 500, 300);
  for (let i = 1; i <= 5; ++i) await fingers.move(3, 500 + i * 8, 300 + i * 4);
  await fingers.lift(3);
  await b.sleep(200);
  const x1 = await field(`${orbit}.x`);
  const y1 = await field(`${orbit}.y`);
  assert.ok(x1 > x0 + 20, `a drag to the right turns the view: x ${x0} -> ${x1}`);
  assert.ok(y1 !== y0, `a drag down tilts the view: y ${y0} -> ${y1}`);
  // Two fingers on the view: the scene's pinch speed is 0 and fingers are not the mouse, so
  // a pinch neither zooms nor turns.
  const d0 = await field(`${orbit}.distance`);
  await fingers.press(3, 560, 330);
  await fingers.press(4, 720, 330);
  for (let i = 1; i <= 5; ++i) {
    await fingers.move(3, 560 - i * 12, 330);
    await fingers.move(4, 720 + i * 12, 330);
  }
  await fingers.lift(4);
  await fingers.lift(3);
  await b.sleep(200);
  assert.equal(await field(`${orbit}.distance`), d0, 'a pinch leaves the distance');
  assert.equal(await field(`${orbit}.x`), x1, 'a pinch does not turn the view');
  // The gas held by one finger, another finger on the view turns it: the pedal's finger is
  // the pedal's, the truck moves.
  const start = await truck();
  await fingers.press(1, ...at.gas);
  await b.sleep(800);
  x0 = await field(`${orbit}.x`);
  await fingers.press(3, 500, 300);
  for (let i = 1; i <= 5; ++i) await fingers.move(3, 500 - i * 8, 300);
  await fingers.lift(3);
  await b.sleep(200);
  const x2 = await field(`${orbit}.x`);
  assert.ok(x2 < x0 - 20, `a drag to the left with the gas held turns the view back: ${x0} -> ${x2}`);
  const moved = await truck();
  assert.ok(Math.hypot(moved.x - start.x, moved.z - start.z) > 1, 'the truck moved meanwhile');
});

test('the on-screen pedal drives level 1 to its cargo', async () => {
  // The gas is pressed afresh here, so this drive does not hang on the finger the orbit
  // test left down.
  await fingers.lift(1);
  await fingers.press(1, ...at.gas);
  await b.until(tab.page, 'expect active LevelManager/L1/LoadZone false', 60);
  await fingers.lift(1);
  // Buttons take the first finger only (it is also the pointer): Follow once the gas is let go.
  await fingers.tap(...at.look);
  await b.until(tab.page, 'expect field Camera-4-Orbit CameraMove.canDrag false', 5);
  await shots('driving');
});

// The route of level 1, from its waypoints.
async function route(level) {
  const points = [];
  for (let i = 1; ; ++i) {
    const name = `LevelManager/L${level}/Path/WP${String(i).padStart(2, '0')}`;
    if ((await b.check(tab.page, `expect exists ${name} true`)) !== '') break;
    const [x, , z] = await b.numbers(tab.page, `expect position ${name} 0 0 0`);
    points.push({ x, z });
  }
  return points;
}

test('the wheel and the gas held at once turn the truck while it moves', async () => {
  const wheel = wheelHand(2);
  await fingers.press(1, ...at.gas);
  await b.sleep(1200);
  const a = await truck();
  await wheel.grab();
  await wheel.steer(0.6);
  await b.sleep(700);
  const r = await truck();
  assert.ok(turn(a.yaw, r.yaw) > 3, `turned right: yaw ${a.yaw} -> ${r.yaw}`);
  assert.ok(Math.hypot(r.x - a.x, r.z - a.z) > 3, 'and moved');
  await wheel.steer(-0.6);
  await b.sleep(900);
  const l = await truck();
  assert.ok(turn(r.yaw, l.yaw) < -3, `turned left: yaw ${r.yaw} -> ${l.yaw}`);
  await wheel.steer(0);
  await wheel.letGo();
  await fingers.lift(1);
});

test('pausing stops the drive; Resume goes on', async () => {
  await fingers.tap(...at.pause);
  await b.until(tab.page, 'expect active Canvas/PausePanel true', 5);
  assert.equal(await b.check(tab.page, 'expect timescale 0'), '');
  await closeAds();
  await shots('pause');
  await fingers.tap(...at.resume);
  await b.until(tab.page, 'expect timescale 1', 5);
});

test('level 1 driven to its end by touch: the wheel and the gas follow the road', async () => {
  const path = await route(1);
  assert.ok(path.length > 10, `the route has waypoints: ${path.length}`);
  // One finger stays down on the gas or just above the pedals (off it), the other on the wheel.
  const off = [at.gas[0], at.gas[1] - 130];
  await fingers.press(1, ...off);
  const wheel = wheelHand(2);
  await wheel.grab();
  let gas = false;
  let next = 0;
  let steer = 0;
  let last = await truck();
  let lastAt = Date.now();
  const end = Date.now() + 150000;
  while ((await b.check(tab.page, 'expect field LevelManager/L1/Finish levelcomplete.flag false')) !== '') {
    const now = await truck();
    assert.ok(Date.now() < end, `the finish was not reached: the truck is at ${JSON.stringify(now)}, ` +
              `aiming at waypoint ${next + 1} ${JSON.stringify(path[next])}, steering ${steer}`);
    const seconds = (Date.now() - lastAt) / 1000;
    const speed = Math.hypot(now.x - last.x, now.z - last.z) / Math.max(seconds, 1e-3);
    last = now;
    lastAt = Date.now();
    // The nearest waypoint from the last one on; the one two further on is aimed at.
    const dist = (p) => Math.hypot(p.x - now.x, p.z - now.z);
    for (let i = next; i < Math.min(path.length, next + 12); ++i) {
      if (dist(path[i]) < dist(path[next])) next = i;
    }
    const aim = path[Math.min(next + 2, path.length - 1)];
    const heading = (Math.atan2(aim.x - now.x, aim.z - now.z) * 180) / Math.PI;
    steer = Math.max(-1, Math.min(1, turn(now.yaw, heading) / 25));
    await wheel.steer(steer);
    const want = speed < 11;
    if (want !== gas) {
      gas = want;
      await fingers.move(1, ...(gas ? at.gas : off));
    }
    await b.sleep(60);
  }
  await fingers.lift(1);
  await wheel.steer(0);
  await wheel.letGo();
  await b.until(tab.page, 'expect active Canvas/Complete true', 10);
  await shots('complete');
  savedBeforeUnlock = await tab.page.evaluate(() => Module.haulerSaved || 0);
  // The panel's buttons work once its interstitial has had its turn.
  await b.until(tab.page, 'expect interactable Canvas/Complete/Menu true', 15);
  await closeAds();
  await fingers.tap(...at.completeMenu);
  await b.until(tab.page, 'expect pref unlock 2', 10);
  await b.until(tab.page, 'expect scene MainMenu', 30);
  await closeAds();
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

test('level 1 completed is kept: after a reload the level grid has level 2 open', async () => {
  // The unlock was committed on the press; the storage has been written since.
  await tab.page.waitForFunction((n) => (Module.haulerSaved || 0) > n, { timeout: 10000 },
                                 savedBeforeUnlock);
  assert.ok((await storedPrefs(tab.page)) > 0, 'the preference store is in IndexedDB');
  await tab.page.reload();
  await b.until(tab.page, 'expect scene MainMenu', 60);
  assert.equal(await b.check(tab.page, 'expect pref vol 1'), '');
  assert.equal(await b.check(tab.page, 'expect pref unlock 2'), '');
  assert.ok((await storedPrefs(tab.page)) > 0);
  await b.sleep(500);
  await closeAds();
  await fingers.tap(...at.play);
  await b.until(tab.page, 'expect active Canvas/VehicleSelection true', 10);
  await closeAds();
  await fingers.tap(...at.select);
  await b.until(tab.page, 'expect active Canvas/LevelSelection true', 10);
  assert.equal(await b.check(tab.page, 'expect active Canvas/LevelSelection/Levels/Level2 true'), '');
  const c = await b.colours(tab.page, { level2: [480, 250], level3: [610, 250] });
  const [r, g, bl] = c.level2;
  assert.ok(r > 200 && g > 100 && bl < 80, `level 2 is an open orange tile: ${c.level2}`);
  assert.ok(c.level3[0] < 80, `level 3 is still locked: ${c.level3}`);
  assert.deepEqual(b.errors(tab.log), []);
});

test('a gamepad plugged in moves through the grid with the d-pad, A starts the level, and it drives', async () => {
  await tab.page.evaluate(() => window.haulerTestPad.plug());
  await b.sleep(300);
  // The d-pad takes the focus into the grid; Level2 is right of Level1.
  for (let i = 0; i < 12 && (await b.check(tab.page, 'expect focus Canvas/LevelSelection/Levels/Level2')) !== ''; ++i) {
    const f = await b.check(tab.page, 'expect focus Canvas/LevelSelection/Levels/Level1');
    await pad(f === '' ? PAD.right : PAD.down);
  }
  assert.equal(await b.check(tab.page, 'expect focus Canvas/LevelSelection/Levels/Level2'), '');
  await pad(PAD.a);
  await b.until(tab.page, 'expect scene GamePlay', 30);
  await closeAds();
  await b.until(tab.page, 'expect active LevelManager/L2 true', 10);
  await b.until(tab.page, 'expect active Canvas/conrolchose true', 10);
  for (let i = 0; i < 6 && (await b.check(tab.page, 'expect focus Canvas/conrolchose/Buttons')) !== ''; ++i) {
    await pad(PAD.right);
  }
  await pad(PAD.a);
  await b.until(tab.page, 'expect active Canvas/conrolchose false', 5);
  // The right trigger is the gas, the left stick steers.
  const a = await truck();
  await tab.page.evaluate((i) => window.haulerTestPad.button(i, true), PAD.rightTrigger);
  await b.sleep(1500);
  const m = await truck();
  assert.ok(Math.hypot(m.x - a.x, m.z - a.z) > 2, 'the trigger drives the truck');
  await tab.page.evaluate(() => window.haulerTestPad.axis(0, 1));
  await b.sleep(800);
  const r = await truck();
  assert.ok(turn(m.yaw, r.yaw) > 3, `the stick to the right turns it right: ${m.yaw} -> ${r.yaw}`);
  await tab.page.evaluate((i) => {
    window.haulerTestPad.axis(0, 0);
    window.haulerTestPad.button(i, false);
  }, PAD.rightTrigger);
});

test('with the tilt scheme, leaning the device steers', async () => {
  await fingers.tap(...at.pause);
  await b.until(tab.page, 'expect active Canvas/PausePanel true', 5);
  await closeAds();
  await fingers.tap(640, 220); // Retry
  await b.until(tab.page, 'expect active Canvas/conrolchose true', 30);
  await closeAds();
  await fingers.tap(...at.chooseTilt);
  await b.until(tab.page, 'expect active Canvas/conrolchose false', 5);
  const lean = (gamma) => tab.page.evaluate((g) => {
    window.dispatchEvent(new DeviceOrientationEvent('deviceorientation',
                                                    { alpha: 0, beta: 0, gamma: g }));
  }, gamma);
  await lean(0);
  await fingers.press(1, ...at.gas);
  await b.sleep(1500);
  const a = await truck();
  await lean(25);
  await b.sleep(800);
  const r = await truck();
  assert.ok(turn(a.yaw, r.yaw) > 3, `leaning right turns right: ${a.yaw} -> ${r.yaw}`);
  await lean(-25);
  await b.sleep(1000);
  const l = await truck();
  assert.ok(turn(r.yaw, l.yaw) < -3, `leaning left turns left: ${r.yaw} -> ${l.yaw}`);
  await lean(0);
  await fingers.lift(1);
  await fingers.tap(...at.pause);
  await b.until(tab.page, 'expect active Canvas/PausePanel true', 5);
  await closeAds();
  await fingers.tap(798, 220); // Menu
  await b.until(tab.page, 'expect scene MainMenu', 30);
  await closeAds();
});

test('going offline halts the game with its panel, coming back and retrying resumes it', async () => {
  await tab.page.setOfflineMode(true);
  await b.until(tab.page, 'expect active InternetManager/OfflinePanel true', 30);
  assert.equal(await b.check(tab.page, 'expect timescale 0'), '');
  await shots('offline');
  await fingers.tap(...at.retry); // Retry, still offline
  await b.until(tab.page, 'expect toast "Internet not Working ..."', 5);
  assert.equal(await b.check(tab.page, 'expect timescale 0'), '');
  await tab.page.setOfflineMode(false);
  await b.sleep(300);
  await fingers.tap(...at.retry); // Retry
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
