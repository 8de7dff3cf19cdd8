// Drives the bridge from inside the page, as the web app's terminal view would.
window.olvaBench = {
  // Times `count` "list" round trips one after another, after `warmUp` untimed ones,
  // then closes the terminal "bench-done" to tell the native side the times are in.
  roundTrips: async function (count, warmUp) {
    var desktop = window.olvaDesktop;
    var times = [];
    for (var i = 0; i < warmUp + count; i++) {
      var reply = new Promise(function (resolve) {
        addEventListener('olva:shell', function (event) { resolve(event.detail); }, {once: true});
      });
      var start = performance.now();
      desktop.shell('list', 'Bench', null, null);
      var detail = await reply;
      if (!detail || detail.event !== 'terminals') {
        this.error = JSON.stringify(detail);
        break;
      }
      if (i >= warmUp) times.push(performance.now() - start);
    }
    this.times = times;
    desktop.shell('close', 'Bench', null, 'bench-done');
  },
  // `count` keystrokes typed as fast as the page can call; each carries its index.
  flood: function (count) {
    for (var i = 0; i < count; i++) window.olvaDesktop.shell('input', 'Bench', String(i), 'main');
  }
};
