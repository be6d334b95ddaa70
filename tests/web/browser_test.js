// The browser build played in Debian's headless chromium through its DevTools protocol
// (puppeteer-core, never a downloaded browser), from the local server on 127.0.0.1:
//   node browser_test.js SITE_DIR SAVE_TOOL
// Touch events (Input.dispatchTouchEvent) buy a unit, merge two, press PLAY and steer; a reload keeps
// the cash and the grid (read back through the desktop build's save codec); screenshots at 390x844
// and 844x390 show a drawn battle with its interface inside the screen; with the server stopped a
// reload still plays (the service worker's copy); ?autoplay=1 lets the autopilot win Level_01; the
// console shows no error. Exits 77 (skipped) with the reason where chromium or puppeteer-core is missing.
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
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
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

    // First visit: a new game starts and draws; the loading screen goes.
    await openGame(page, url + '?fullscreen=0');
    const firstFrameMs = await page.evaluate(() => window.rsPage.firstFrameMs);
    console.log('first drawn frame ' + Math.round(firstFrameMs) + ' ms after the page started loading');
    check(await page.evaluate(() => !!navigator.serviceWorker), 'the page has service workers');

    // A player with cash: written as the desktop build writes it, then the page is reloaded.
    const seed = execFileSync(saveTool, ['encode', '2000', '1', '0', '0', '0', '0', '1', '0', '0', '0', '0'])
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
    check(seeded && seeded.cash === 2000, 'the seeded save loads (cash ' + (seeded && seeded.cash) + ')');

    // Buy a unit with a tap on BUY UNIT.
    const buy = await until('BUY UNIT on the screen', () => point(page, 'Canvas/BuyButton'), 20000);
    await tap(buy);
    const bought = await until('the purchase saved', async () => {
      const s = await readSave(page);
      return s && s.cash < 2000 ? s : null;
    }, 20000);
    const ones = bought.grid.map((v, i) => (v === 1 ? i : -1)).filter((i) => i >= 0);
    check(ones.length === 2, 'a unit bought: cash ' + bought.cash + ', grid ' + bought.grid.join(' '));

    // Merge the two level-1 units: drag one onto the other.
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
    await touch('touchEnd', 195, 504);
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });

    // Offline: the server stopped, a reload still plays from the service worker's copy.
    await until('the service worker in control', () => page.evaluate(() => !!navigator.serviceWorker.controller), 30000)
        .catch(() => page.reload());
    await flushed(page);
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
    check(offline && after && offline.cash >= 0 && offline.grid.join() === after.grid.join(),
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
    await auto.setViewport({ width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await auto.goto(restarted.url + '?autoplay=1&fullscreen=0&sw=0&args=--levels%201', { waitUntil: 'load' });
    const status = await until('the autopilot\'s run to end', () => auto.evaluate(() => window.rsPage &&
        (window.rsPage.exitStatus !== null ? String(window.rsPage.exitStatus) : window.rsPage.failed)), 600000, 1000);
    console.log(summary.join('\n'));
    check(status === '0', 'the autopilot wins Level_01 in the browser (exit ' + status + ')');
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
