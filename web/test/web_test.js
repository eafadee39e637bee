// The browser build played in Debian's headless Chromium, driven by playwright-core: the page loads from a
// local server, shows the main menu (as the desktop draws it), Play opens the selection, the pop-it card
// opens the pop-it, a pressed bubble is read back from the page's dump, and the preferences survive a
// reload; a page whose browser gives it no storage plays on in memory with one console line.
//
//   node --test web/test/                       with FB_WEB_BUILD (default build-web) and FB_NATIVE (the
//                                               desktop binary, default build/fidgetbox) set
//   FB_WEB_MEASURE=1 node --test web/test/      also prints the sizes, the first-frame and frame-time ratios
'use strict';
const { test, describe, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { chromium } = require('playwright-core');
const { serve } = require('../serve.js');

const repo = path.resolve(__dirname, '../..');
const webBuild = path.resolve(repo, process.env.FB_WEB_BUILD || 'build-web');
const native = path.resolve(repo, process.env.FB_NATIVE || 'build/fidgetbox');
const chromiumPath = process.env.FB_CHROMIUM || '/usr/bin/chromium';
const nativeEnv = { ...process.env, SDL_VIDEODRIVER: 'offscreen', ALSOFT_DRIVERS: 'null', SDL_AUDIODRIVER: 'dummy' };
const viewport = { width: 540, height: 960 }; // the desktop window's size, so both draw the same pixels

let server, base, browser;

// The first frame, or the page's own words on why there is none.
async function waitForFirstFrame(page, lines) {
  const stopped = () => lines.some((l) => /^page error|Aborted|could not start/.test(l));
  const deadline = Date.now() + 60000;
  while (!(await page.evaluate(() => !!(window.fidgetbox && window.fidgetbox.ready())))) {
    assert.ok(!stopped(), 'the game stopped:\n' + lines.join('\n'));
    assert.ok(Date.now() < deadline, 'no first frame within a minute:\n' + lines.join('\n'));
    await page.waitForTimeout(50);
  }
}

async function openGame(context) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  await page.goto(base);
  await waitForFirstFrame(page, lines);
  return { page, lines };
}

const dump = (page) => page.evaluate(() => window.fidgetbox.dump());
const sceneName = async (page) => (await dump(page)).scene.name;

async function waitForScene(page, name) {
  await page.waitForFunction((n) => window.fidgetbox.dump().scene.name === n, name, { timeout: 30000 });
  // The scene's first frames lay its objects out.
  await page.waitForTimeout(300);
}

// A finger's tap lasts a few frames, as a real one does.
const tap = (page, p) => page.mouse.click(p.x, p.y, { delay: 120 });

// Where the named object is once it stands still on the screen (the selection's list glides in).
async function pointOf(page, name) {
  const at = () => page.evaluate((n) => window.fidgetbox.point(n), name);
  let last = await at();
  for (let i = 0; i < 100; ++i) {
    await page.waitForTimeout(150);
    const p = await at();
    assert.ok(p, `no object named ${name} on the page`);
    const still = last && Math.abs(p.x - last.x) < 1 && Math.abs(p.y - last.y) < 1;
    if (still && p.x >= 0 && p.y >= 0 && p.x < viewport.width && p.y < viewport.height) return p;
    last = p;
  }
  assert.fail(`${name} never came to rest on the screen`);
}

// Mean colours of a grid of cells of two PNGs, compared in the page: the share of cells that agree.
async function layoutAgreement(page, pngA, pngB) {
  return page.evaluate(
    async ([a, b]) => {
      const cols = 18, rows = 32;
      const cells = async (data) => {
        const img = new Image();
        img.src = 'data:image/png;base64,' + data;
        await img.decode();
        const c = document.createElement('canvas');
        c.width = cols;
        c.height = rows;
        const g = c.getContext('2d');
        g.imageSmoothingQuality = 'high';
        g.drawImage(img, 0, 0, cols, rows);
        return { px: g.getImageData(0, 0, cols, rows).data, w: img.width, h: img.height };
      };
      const [x, y] = [await cells(a), await cells(b)];
      let agree = 0;
      for (let i = 0; i < cols * rows; ++i) {
        const d = Math.abs(x.px[4 * i] - y.px[4 * i]) + Math.abs(x.px[4 * i + 1] - y.px[4 * i + 1]) +
          Math.abs(x.px[4 * i + 2] - y.px[4 * i + 2]);
        if (d < 60) ++agree;
      }
      return { share: agree / (cols * rows), sizes: [x.w, x.h, y.w, y.h] };
    },
    [pngA.toString('base64'), pngB.toString('base64')]);
}

// Distinct colours in a PNG, counted in the page: a blank or one-colour canvas has one.
async function colourCount(page, png) {
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + data;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, png.toString('base64'));
}

before(async () => {
  assert.ok(fs.existsSync(path.join(webBuild, 'fidgetbox.html')), `no browser build in ${webBuild}`);
  await new Promise((resolve) => {
    server = serve(webBuild, 0, (s, port) => {
      base = `http://127.0.0.1:${port}/fidgetbox.html`;
      resolve();
    });
  });
  // SwiftShader is Chromium's software WebGL: a machine with no GPU still draws.
  browser = await chromium.launch({
    executablePath: chromiumPath,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

describe('the game in a browser', () => {
  let context, page, lines;

  before(async () => {
    context = await browser.newContext({ viewport });
    ({ page, lines } = await openGame(context));
  });
  after(async () => context && context.close());

  test('the main menu shows, laid out as the desktop draws it', async () => {
    assert.equal(await sceneName(page), 'MainMenu');
    const shot = await page.screenshot();
    assert.ok((await colourCount(page, shot)) > 20, 'the canvas is blank');
    const file = path.join(os.tmpdir(), `fidgetbox-menu-${process.pid}.png`);
    execFileSync(native, ['--headless', '--screenshot', file], { env: nativeEnv, stdio: 'ignore' });
    const agreement = await layoutAgreement(page, shot, fs.readFileSync(file));
    fs.rmSync(file, { force: true });
    assert.deepEqual(agreement.sizes, [540, 960, 540, 960]);
    // The butterflies flutter and the page has run a few frames more; the rest must sit where it does.
    assert.ok(agreement.share > 0.8, `only ${Math.round(agreement.share * 100)}% of the menu agrees with the desktop's`);
    assert.deepEqual(lines.filter((l) => /error|abort/i.test(l)), []);
  });

  test('Play, the pop-it card and a bubble answer a real pointer', async () => {
    let p = await pointOf(page, 'Play');
    await tap(page, p);
    await waitForScene(page, 'Selection');
    // Sound plays once the page was touched (headless Chromium may allow it before).
    assert.equal(await page.evaluate(() => window.fidgetbox.audioState()), 'running');

    p = await pointOf(page, 'PopIt');
    await tap(page, p);
    await waitForScene(page, 'PopIt');

    const before = (await dump(page)).sounds.events.length;
    p = await pointOf(page, 'Bubble1');
    await page.mouse.move(p.x, p.y);
    await page.mouse.down();
    await page.waitForTimeout(400);
    await page.mouse.up();
    const after = await dump(page);
    const played = after.sounds.events.slice(before).filter((e) => e.kind === 'play');
    assert.ok(played.length > 0, 'pressing the bubble played no sound');
    const bubble = after.objects.find((o) => o.name === 'Bubble1');
    assert.ok(bubble, 'no Bubble1 in the dump');
    assert.ok(played.some((e) => e.source.includes('Bubble1') || e.clip.startsWith('pop')),
      `no pop among ${JSON.stringify(played.map((e) => e.clip))}`);
  });

  test('a reload keeps every preference', async () => {
    const kept = (await dump(page)).prefs;
    assert.ok(Object.values(kept).includes('PopIt'), `the opened toy is not among the preferences ${JSON.stringify(kept)}`);
    // Every write is on its way to IndexedDB; wait until the last one arrived.
    await page.waitForFunction(() => window.fidgetbox.storeSyncs() > 0 && !window.Module.fbStoreSync.running);
    lines.length = 0;
    await page.reload();
    await waitForFirstFrame(page, lines);
    assert.deepEqual((await dump(page)).prefs, kept);
  });
});

test('with no storage the game plays on in memory and says so once; the banner opens its toy in the page', async () => {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(() => {
    Object.defineProperty(window, 'indexedDB', { value: undefined });
    // Links are recorded, not followed: the test reaches no address but its own.
    window.openedLinks = [];
    window.open = (...args) => {
      window.openedLinks.push(args);
      return null;
    };
  });
  try {
    const { page, lines } = await openGame(context);
    assert.equal(await sceneName(page), 'MainMenu');
    assert.equal(lines.filter((l) => /no storage/.test(l)).length, 1, lines.join('\n'));
    const p = await pointOf(page, 'Play');
    await tap(page, p);
    await waitForScene(page, 'Selection');
    assert.ok(Object.keys((await dump(page)).prefs).length > 0, 'the preferences were not kept in memory');
    // The banner promotes toys of the game itself: a tap opens the toy in the page, no tab.
    await tap(page, await pointOf(page, 'PromoBanner'));
    const promoted = ['BubbleWrap', 'FidgetSpinner', 'Slime'];
    await page.waitForFunction((names) => names.includes(window.fidgetbox.dump().scene.name), promoted, {
      timeout: 30000,
    });
    assert.deepEqual(await page.evaluate(() => window.openedLinks), []);
  } finally {
    await context.close();
  }
});

if (process.env.FB_WEB_MEASURE) {
  test('figures: download size, first frame and PopIt frame time against the desktop', async () => {
    let gz = 0;
    for (const f of ['fidgetbox.wasm', 'fidgetbox.js', 'fidgetbox.data', 'fidgetbox.html'])
      gz += zlib.gzipSync(fs.readFileSync(path.join(webBuild, f)), { level: 9 }).length;
    // The desktop: the process started until its first frame was shown and it closed, median of three.
    const nativeStarts = [];
    for (let i = 0; i < 3; ++i) {
      const t0 = process.hrtime.bigint();
      const r = spawnSync(native, ['--frames', '1'], { env: nativeEnv, stdio: 'ignore' });
      assert.equal(r.status, 0);
      nativeStarts.push(Number(process.hrtime.bigint() - t0) / 1e6);
    }
    nativeStarts.sort((a, b) => a - b);
    const benchOut = execFileSync(native, ['--bench', 'PopIt', '--frames', '300'], { env: nativeEnv }).toString();
    const nativeMedian = Number(benchOut.split('\n').find((l) => l.startsWith('scene/PopIt')).trim().split(/\s+/)[1]);

    const context = await browser.newContext({ viewport });
    const { page } = await openGame(context);
    const firstFrame = await page.evaluate(() => window.fidgetbox.firstFrameMs());
    // A second visit finds the font's atlas in the browser's store, as the desktop finds it on disk.
    await page.waitForFunction(() => window.fidgetbox.storeSyncs() > 0 && !window.Module.fbStoreSync.running);
    await page.reload();
    await waitForFirstFrame(page, []);
    const againFrame = await page.evaluate(() => window.fidgetbox.firstFrameMs());
    const web = await page.evaluate(() => window.fidgetbox.bench('PopIt', 300));
    await context.close();
    const report = {
      gzipMB: +(gz / 1e6).toFixed(2),
      webFirstFrameMs: Math.round(firstFrame),
      nativeStartMs: Math.round(nativeStarts[1]),
      firstFrameRatio: +(firstFrame / nativeStarts[1]).toFixed(2),
      webReloadFirstFrameMs: Math.round(againFrame),
      reloadFirstFrameRatio: +(againFrame / nativeStarts[1]).toFixed(2),
      webPopItMedianMs: +web.median.toFixed(2),
      webPopItP90Ms: +web.p90.toFixed(2),
      nativePopItMedianMs: nativeMedian,
      frameTimeRatio: +(web.median / nativeMedian).toFixed(2),
    };
    console.log('web figures: ' + JSON.stringify(report));
  });
}
