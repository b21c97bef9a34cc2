// The host's answers when mecforge runs under Node as a command, on the real
// files and the real standard output of the process. The files that the run
// opens or creates are opened here, by Node's file layer, with the flags
// that the system takes, and handed to the C library as its streams.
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
  $HostFiles__deps: ['$FS', '$NODERAWFS', '$ERRNO_CODES'],
  $HostFiles: {
    // Minus the error number of what Node threw.
    error: function (e) {
      return -(ERRNO_CODES[e.code] || ERRNO_CODES.EIO);
    },
    // The file descriptor of a stream of the C library on Node's open file
    // Nfd, made as the file layer makes its own.
    stream: function (nfd, path, flags) {
      var info = require('fs').fstatSync(nfd);
      var fd = FS.nextfd(nfd);
      var node = {id: info.ino, mode: info.mode, node_ops: NODERAWFS, path: path};
      FS.streams[fd] = {fd: fd, nfd: nfd, position: 0, path: path, flags: flags, node: node,
                        seekable: true};
      return fd;
    },
  },
  // Looked at, then opened without waiting for a writer, and looked at
  // again through the open file.
  HostOpenRegular__deps: ['$HostFiles'],
  HostOpenRegular: function (name) {
    var fs = require('fs');
    var c = fs.constants;
    var path = UTF8ToString(name);
    try {
      var info = fs.statSync(path);
      if (!info.isFile())
        return -(info.isDirectory() ? ERRNO_CODES.EISDIR : ERRNO_CODES.ENODEV);
      var nfd = fs.openSync(path, c.O_RDONLY | c.O_NONBLOCK | c.O_NOCTTY);
      if (!fs.fstatSync(nfd).isFile()) {
        fs.closeSync(nfd);
        return -ERRNO_CODES.ENODEV;
      }
      return HostFiles.stream(nfd, path, {{{ cDefine('O_RDONLY') }}});
    } catch (e) {
      return HostFiles.error(e);
    }
  },
  // The bits kept are those of the user's own file, else those of a new
  // file; the file is made with the owner's of them, and then given them
  // through the open file.
  HostCreateTemp__deps: ['$HostFiles'],
  HostCreateTemp: function (name, temp) {
    var fs = require('fs');
    var c = fs.constants;
    var bits = 438 & ~process.umask(); // 0666
    try {
      var old = fs.lstatSync(UTF8ToString(name));
      if (old.isFile() && old.uid === process.geteuid())
        bits = old.mode & 511; // 0777
    } catch (e) {
    }
    var path = UTF8ToString(temp);
    try {
      var nfd = fs.openSync(path, c.O_WRONLY | c.O_CREAT | c.O_EXCL | c.O_NOCTTY,
                            bits & 384); // 0600
      try {
        fs.fchmodSync(nfd, bits);
      } catch (e) {
        // the owner's bits stay
      }
      return HostFiles.stream(nfd, path, {{{ cDefine('O_WRONLY') }}});
    } catch (e) {
      return HostFiles.error(e);
    }
  },
  // Opened without following a link and without waiting, then checked to be
  // the file that lstat saw (the same device and inode), with one link and
  // the user's own; written and cut through the open file.
  HostWriteInPlace: function (name, record, length) {
    var fs = require('fs');
    var c = fs.constants;
    var path = UTF8ToString(name);
    try {
      var seen = fs.lstatSync(path, {bigint: true});
      if (!seen.isFile())
        return 1;
      var nfd = fs.openSync(path, c.O_WRONLY | c.O_NOFOLLOW | c.O_NONBLOCK | c.O_NOCTTY);
      var failed = 1;
      try {
        var now = fs.fstatSync(nfd, {bigint: true});
        if (now.isFile() && now.dev === seen.dev && now.ino === seen.ino && now.nlink === BigInt(1) &&
            Number(now.uid) === process.geteuid() &&
            fs.writeSync(nfd, HEAPU8.subarray(record, record + length), 0, length, 0) === length) {
          fs.ftruncateSync(nfd, length);
          failed = 0;
        }
      } finally {
        fs.closeSync(nfd);
      }
      return failed;
    } catch (e) {
      return 1;
    }
  },
});
