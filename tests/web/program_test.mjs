// The browser's build as a pupil and a teacher meet it, in headless Chromium: a recorded test
// with a right and a wrong answer, the review, the records across a reload and a browser
// restart, the CSV and workbook exports as downloads, and the decimal comma of a German browser.
// Run by ctest (tests/web/CMakeLists.txt) with QUILLSUM_WEB_APP naming the built program's folder
// and QUILLSUM_XLSX_AGAINST_CSV the script that reads a workbook back against its CSV.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFile } from "node:fs/promises";
import { after, before, describe, test } from "node:test";
import { serve } from "../../web/serve.mjs";
import {
  chooseMenu,
  clickControl,
  clickPlace,
  control,
  findWindow,
  launch,
  openProgram,
  removeFolder,
  temporaryFolder,
  typeInto,
  waitFor,
  waitForDownload,
  waitForRecordsKept,
  waitForWindow,
  windows,
} from "./browser.mjs";

const programFolder = process.env.QUILLSUM_WEB_APP;
assert.ok(programFolder, "QUILLSUM_WEB_APP names the built program's folder");

// A factor's text ("12", "3,25") as a whole number of thousandths.
function thousandths(text, separator) {
  const [whole, fraction = ""] = text.split(separator);
  return BigInt(whole + fraction.padEnd(3, "0"));
}

// The product's text as the program writes it: no trailing zeros, the separator given.
function productText(question, separator) {
  const factors = question.match(/(\d+(?:[.,]\d+)?)\s*x\s*(\d+(?:[.,]\d+)?)/);
  assert.ok(factors, `a question line with two factors: ${question}`);
  const product = thousandths(factors[1], separator) * thousandths(factors[2], separator);
  const digits = product.toString().padStart(7, "0");
  const whole = digits.slice(0, -6).replace(/^0+(?=\d)/, "");
  const fraction = digits.slice(-6).replace(/0+$/, "");
  return fraction ? `${whole}${separator}${fraction}` : whole;
}

// Asks a question and gives the answer box by box in the result row, right-aligned, as the
// pupil writes it; returns the question line and the product's text.
async function answerQuestion(page, separator, wrong) {
  await clickControl(page, "fQuillsum", "btQuestion");
  const main = await waitForWindow(
    page,
    "fQuillsum",
    (w) => control(w, "btQuestion").text === "Answer" && control(w, "edQuestion").text !== "",
  );
  const question = control(main, "edQuestion").text;
  const product = productText(question, separator);
  // A wrong answer: the last digit one off.
  const last = Number(product.at(-1));
  const given = wrong ? product.slice(0, -1) + String((last + 1) % 10) : product;
  const first = 9 - given.length;
  for (let i = 0; i < given.length; ++i) {
    await typeInto(page, "fQuillsum", `edR${first + i}`, given[i]);
  }
  await waitForWindow(page, "fQuillsum", (w) => {
    const row = Array.from({ length: 8 }, (_, c) => control(w, `edR${c + 1}`).text).join("");
    return row === given;
  });
  await clickControl(page, "fQuillsum", "btQuestion");
  return { question, product, given };
}

function counters(main) {
  return ["edQuestions", "edCorrect", "edFalse", "edSuccess"].map((n) => control(main, n).text);
}

let server;
let address;
before(async () => {
  server = await serve(programFolder);
  address = `http://127.0.0.1:${server.address().port}/`;
});
after(() => server?.close());

describe("a pupil's records in the browser", () => {
  let profile;
  let downloads;
  let asked;
  let answers;
  before(async () => {
    profile = await temporaryFolder("profile");
    downloads = await temporaryFolder("downloads");
  });
  after(async () => {
    await removeFolder(profile);
    await removeFolder(downloads);
  });

  test("a named pupil's test: a right and a wrong answer, the counters and the review", async () => {
    const browser = await launch({ profile });
    try {
      const page = await openProgram(browser, address);
      await chooseMenu(page, "Test", "New for a pupil ...");
      await waitForWindow(page, "fPupilName", (w) => w.modal);
      await typeInto(page, "fPupilName", "cbPupil", "Anna");
      await clickControl(page, "fPupilName", (c) => c.class === "QPushButton" && c.text.replace("&", "") === "OK");
      // The pupil's name in the title: the dialog has closed and the recording begun.
      await waitForWindow(page, "fQuillsum", (w) => w.title.endsWith(" - Anna"));

      const right = await answerQuestion(page, ".", false);
      let main = await waitForWindow(
        page,
        "fQuillsum",
        (w) => control(w, "edQuestions").text === "1" && control(w, "btQuestion").text === "Question",
      );
      assert.deepEqual(counters(main), ["1", "1", "0", "100%"]);
      assert.equal(control(main, "imSuccess").accessibleName, "Correct");

      const wrong = await answerQuestion(page, ".", true);
      main = await waitForWindow(page, "fQuillsum", (w) => control(w, "edQuestions").text === "2");
      assert.deepEqual(counters(main), ["2", "1", "1", "50%"]);
      assert.equal(control(main, "imSuccess").accessibleName, "False");

      // The review of the wrong answer: its question and the verdict on it.
      if (findWindow(await windows(page), "fReview") === undefined) {
        await chooseMenu(page, "Test", "Review answer");
      }
      const review = await waitForWindow(page, "fReview", (w) => control(w, "laVerdict")?.text);
      assert.match(control(review, "laQuestion").text, new RegExp(wrong.question.split(" =")[0].replace(/[.*+?^${}()|[\]\\]/g, "\\$&")));
      assert.match(control(review, "laVerdict").text, new RegExp(`^Your answer ${wrong.given} is `));
      assert.doesNotMatch(control(review, "laVerdict").text, / is right/);
      answers = [right, wrong];
      asked = await waitForRecordsKept(page);
      assert.ok(asked.asked >= 3, `a sync after the test's start and each answer: ${JSON.stringify(asked)}`);
    } finally {
      await browser.close();
    }
  });

  async function shownPupils(page) {
    await chooseMenu(page, "Test", "Results ...");
    const results = await waitForWindow(page, "fResults", (w) => control(w, "lbPupils")?.rows.length > 0);
    return results;
  }

  test("the records are there after a reload and after the browser is started again", async () => {
    let browser = await launch({ profile });
    try {
      const page = await openProgram(browser, address);
      await page.reload({ waitUntil: "load" });
      await waitForWindow(page, "fQuillsum", (w) => control(w, "btQuestion")?.enabled);
      const results = await shownPupils(page);
      assert.deepEqual(control(results, "lbPupils").rows, [["Anna"]]);
      assert.match(control(results, "laBrowserRecords").text, /cannot be reached from a web page/);
    } finally {
      await browser.close();
    }
    browser = await launch({ profile, downloads });
    try {
      const page = await openProgram(browser, address);
      const results = await shownPupils(page);
      assert.deepEqual(control(results, "lbPupils").rows, [["Anna"]]);

      // The teacher's exports arrive as downloads: the CSV holds both answers, and the workbook
      // the same table, as a spreadsheet reads it.
      const exportAs = async (format, name) => {
        await clickControl(page, "fResults", "btExport");
        await waitForWindow(page, "mbExportFormat", (w) => w.modal);
        await clickControl(page, "mbExportFormat", (c) => c.class === "QPushButton" && c.text === format);
        return waitForDownload(downloads, name);
      };
      const csvFile = await exportAs("CSV", "answers - Anna.csv");
      const workbook = await exportAs("Excel workbook", "answers - Anna.xlsx");
      const compared = spawnSync(process.env.QUILLSUM_PYTHON ?? "python3",
        [process.env.QUILLSUM_XLSX_AGAINST_CSV, "--strict", workbook, csvFile], { encoding: "utf8" });
      assert.equal(compared.status, 0, compared.stdout + compared.stderr);
      const csv = await readFile(csvFile, "utf8");
      const lines = csv.trim().split(/\r?\n/);
      assert.equal(lines.length, 3, csv);
      // Each answer on its line, in order: the pupil, the product and what was given.
      answers.forEach((answer, i) => {
        const line = lines[i + 1];
        assert.ok(line.includes("Anna"), line);
        assert.ok(line.includes(answer.product) && line.includes(answer.given), `${line} ${JSON.stringify(answer)}`);
      });
    } finally {
      await browser.close();
    }
  });
});

test("a German browser's decimal comma in the questions, the answers and a printed sheet", async () => {
  const profile = await temporaryFolder("profile-de");
  const downloads = await temporaryFolder("downloads-de");
  const browser = await launch({ profile, language: "de-DE", downloads });
  try {
    const page = await openProgram(browser, address);
    assert.equal(await page.evaluate(() => new Intl.NumberFormat().format(1.5)), "1,5");
    await chooseMenu(page, "Options", "Decimal numbers");
    let answered;
    // Decimals are drawn at random: ask until a question has one.
    for (let i = 0; i < 5; ++i) {
      answered = await answerQuestion(page, ",", false);
      const main = await waitForWindow(page, "fQuillsum", (w) => control(w, "btQuestion").text === "Question");
      assert.equal(control(main, "imSuccess").accessibleName, "Correct", JSON.stringify(answered));
      if (answered.question.includes(",")) {
        break;
      }
    }
    assert.match(answered.question, /\d,\d/);
    assert.doesNotMatch(answered.question, /\d\.\d/);

    // "Print" hands the sheet to the browser as a PDF: its questions have the comma too.
    await chooseMenu(page, "Test", "Print worksheet ...");
    await clickControl(page, "dPrintSheet", "btPrint");
    const pdf = await waitForDownload(downloads, /\.pdf$/);
    const text = spawnSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
    assert.equal(text.status, 0, text.stderr);
    assert.match(text.stdout, /\d,\d+ x \d/);
    assert.doesNotMatch(text.stdout, /\d\.\d+ x \d/);
  } finally {
    await browser.close();
    await removeFolder(profile);
    await removeFolder(downloads);
  }
});

test("a number of questions that is no number: the program's error, and the test goes on", async () => {
  const profile = await temporaryFolder("profile-error");
  const browser = await launch({ profile });
  try {
    const page = await openProgram(browser, address);
    await chooseMenu(page, "Options", "Number of questions ...");
    const modal = (w) => w.modal && w.class === "QInputDialog";
    const input = await waitFor(() => windows(page), (all) => all.some(modal), "the input box");
    const box = input.find(modal);
    const field = control(box, (c) => c.class === "QLineEdit");
    const corner = await page.evaluate(() => {
      const r = document.querySelector("canvas").getBoundingClientRect();
      return { x: r.left, y: r.top };
    });
    await page.mouse.click(corner.x + field.place.x + 5, corner.y + field.place.y + field.place.height / 2);
    await waitFor(() => windows(page), (all) => control(all.find(modal), (c) => c.class === "QLineEdit")?.focus, "the field's focus");
    for (let i = 0; i < 4; ++i) {
      await page.keyboard.press("Delete");
    }
    await page.keyboard.type("abc");
    await waitFor(() => windows(page), (all) => control(all.find(modal), (c) => c.class === "QLineEdit")?.text === "abc", "abc in the field");
    const ok = (c) => c.class === "QPushButton" && c.text.replace("&", "") === "OK";
    await clickPlace(page, control((await windows(page)).find(modal), ok).place);
    // The engine's conversion error, caught and shown as the program's error dialog.
    const error = (w) => w.modal && w.class === "QMessageBox";
    const shown = await waitFor(() => windows(page), (all) => all.some(error), "the error dialog");
    const message = shown.find(error).controls.map((c) => c.text ?? "").join("\n");
    assert.match(message, /"abc" is an invalid integer\./);
    await clickPlace(page, control(shown.find(error), ok).place);
    // The page is alive and the test goes on.
    await waitFor(() => windows(page), (all) => !all.some(error), "the error dialog to close");
    await clickControl(page, "fQuillsum", "btQuestion");
    await waitForWindow(page, "fQuillsum", (w) => control(w, "btQuestion").text === "Answer");
  } finally {
    await browser.close();
    await removeFolder(profile);
  }
});

test("the help window and a practice chosen in its dialog", async () => {
  const profile = await temporaryFolder("profile-help");
  const browser = await launch({ profile });
  try {
    const page = await openProgram(browser, address);
    await chooseMenu(page, "Help", "Help");
    const help = await waitForWindow(page, "fHelp", (w) => control(w, "Memo1")?.text);
    assert.match(control(help, "Memo1").text, /column multiplication/i);
    await clickControl(page, "fHelp", "btClose");
    await waitFor(async () => findWindow(await windows(page), "fHelp"), (w) => w === undefined, "the help window to close");

    await chooseMenu(page, "Test", "Practice ...");
    await waitForWindow(page, "dPractice", (w) => w.modal);
    await clickControl(page, "dPractice", (c) => c.class === "QPushButton" && c.text.replace("&", "") === "OK");
    // The practice's focus in the title, then a practice question asked and answered.
    await waitForWindow(page, "fQuillsum", (w) => w.title.includes(" - practice: "));
    await answerQuestion(page, ".", false);
    const main = await waitForWindow(
      page,
      "fQuillsum",
      (w) => control(w, "edQuestions").text === "1" && control(w, "btQuestion").text === "Question",
    );
    assert.equal(control(main, "imSuccess").accessibleName, "Correct");
  } finally {
    await browser.close();
    await removeFolder(profile);
  }
});
