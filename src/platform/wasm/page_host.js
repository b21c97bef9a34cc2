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
  // The folder in memory would take any name: the page names the files as
  // the Windows build does (1), or as MECFORGE.COM does (2), as the worker
  // chose when it made the instance.
  HostNameRules: function () {
    return Module['nameRules'] === 2 ? 2 : 1;
  },
});
