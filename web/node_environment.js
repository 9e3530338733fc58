// Under Node a program sees the environment it was started with, as it does when native. The
// runtime copies each value into memory a character a byte, so values go in as UTF-8 bytes.
// (Plain old syntax: emcc's JavaScript optimizer reads this file.)
Module['preRun'] = [].concat(Module['preRun'] || [], [function () {
  Object.keys(process.env).forEach(function (name) {
    ENV[name] = String.fromCharCode.apply(null, Buffer.from(process.env[name], 'utf8'));
  });
}]);
