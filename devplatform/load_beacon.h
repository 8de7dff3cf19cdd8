#pragma once

class DevServer;

// "/home/loaded": the home page reports its load event here, so that whoever reads the
// request log (the start-up benchmark) sees when the page finished loading in any browser.
void installLoadBeacon(DevServer &server);
