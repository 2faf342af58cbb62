// Drives the browser's build in Debian's headless Chromium: a fresh profile per browser, the
// program's windows read from the page (quillsumWindows), clicks and keys as a user gives them.
import { mkdtemp, readdir, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";

const chromium = process.env.QUILLSUM_CHROMIUM ?? "/usr/bin/chromium";
const patienceMs = 60000;

// A folder of the test's own, removed by the caller.
export function temporaryFolder(what) {
  return mkdtemp(join(tmpdir(), `quillsum-web-${what}-`));
}

// Chromium on its own profile folder; nothing of the machine's own profile is read or written.
export async function launch({ profile, language = "en-US", downloads }) {
  const args = [
    `--lang=${language}`,
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-default-apps",
    "--disable-sync",
    "--no-first-run",
    "--no-default-browser-check",
    "--enable-unsafe-swiftshader",
    "--use-angle=swiftshader",
    "--window-size=1280,900",
  ];
  // Chromium's sandbox refuses to run as root; as anyone else it stays on.
  if (process.getuid?.() === 0) {
    args.push("--no-sandbox");
  }
  const browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: { width: 1280, height: 900 },
    env: { ...process.env, LANGUAGE: language.replace("-", "_") },
  });
  // Headless Chromium leaves Intl at en-US whatever --lang says: each page of the browser gets
  // the language through DevTools too (openProgram).
  browser.quillsumLanguage = language;
  if (downloads) {
    const session = await browser.target().createCDPSession();
    await session.send("Browser.setDownloadBehavior", {
      behavior: "allow",
      downloadPath: downloads,
      eventsEnabled: true,
    });
  }
  return browser;
}

// Polls until check(value) holds for what read() gives; fails with the last value seen.
export async function waitFor(read, check, what) {
  const end = Date.now() + patienceMs;
  let last;
  for (;;) {
    last = await read();
    if (check(last)) {
      return last;
    }
    if (Date.now() > end) {
      throw new Error(`waited in vain for ${what}; last seen: ${JSON.stringify(last)?.slice(0, 2000)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The program's shown windows, as the page reads them; empty until the program runs.
export function windows(page) {
  return page.evaluate(() => {
    const module = typeof qtLoader === "object" ? qtLoader.module() : undefined;
    return module && module.quillsumWindows ? JSON.parse(module.quillsumWindows()) : [];
  });
}

export function findWindow(all, name) {
  return all.find((w) => w.name === name);
}

// A control by its object name, or the first for which the function given holds.
export function control(window, which) {
  const matches = typeof which === "function" ? which : (c) => c.name === which;
  return window?.controls.find(matches);
}

// Waits for the window and returns it.
export function waitForWindow(page, name, check = () => true) {
  return waitFor(
    async () => findWindow(await windows(page), name),
    (w) => w !== undefined && check(w),
    `the window ${name}`,
  );
}

async function canvasCorner(page) {
  return page.evaluate(() => {
    const box = document.querySelector("canvas").getBoundingClientRect();
    return { x: box.left, y: box.top };
  });
}

// A click in the middle of a place the program gave (its pixels on the program's screen).
export async function clickPlace(page, place) {
  const corner = await canvasCorner(page);
  await page.mouse.click(corner.x + place.x + place.width / 2, corner.y + place.y + place.height / 2);
}

export async function clickControl(page, windowName, controlName) {
  const window = await waitForWindow(page, windowName, (w) => control(w, controlName)?.enabled);
  await clickPlace(page, control(window, controlName).place);
}

// Opens a menu of the main window's menu bar and picks an item by its text.
export async function chooseMenu(page, menuText, itemText) {
  const main = await waitForWindow(page, "fQuillsum");
  const bar = control(main, "mMenu");
  const menu = bar.items.find((i) => i.text.replace("&", "") === menuText);
  await clickPlace(page, menu.place);
  const popup = await waitFor(
    () => windows(page),
    (all) => all.some((w) => w.class === "QMenu" && w.controls !== undefined && menuItem(w, itemText)),
    `the menu ${menuText}`,
  );
  const shown = popup.find((w) => w.class === "QMenu" && menuItem(w, itemText));
  await clickPlace(page, menuItem(shown, itemText).place);
}

function menuItem(menuWindow, itemText) {
  // A menu is a window whose own items the page lists with the window itself.
  return menuWindow.items?.find((i) => i.text.replace("&", "") === itemText && i.enabled);
}

// Types into a control after clicking it, as a pupil does box by box.
export async function typeInto(page, windowName, controlName, text) {
  await clickControl(page, windowName, controlName);
  await waitForWindow(page, windowName, (w) => control(w, controlName)?.focus);
  await page.keyboard.type(text);
}

// Waits until every change the program asked to keep has reached the browser's storage.
export function waitForRecordsKept(page) {
  return waitFor(
    () => page.evaluate(() => ({ ...qtLoader.module().quillsumRecordsState })),
    (s) => s.loaded && s.written >= s.asked && s.failed === "",
    "the records to be kept in IndexedDB",
  );
}

// The finished download of that name (a text, or a pattern) in the folder.
export async function waitForDownload(folder, name) {
  const matches = (n) => (typeof name === "string" ? n === name : name.test(n));
  const list = await waitFor(
    () => readdir(folder),
    (names) => names.some(matches) && !names.some((n) => n.endsWith(".crdownload")),
    `the download ${name} in ${folder}`,
  );
  return join(folder, list.find(matches));
}

export async function openProgram(browser, address) {
  const page = (await browser.pages())[0] ?? (await browser.newPage());
  const session = await page.createCDPSession();
  await session.send("Emulation.setLocaleOverride", { locale: browser.quillsumLanguage });
  await page.goto(address, { waitUntil: "load" });
  await waitForWindow(page, "fQuillsum", (w) => control(w, "btQuestion")?.enabled);
  return page;
}

export function removeFolder(folder) {
  return rm(folder, { recursive: true, force: true });
}
