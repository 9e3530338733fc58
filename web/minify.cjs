// A script of the site made smaller (terser: compressed, local names shortened), its top-level
// names kept as the pages call them (LabPage, lab_<program>).
//   node minify.cjs IN OUT      (terser found through NODE_PATH, as Debian installs it)
'use strict';
const fs = require('fs');
const { minify } = require('terser');

const [input, output] = process.argv.slice(2);
minify(fs.readFileSync(input, 'utf8'), { compress: true, mangle: true, ecma: 2020 })
  .then((result) => fs.writeFileSync(output, result.code))
  .catch((error) => {
    console.error(`${input}: ${error.message}`);
    process.exit(1);
  });
