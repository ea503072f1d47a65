// gerber-parser (npm) reads every attributed drill file to the same values
// as the file without attributes, and with no warning the plain file does
// not have; every job file parses as JSON and its FilesAttributes list each
// written drill file and Gerber drill drawing exactly once, the files with
// their span and type, the drawings as Drillmap. Every drill file
// of a chosen format reads in its own unit to the holes its holes file
// lists, coordinates to the last digit as the maps take them and within one
// unit of the last digit below the true position, tool sizes within half a
// unit of the true size, with no warning but the plain file's.
// Usage: node check_gerber_parser.js FOLDER NODE_MODULES
'use strict';
const fs = require('fs');
const path = require('path');

const [folder, modules] = process.argv.slice(2);
const gerberParser = require(path.join(modules, 'gerber-parser'));

function parse(file, filetype) {
  return new Promise((resolve, reject) => {
    const parser = gerberParser({filetype});
    const data = [];
    const warnings = [];
    parser.on('data', (d) => data.push(d));
    parser.on('warning', (w) => warnings.push(w.message));
    parser.on('error', reject);
    parser.on('end', () => resolve({data, warnings}));
    parser.end(fs.readFileSync(file, 'utf8'));
  });
}

// The values a reader takes from a file, without the line numbers that the
// attribute lines shift.
function values(data) {
  return data.map(({line, ...rest}) => rest);
}

let failures = 0;
function fail(text) {
  console.log('FAIL: ' + text);
  failures += 1;
}

async function main() {
  const rows = fs.readFileSync(path.join(folder, 'manifest.tsv'), 'utf8')
                   .split('\n')
                   .filter((l) => l.length > 0)
                   .map((l) => l.split('\t'));
  const drills = rows.filter((r) => r[0] === 'drill');
  const jobs = rows.filter((r) => r[0] === 'job');
  if (drills.length === 0 || jobs.length === 0) fail('the manifest names no drill or job files');

  for (const [, name, plain, attributed, , holes] of drills) {
    const a = await parse(attributed, 'drill');
    const p = await parse(plain, 'drill');
    if (JSON.stringify(values(a.data)) !== JSON.stringify(values(p.data))) {
      fail(`${name}: ${attributed} reads to other values than ${plain}`);
    }
    if (JSON.stringify(a.warnings) !== JSON.stringify(p.warnings)) {
      fail(`${name}: ${attributed} warns ${JSON.stringify(a.warnings)}`);
    }
    const flashes = a.data.filter((d) => d.type === 'op' && d.op === 'flash').length;
    if (String(flashes) !== holes) fail(`${name}: ${attributed}: ${flashes} holes, the file ${holes}`);
    if (!a.data.some((d) => d.type === 'set' && d.prop === 'units' && d.value === 'mm')) {
      fail(`${name}: ${attributed} is not read as millimetres`);
    }
  }

  for (const [, name, jobPath, layers, design] of jobs) {
    let job;
    try {
      job = JSON.parse(fs.readFileSync(jobPath, 'utf8'));
    } catch (e) {
      fail(`${name}: ${jobPath} is not JSON: ${e.message}`);
      continue;
    }
    if (job.GeneralSpecs.ProjectId.Name !== design) {
      fail(`${name}: the job names the design ${JSON.stringify(job.GeneralSpecs.ProjectId.Name)}`);
    }
    if (job.GeneralSpecs.LayerNumber !== Number(layers)) {
      fail(`${name}: the job has ${job.GeneralSpecs.LayerNumber} layers, the design ${layers}`);
    }
    if (job.MaterialStackup !== undefined) {
      fail(`${name}: the job claims a stack-up without thicknesses`);
    }
    const expected = new Map(drills.filter((r) => r[1] === name)
                                 .map((r) => [path.basename(r[3]), r[4]]));
    for (const r of rows.filter((r) => r[0] === 'map' && r[1] === name)) {
      expected.set(path.relative(path.dirname(jobPath), r[2]).split(path.sep).join('/'),
                   'Drillmap');
    }
    const seen = new Map();
    for (const entry of job.FilesAttributes) {
      seen.set(entry.Path, (seen.get(entry.Path) || 0) + 1);
      if (!expected.has(entry.Path)) {
        fail(`${name}: the job lists ${entry.Path}, which the run did not write`);
      } else if (entry.FileFunction !== expected.get(entry.Path)) {
        fail(`${name}: ${entry.Path} is ${entry.FileFunction}, not ${expected.get(entry.Path)}`);
      }
      if (!fs.existsSync(path.join(path.dirname(jobPath), entry.Path))) {
        fail(`${name}: ${entry.Path} is not beside the job file`);
      }
    }
    for (const [file] of expected) {
      if (seen.get(file) !== 1) fail(`${name}: the job lists ${file} ${seen.get(file) || 0} times`);
    }
  }
  const formats = rows.filter((r) => r[0] === 'format');
  if (formats.length === 0) fail('the manifest names no files of chosen formats');
  const plainWarnings = drills.length > 0 ? (await parse(drills[0][2], 'drill')).warnings : [];
  for (const [, name, file, units, , decimals, , holesFile] of formats) {
    const read = await parse(file, 'drill');
    if (JSON.stringify(read.warnings) !== JSON.stringify(plainWarnings)) {
      fail(`${name}: ${file} warns ${JSON.stringify(read.warnings)}`);
    }
    const unit = units === 'inch' ? 'in' : 'mm';
    if (!read.data.some((d) => d.type === 'set' && d.prop === 'units' && d.value === unit)) {
      fail(`${name}: ${file} is not read in ${unit}`);
    }
    const step = Math.pow(10, -Number(decimals));
    const tools = new Map();
    for (const d of read.data) if (d.type === 'tool') tools.set(d.code, d.tool.params[0]);
    let tool = null;
    const holes = [];
    // A tool line in the body defines the tool and takes it up.
    for (const d of read.data) {
      if (d.type === 'tool') tool = d.code;
      if (d.type === 'set' && d.prop === 'tool') tool = d.value;
      if (d.type === 'op' && d.op === 'flash') holes.push({size: tools.get(tool), ...d.coord});
    }
    const want = fs.readFileSync(holesFile, 'utf8').split('\n').filter((l) => l.length > 0)
                     .map((l) => l.split('\t').slice(1).map(Number));
    if (holes.length !== want.length) {
      fail(`${name}: ${file}: ${holes.length} holes, the file ${want.length}`);
      continue;
    }
    want.forEach(([size, x, y, trueX, trueY], i) => {
      const h = holes[i];
      const close = (a, b, limit) => Math.abs(a - b) <= limit;
      if (!close(h.x, x, 1e-9) || !close(h.y, y, 1e-9)) {
        fail(`${name}: hole ${i + 1} reads ${h.x},${h.y}, the maps put it at ${x},${y}`);
      } else if (!(x <= trueX + 1e-9 && trueX - x < step) || !(y <= trueY + 1e-9 && trueY - y < step)) {
        fail(`${name}: hole ${i + 1} at ${x},${y} is not ${trueX},${trueY} rounded down`);
      }
      if (!close(h.size, size, step / 2 + 1e-12)) {
        fail(`${name}: hole ${i + 1}'s tool is ${h.size}, the drill ${size}`);
      }
    });
  }
  console.log(`gerber-parser: ${drills.length} drill files, ${jobs.length} job files and ` +
              `${formats.length} files of chosen formats checked`);
}

main().then(() => process.exit(failures > 0 ? 1 : 0), (e) => {
  console.log('FAIL: ' + e.stack);
  process.exit(1);
});
