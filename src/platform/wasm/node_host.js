// The host's answers when mecforge runs under Node as a command, on the real
// files and the real standard output of the process.
mergeInto(LibraryManager.library, {
  HostConsoleClears: function () {
    var term = process.env.TERM;
    return require('tty').isatty(1) && term && term !== 'dumb' ? 1 : 0;
  },
  HostIsTerminal: function () {
    return require('tty').isatty(1) ? 1 : 0;
  },
  // The host's own file system takes or refuses each name.
  HostNameRules: function () {
    return 0;
  },
  // The file system layer looks only at the mode bits; the system knows the
  // user, so it answers.
  HostMayWrite: function (name) {
    var fs = require('fs');
    try {
      fs.accessSync(UTF8ToString(name), fs.constants.W_OK);
      return 1;
    } catch (e) {
      return 0;
    }
  },
});
