// Every job file the runs wrote against the job file structure as the
// Gerber job format describes it: the sections a CAM reads, each member
// with its type, no member the format does not define, FileFunction values
// that name layers of the board, Paths relative with "/" and each once, and
// a MaterialStackup only where every entry carries its thickness.
// Usage: node check_job_file.js FOLDER (written by write_reader_files)
'use strict';
const fs = require('fs');
const path = require('path');

const folder = process.argv[2];
let failures = 0;
function fail(text) {
  console.log('FAIL: ' + text);
  failures += 1;
}

const isString = (v) => typeof v === 'string';
const isNumber = (v) => typeof v === 'number' && Number.isFinite(v);
const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
// ISO 8601 date and time with seconds and an offset or Z.
const RE_DATE = /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)$/;
// RFC 4122 version 1 or 4 with the RFC's variant, as the conventions ask.
const RE_GUID = /^[0-9a-f]{8}-[0-9a-f]{4}-[14][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;
const STACKUP_TYPES = ['Copper', 'Dielectric', 'SolderMask', 'SolderPaste', 'Legend'];

// An object's members against a schema: name -> [required, check].
function checkObject(where, value, schema) {
  if (!isObject(value)) return fail(`${where} is not an object`);
  for (const key of Object.keys(value)) {
    if (!(key in schema)) fail(`${where} has ${key}, which the format does not define`);
  }
  for (const [key, [required, check]] of Object.entries(schema)) {
    if (!(key in value)) {
      if (required) fail(`${where} has no ${key}`);
    } else if (!check(value[key], `${where}.${key}`)) {
      fail(`${where}.${key} is not valid: ${JSON.stringify(value[key])}`);
    }
  }
}

const checked = (schema) => (v, where) => (checkObject(where, v, schema), isObject(v));

function fileFunctionProblem(text, layers) {
  if (text === 'Drillmap') return null;
  const m = /^(Plated|NonPlated),(\d+),(\d+),(PTH|Blind|Buried)$/.exec(text);
  if (!m) return 'is no drill file function';
  const [from, to] = [Number(m[2]), Number(m[3])];
  if (!(from >= 1 && from < to && to <= layers)) return `names layers outside 1..${layers}`;
  if ((m[4] === 'PTH') !== (from === 1 && to === layers)) return 'has the wrong span type';
  if (m[4] === 'Buried' && (from === 1 || to === layers)) return 'is buried on an outer layer';
  return null;
}

function checkJob(file) {
  let job;
  try {
    job = JSON.parse(fs.readFileSync(file, 'utf8'));
  } catch (e) {
    return fail(`${file} is not JSON: ${e.message}`);
  }
  checkObject(file, job, {
    Header: [true, checked({
      GenerationSoftware: [true, checked({
        Vendor: [true, isString], Application: [true, isString], Version: [false, isString]})],
      CreationDate: [true, (v) => isString(v) && RE_DATE.test(v)],
    })],
    GeneralSpecs: [false, checked({
      ProjectId: [false, checked({
        Name: [true, isString],
        GUID: [true, (v) => isString(v) && RE_GUID.test(v)],
        Revision: [true, isString],
      })],
      Size: [false, checked({X: [true, isNumber], Y: [true, isNumber]})],
      LayerNumber: [false, (v) => Number.isInteger(v) && v >= 1],
      BoardThickness: [false, (v) => isNumber(v) && v > 0],
    })],
    DesignRules: [false, Array.isArray],
    FilesAttributes: [true, Array.isArray],
    MaterialStackup: [false, Array.isArray],
  });
  const layers = job.GeneralSpecs && job.GeneralSpecs.LayerNumber;
  const paths = new Set();
  (job.FilesAttributes || []).forEach((entry, i) => {
    const where = `${file}: FilesAttributes[${i}]`;
    checkObject(where, entry, {
      Path: [true, (v) => isString(v) && v.length > 0 && !v.includes('\\') && !path.isAbsolute(v)],
      FileFunction: [true, isString],
      FilePolarity: [true, (v) => v === 'Positive' || v === 'Negative'],
    });
    if (isString(entry.FileFunction)) {
      const problem = fileFunctionProblem(entry.FileFunction, layers);
      if (problem) fail(`${where}.FileFunction ${entry.FileFunction} ${problem}`);
    }
    if (paths.has(entry.Path)) fail(`${where}.Path ${entry.Path} is listed twice`);
    paths.add(entry.Path);
  });
  (job.MaterialStackup || []).forEach((layer, i) => {
    checkObject(`${file}: MaterialStackup[${i}]`, layer, {
      Type: [true, (v) => STACKUP_TYPES.includes(v)],
      Thickness: [true, (v) => isNumber(v) && v > 0],
      Name: [false, isString],
      Material: [false, isString],
      Color: [false, isString],
      DielectricConstant: [false, isNumber],
      LossTangent: [false, isNumber],
      Notes: [false, isString],
    });
  });
}

const jobs = fs.readFileSync(path.join(folder, 'manifest.tsv'), 'utf8')
                 .split('\n')
                 .map((l) => l.split('\t'))
                 .filter((r) => r[0] === 'job');
if (jobs.length === 0) fail('the manifest names no job files');
for (const [, , file] of jobs) checkJob(file);
console.log(`job file structure: ${jobs.length} job files checked`);
process.exit(failures > 0 ? 1 : 0);
