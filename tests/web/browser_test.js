// The browser build played in Debian's headless chromium through its DevTools protocol
// (puppeteer-core, never a downloaded browser), from the local server on 127.0.0.1:
//   node browser_test.js SITE_DIR SAVE_TOOL
// Touch events (Input.dispatchTouchEvent) buy a unit, merge two, press PLAY and steer; a reload keeps
// the cash and the grid (read back through the desktop build's save codec); screenshots at 390x844
// and 844x390 show a drawn battle with its interface inside the screen; with the server stopped a
// reload still plays (the service worker's copy); ?autoplay=1 lets the autopilot win Level_01; the
// console shows no error. A second tab of the game waits, says the game is open in another tab, and
// takes it over when asked, neither tab writing over the other's progress; a cancelled touch ends the
// steering; the page hidden mutes the sound and pauses the battle until RESUME; navigator.vibrate is
// called on a merge and a win only while vibration is on. Exits 77 (skipped) with the reason where chromium or puppeteer-core is missing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn, execFileSync } = require('child_process');

const [site, saveTool] = process.argv.slice(2);
const chromium = process.env.RS_CHROMIUM || '/usr/bin/chromium';
const shots = path.join(site, '..', 'test-screenshots');

function skip(reason) {
  console.log('SKIPPED: the browser test cannot run here: ' + reason);
  process.exit(77);
}
if (!site || !saveTool) {
  console.error('usage: node browser_test.js SITE_DIR SAVE_TOOL');
  process.exit(2);
}
if (!fs.existsSync(chromium)) skip(chromium + ' is missing (scripts/setup installs Debian\'s chromium)');
if (!fs.existsSync(path.join(site, 'ringsquad.wasm'))) skip('no browser build in ' + site + ' (web.build makes it)');
let puppeteer;
try {
  puppeteer = require(path.join(__dirname, 'node_modules', 'puppeteer-core'));
} catch (e) {
  skip('puppeteer-core is not installed (npm ci in tests/web; scripts/test does it)');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
let checks = 0;
function check(ok, what) {
  checks++;
  console.log((ok ? 'ok: ' : 'FAILED: ') + what);
  if (!ok) failures++;
  return ok;
}
async function until(what, fn, timeoutMs, everyMs = 250) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error('timed out after ' + timeoutMs / 1000 + ' s waiting for ' + what);
    await sleep(everyMs);
  }
}

// The static server (web/serve.py) on a free loopback port.
function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(__dirname, '..', '..', 'web', 'serve.py'), site, '--port', '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.stdout.on('data', (d) => {
      text += d;
      const m = /at (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (m) resolve({ server, url: m[1] });
    });
    server.on('exit', (code) => reject(new Error('the server stopped (' + code + ')')));
  });
}

const kSaveFolder = '/libsdl/Ringsquad/ringsquad';
const kSaveFile = kSaveFolder + '/zantoquell.qwe';
function decode(base64) {
  return JSON.parse(execFileSync(saveTool, ['decode', base64]).toString());
}
async function readSave(page) {
  const base64 = await page.evaluate((file) => {
    try {
      const bytes = FS.readFile(file);
      let s = '';
      for (const b of bytes) s += String.fromCharCode(b);
      return btoa(s);
    } catch (e) {
      return null;
    }
  }, kSaveFile);
  return base64 ? decode(base64) : null;
}
async function flushed(page) {
  await until('the save copied to IndexedDB', () => page.evaluate(() => !Module.rsStorageBusy()), 20000, 100);
}

async function openGame(page, url) {
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  await until('the first drawn frame', () => page.evaluate(() => window.rsPage && (window.rsPage.firstFrameMs ||
                                                                                    window.rsPage.failed)), 180000);
  const failed = await page.evaluate(() => window.rsPage.failed);
  if (failed) throw new Error('the page says: ' + failed);
  await sleep(500);
}

async function point(page, objectPath) {
  return page.evaluate((p) => Module.rsPressPoint(p), objectPath);
}

// Counts the game's calls of navigator.vibrate in window.rsVibrations (before the page's scripts run).
function countVibrations() {
  window.rsVibrations = [];
  Object.defineProperty(navigator, 'vibrate', {
    configurable: true,
    value: (pattern) => {
      window.rsVibrations.push(pattern);
      return true;
    },
  });
}
async function vibrations(page) {
  return page.evaluate(() => window.rsVibrations.slice());
}

// Real touches on `page` through DevTools (Input.dispatchTouchEvent).
async function touchesOf(page) {
  const cdp = await page.createCDPSession();
  let touchId = 1;
  const touch = async (type, x, y) => {
    await cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' || type === 'touchCancel' ? [] : [{ x, y, id: touchId }],
    });
  };
  const tap = async (p) => {
    await touch('touchStart', p.x, p.y);
    await sleep(120);
    await touch('touchEnd', p.x, p.y);
    touchId++;
    await sleep(400);
  };
  const drag = async (from, to, ms) => {
    await touch('touchStart', from.x, from.y);
    const steps = Math.max(4, Math.round(ms / 50));
    for (let i = 1; i <= steps; i++) {
      await sleep(ms / steps);
      await touch('touchMove', from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    await sleep(150);
    await touch('touchEnd', to.x, to.y);
    touchId++;
    await sleep(500);
  };
  return { touch, tap, drag, nextTouch: () => touchId++ };
}

// The page's "PLAY HERE" button (shown while the game plays in another tab), or null.
async function playHereButton(page) {
  return page.evaluate(() => {
    const b = document.getElementById('here');
    if (!b || !window.rsPage || !window.rsPage.elsewhere || b.offsetParent === null) return null;
    const r = b.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
  }).catch(() => null);
}

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const { server, url } = await startServer();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rs-web-profile-'));
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
           '--autoplay-policy=no-user-gesture-required', '--disable-gpu-sandbox'],
    protocolTimeout: 120000,
  });
  const errors = [];
  let stopped = false;
  try {
    const page = await browser.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
      if (process.env.RS_WEB_TEST_VERBOSE) console.log('page: ' + m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.evaluateOnNewDocument(countVibrations);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const { touch, tap, drag, nextTouch } = await touchesOf(page);

    // First visit: a new game starts and draws; the loading screen goes.
    await openGame(page, url + '?fullscreen=0');
    const firstFrameMs = await page.evaluate(() => window.rsPage.firstFrameMs);
    console.log('first drawn frame ' + Math.round(firstFrameMs) + ' ms after the page started loading');
    check(await page.evaluate(() => !!navigator.serviceWorker), 'the page has service workers');

    // A player with cash: written as the desktop build writes it, then the page is reloaded.
    const seed = execFileSync(saveTool, ['encode', '5000', '1', '0', '0', '0', '0', '1', '0', '0', '0', '0'])
                     .toString().trim();
    await page.evaluate((folder, file, base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      FS.mkdirTree(folder);
      FS.writeFile(file, bytes);
      Module.rsStorageFlush();
    }, kSaveFolder, kSaveFile, seed);
    await flushed(page);
    await openGame(page, url + '?fullscreen=0');
    const seeded = await readSave(page);
    check(seeded && seeded.cash === 5000, 'the seeded save loads (cash ' + (seeded && seeded.cash) + ')');

    // Buy a unit with a tap on BUY UNIT.
    const buy = await until('BUY UNIT on the screen', () => point(page, 'Canvas/BuyButton'), 20000);
    await tap(buy);
    const bought = await until('the purchase saved', async () => {
      const s = await readSave(page);
      return s && s.cash < 5000 ? s : null;
    }, 20000);
    const ones = bought.grid.map((v, i) => (v === 1 ? i : -1)).filter((i) => i >= 0);
    check(ones.length === 2, 'a unit bought: cash ' + bought.cash + ', grid ' + bought.grid.join(' '));

    // Merge the two level-1 units: drag one onto the other.
    const feltBefore = (await vibrations(page)).length;
    if (ones.length === 2) {
      const from = await point(page, 'Grid/' + ones[0]);
      const to = await point(page, 'Grid/' + ones[1]);
      check(from && to, 'the two cells are on the screen');
      if (from && to) await drag(from, to, 700);
    }
    const merged = await until('the merge saved', async () => {
      const s = await readSave(page);
      return s && s.grid.includes(2) ? s : null;
    }, 20000).catch((e) => { check(false, e.message); return null; });
    if (merged) {
      check(merged.grid.filter((v) => v > 0).length === 1, 'two units merged: grid ' + merged.grid.join(' '));
    }

    // The merge was felt through navigator.vibrate; with vibration switched off in the settings
    // panel (the grid's gear), the next purchases and merge are not.
    const felt = await vibrations(page);
    check(felt.length === feltBefore + 1 && felt[felt.length - 1] === 30,
          'a merge vibrates while vibration is on: ' + JSON.stringify(felt));
    await tap(await until('the gear on the grid', () => point(page, 'Canvas/Gear'), 20000));
    await tap(await until('VIBRATION in the settings', () => point(page, 'Canvas/Settings/Window/Panel/Vibration'), 20000));
    await tap(await until('CLOSE in the settings', () => point(page, 'Canvas/Settings/Window/Panel/Close'), 20000));
    for (let i = 0; i < 2; i++) {
      const cash = (await readSave(page)).cash;
      await tap(await until('BUY UNIT on the screen', () => point(page, 'Canvas/BuyButton'), 20000));
      await until('the purchase saved', async () => ((await readSave(page)) || {}).cash < cash, 20000);
    }
    const pair = (await readSave(page)).grid.map((v, i) => (v === 1 ? i : -1)).filter((i) => i >= 0);
    if (check(pair.length === 2, 'two more units bought: cells ' + pair.join(' '))) {
      await drag(await point(page, 'Grid/' + pair[0]), await point(page, 'Grid/' + pair[1]), 700);
      const again = await until('the second merge saved', async () => {
        const s = await readSave(page);
        return s && s.grid.filter((v) => v === 2).length === 2 ? s : null;
      }, 20000).catch((e) => { check(false, e.message); return null; });
      check(again && (await vibrations(page)).length === felt.length,
            'with vibration off, a merge does not vibrate: ' + JSON.stringify(await vibrations(page)));
    }

    // A reload keeps the cash and the grid.
    await flushed(page);
    const before = await readSave(page);
    await openGame(page, url + '?fullscreen=0');
    await sleep(1000);
    const after = await readSave(page);
    check(after && before && after.cash === before.cash && after.grid.join() === before.grid.join(),
          'a reload keeps cash ' + (after && after.cash) + ' and grid ' + (after && after.grid.join(' ')));
    const shownBuy = await point(page, 'Canvas/BuyButton');
    check(!!shownBuy, 'the grid shows again after the reload');

    // A second tab of the game waits for the first, says so and writes nothing; "PLAY HERE" takes
    // the game over with the progress made in the first, which stops writing.
    const second = await browser.newPage();
    second.on('console', (m) => { if (m.type() === 'error') errors.push('second tab: ' + m.text()); });
    second.on('pageerror', (e) => errors.push('second tab: ' + String(e)));
    await second.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    const secondTouches = await touchesOf(second);
    await second.goto(url + '?fullscreen=0', { waitUntil: 'load', timeout: 60000 });
    const waiting = await until('the second tab\'s message', () => playHereButton(second), 20000)
        .catch((e) => { check(false, e.message); return null; });
    const said = await second.evaluate(() => [window.rsPage.elsewhere, window.rsPage.firstFrameMs]);
    check(waiting && /open in another tab/.test(said[0]) && said[1] === null,
          'a second tab says the game is open in another tab, and waits: "' + said[0] + '"');
    let handedOver = null;
    if (waiting) {
      await secondTouches.tap(waiting);
      const stopped = await until('the first tab to hand over', () => page.evaluate(() => window.rsPage.elsewhere),
                                  20000).catch(() => null);
      check(/playing in another tab/.test(stopped || ''), 'the first tab stops: "' + stopped + '"');
      await until('the second tab\'s first frame', () => second.evaluate(() => window.rsPage.firstFrameMs), 120000);
      await sleep(1000);
      handedOver = await readSave(second);
      check(handedOver && handedOver.cash === after.cash && handedOver.grid.join() === after.grid.join(),
            'the second tab plays on with the first tab\'s progress (cash ' + (handedOver && handedOver.cash) + ')');
      // The second tab buys; the first, stopped, writes a save of its own that must go nowhere.
      await secondTouches.tap(await until('BUY UNIT in the second tab', () => point(second, 'Canvas/BuyButton'), 20000));
      handedOver = await until('the second tab\'s purchase saved', async () => {
        const s = await readSave(second);
        return s && s.cash < after.cash ? s : null;
      }, 20000);
      await flushed(second);
      await page.evaluate((file, base64) => {
        FS.writeFile(file, Uint8Array.from(atob(base64), (c) => c.charCodeAt(0)));
        Module.rsStorageFlush();
      }, kSaveFile, seed);
      await sleep(1000);
      // Back to the first tab: it asks, the second hands over, and the first has the purchase.
      await page.bringToFront();
      await tap(await until('PLAY HERE in the stopped tab', () => playHereButton(page), 10000));
      await tap(await until('PLAY HERE after the reload', () => playHereButton(page), 20000));
      await until('the second tab to hand back', () => second.evaluate(() => window.rsPage.elsewhere), 20000);
      await until('the first tab\'s frame', () => page.evaluate(() => window.rsPage && window.rsPage.firstFrameMs), 120000);
      await sleep(1000);
      const back = await readSave(page);
      check(back && back.cash === handedOver.cash && back.grid.join() === handedOver.grid.join(),
            'taken back, the first tab has the second tab\'s purchase and not its own stale save (cash ' +
            (back && back.cash) + ', the second tab saved ' + handedOver.cash + ')');
    }
    await second.close();
    await page.bringToFront();

    // PLAY, then steer the squad forward with a held touch.
    await tap(await until('PLAY on the screen', () => point(page, 'Canvas/PlayButton'), 20000));
    const start = await until('the battle', () => page.evaluate(() => Module.rsWorldPosition('PlayerTeam')), 60000);
    await sleep(1500);
    const from = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    await touch('touchStart', 195, 600);
    for (let i = 1; i <= 8; i++) {
      await sleep(50);
      await touch('touchMove', 195, 600 - i * 12);
    }
    await sleep(4000);
    const moved = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    check(moved && Math.hypot(moved[0] - from[0], moved[2] - from[2]) > 2,
          'the squad runs where it is steered: from ' + from.map((v) => v.toFixed(1)).join(',') + ' to ' +
          moved.map((v) => v.toFixed(1)).join(','));
    void start;

    // The battle at both phone shapes: drawn, with its interface inside the screen.
    for (const [w, h] of [[390, 844], [844, 390]]) {
      await page.setViewport({ width: w, height: h, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
      await sleep(1500);
      const file = path.join(shots, 'battle_' + w + 'x' + h + '.png');
      const shot = await page.screenshot({ path: file });
      const stats = await page.evaluate(async (b64) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + b64;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = img.width; c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        const d = g.getImageData(0, 0, c.width, c.height).data;
        const colours = new Set();
        for (let i = 0; i < d.length; i += 4 * 97) colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
        return { width: img.width, height: img.height, colours: colours.size };
      }, Buffer.from(shot).toString('base64'));
      check(stats.width === w && stats.height === h && stats.colours > 40,
            'a drawn battle at ' + w + 'x' + h + ' (' + stats.colours + ' colours) in ' + file);
      const size = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      check(size[0] === w && size[1] === h, 'the canvas follows the page at ' + w + 'x' + h + ' (' + size.join('x') + ')');
      for (const control of ['Canvas/PauseButton', 'Canvas/CoinBase', 'Canvas/LevelLabel']) {
        const p = await point(page, control);
        check(p && p.x > 0 && p.y > 0 && p.x < w && p.y < h,
              control + ' inside the ' + w + 'x' + h + ' screen' + (p ? ' at ' + Math.round(p.x) + ',' + Math.round(p.y) : ''));
      }
    }
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });

    // A touch the system cancels (a call, a system gesture) ends the steering: the squad stops.
    await touch('touchEnd');
    nextTouch();
    await sleep(300);
    await touch('touchStart', 195, 600);
    for (let i = 1; i <= 8; i++) {
      await sleep(50);
      await touch('touchMove', 195 + i * 10, 600);
    }
    await sleep(500);
    const steering = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    await sleep(500);
    const steered = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    await touch('touchCancel');
    nextTouch();
    await sleep(600);
    const cancelled = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    await sleep(1500);
    const still = await page.evaluate(() => Module.rsWorldPosition('PlayerTeam'));
    const ran = Math.hypot(steered[0] - steering[0], steered[2] - steering[2]);
    const drift = Math.hypot(still[0] - cancelled[0], still[2] - cancelled[2]);
    check(ran > 0.5 && drift < 0.2, 'a cancelled touch stops the squad (' + ran.toFixed(2) + ' m in 0.5 s steered, ' +
          drift.toFixed(2) + ' m in 1.5 s after the cancel)');

    // The page hidden (another app, the phone locked): the sound stops and the battle's pause panel
    // opens. Shown again, the sound plays and the battle waits for RESUME.
    // (Another tab brought to the front hides the page, as the browser does on a phone.)
    let other = null;
    const showPage = async (hidden) => {
      if (hidden) {
        other = await browser.newPage();
        await other.bringToFront();
      } else {
        await page.bringToFront();
        await other.close();
      }
    };
    const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
    check(await audioState() === 'running', 'the sound plays in the battle (' + await audioState() + ')');
    await showPage(true);
    await sleep(500);
    check(await page.evaluate(() => document.visibilityState) === 'hidden', 'the page is hidden behind another tab');
    check(await audioState() === 'suspended' && !!(await point(page, 'Canvas/PausePanel/Panel/Resume')),
          'hidden, the sound stops (' + await audioState() + ') and the pause panel opens');
    await showPage(false);
    await sleep(1500);
    const resume = await point(page, 'Canvas/PausePanel/Panel/Resume');
    check(await audioState() === 'running' && !!resume,
          'shown again, the sound plays (' + await audioState() + ') and the battle stays paused');
    if (resume) await tap(resume);
    check(!(await point(page, 'Canvas/PausePanel/Panel/Resume')), 'RESUME goes back to the battle');

    // Offline: the server stopped, a reload still plays from the service worker's copy.
    await until('the service worker in control', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30000)
        .catch(() => page.reload());
    await flushed(page);
    const lastSaved = await readSave(page);
    server.kill();
    stopped = true;
    await sleep(500);
    try {
      await openGame(page, url + '?fullscreen=0');
      check(true, 'with the server stopped, a reload still plays (offline copy)');
    } catch (e) {
      check(false, 'with the server stopped, a reload still plays: ' + e.message);
    }
    const offline = await readSave(page);
    check(offline && lastSaved && offline.cash === lastSaved.cash && offline.grid.join() === lastSaved.grid.join(),
          'offline, the saved grid is there');
    await page.close();

    // The autopilot wins Level_01 in the browser, in a profile of its own (a new game).
    const restarted = await startServer();
    const context = await browser.createBrowserContext();
    const auto = await context.newPage();
    const summary = [];
    auto.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
      if (/autopilot/.test(m.text())) summary.push(m.text());
    });
    auto.on('pageerror', (e) => errors.push(String(e)));
    await auto.evaluateOnNewDocument(countVibrations);
    await auto.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await auto.goto(restarted.url + '?autoplay=1&fullscreen=0&sw=0&args=--levels%201', { waitUntil: 'load' });
    const status = await until('the autopilot\'s run to end', () => auto.evaluate(() => window.rsPage &&
        (window.rsPage.exitStatus !== null ? String(window.rsPage.exitStatus) : window.rsPage.failed)), 600000, 1000);
    console.log(summary.join('\n'));
    check(status === '0', 'the autopilot wins Level_01 in the browser (exit ' + status + ')');
    const won = await vibrations(auto);
    check(won.includes(120), 'the win vibrates (vibration on in a new game): ' + JSON.stringify(won));
    await context.close();
    restarted.server.kill();

    check(errors.length === 0, 'the console shows no error' + (errors.length ? ':\n  ' + errors.join('\n  ') : ''));
  } finally {
    await browser.close().catch(() => {});
    if (!stopped) server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().then(() => {
  console.log(`${checks - failures} passed, ${failures} failed`);
  process.exit(failures ? 1 : 0);
}, (e) => {
  console.error('FAILED: ' + (e && e.stack || e));
  process.exit(1);
});
