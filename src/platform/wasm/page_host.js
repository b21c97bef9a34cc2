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
});
