// The host's answers in the page's worker: the folder lives in memory, its
// files are the run's own, and the report is no console.
mergeInto(LibraryManager.library, {
  HostConsoleClears: function () {
    return 0;
  },
  HostIsTerminal: function () {
    return 0;
  },
  HostMayWrite: function (name) {
    return 1;
  },
  HostOpenRegular__deps: ['$FS', '$ERRNO_CODES'],
  HostOpenRegular: function (name) {
    try {
      var stream = FS.open(UTF8ToString(name), 'r');
      if (FS.isFile(stream.node.mode))
        return stream.fd;
      FS.close(stream);
      return -(FS.isDir(stream.node.mode) ? ERRNO_CODES.EISDIR : ERRNO_CODES.ENODEV);
    } catch (e) {
      return -(e.errno || ERRNO_CODES.EIO);
    }
  },
  HostCreateTemp__deps: ['$FS', '$ERRNO_CODES'],
  HostCreateTemp: function (name, temp) {
    try {
      var flags = {{{ cDefine('O_WRONLY') }}} | {{{ cDefine('O_CREAT') }}} | {{{ cDefine('O_EXCL') }}};
      return FS.open(UTF8ToString(temp), flags).fd;
    } catch (e) {
      return -(e.errno || ERRNO_CODES.EIO);
    }
  },
  // The folder in memory always takes a new file, so the record is never
  // written in place here.
  HostWriteInPlace: function (name, record, length) {
    return 1;
  },
  // The folder in memory would take any name: the page names the files as
  // the Windows build does (1), or as MECFORGE.COM does (2), as the worker
  // chose when it made the instance.
  HostNameRules: function () {
    return Module['nameRules'] === 2 ? 2 : 1;
  },
});
