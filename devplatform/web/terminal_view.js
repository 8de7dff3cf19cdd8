'use strict';
// A plain-text terminal view: escape sequences are dropped, carriage return and backspace
// move within the current line, and typed keys become the bytes a terminal would send.
window.PlainTerminal = (() => {
  const SEQUENCE = '\\x1b\\[[0-?]*[ -/]*[@-~]'            // CSI
    + '|\\x1b\\][^\\x07\\x1b]*(?:\\x07|\\x1b\\\\)'           // OSC, ended by BEL or ST
    + '|\\x1b[PX^_][^\\x1b]*\\x1b\\\\'                      // DCS, SOS, PM, APC
    + '|\\x1b[()*+].'                                       // character set choice
    + '|\\x1b[^\\[\\]PX^_()*+]';                            // other two-character escapes
  const STRIP = new RegExp(SEQUENCE + '|[\\x00-\\x07\\x0b\\x0c\\x0e-\\x1f\\x7f]', 'g');
  const COMPLETE = new RegExp('^(?:' + SEQUENCE + ')');
  const MAX_HELD = 4096, MAX_TEXT = 300000, KEEP_TEXT = 200000;

  const KEYS = {
    Enter: '\r', Backspace: '\x7f', Tab: '\t', Escape: '\x1b', Delete: '\x1b[3~',
    ArrowUp: '\x1b[A', ArrowDown: '\x1b[B', ArrowRight: '\x1b[C', ArrowLeft: '\x1b[D',
    Home: '\x1b[H', End: '\x1b[F', PageUp: '\x1b[5~', PageDown: '\x1b[6~',
  };

  // The text a key press sends, or null for keys the view leaves alone.
  function keyText(event) {
    if (event.metaKey) return null;
    if (event.ctrlKey && !event.altKey && event.key.length === 1) {
      const code = event.key.toUpperCase().charCodeAt(0);
      return code >= 64 && code <= 95 ? String.fromCharCode(code - 64) : null;
    }
    if (KEYS[event.key]) return KEYS[event.key];
    if ([...event.key].length === 1) return (event.altKey ? '\x1b' : '') + event.key;
    return null;
  }

  class PlainTerminal {
    constructor(element) {
      this.element = element;
      this.reset('');
    }

    reset(text) {
      this.done = '';
      this.line = '';
      this.column = 0;
      this.held = '';
      this.write(text);
    }

    write(data) {
      let text = this.held + data;
      const cut = this.incompleteFrom(text);
      this.held = text.slice(cut);
      text = text.slice(0, cut).replace(STRIP, '');
      for (const ch of text) this.put(ch);
      if (this.done.length > MAX_TEXT) this.done = this.done.slice(-KEEP_TEXT);
      this.scheduleRender();
    }

    // Where an escape sequence that may continue in the next chunk starts.
    incompleteFrom(text) {
      const at = text.lastIndexOf('\x1b');
      if (at < 0 || text.length - at > MAX_HELD || COMPLETE.test(text.slice(at))) return text.length;
      return at;
    }

    put(ch) {
      if (ch === '\n') {
        this.done += this.line + '\n';
        this.line = '';
        this.column = 0;
      } else if (ch === '\r') {
        this.column = 0;
      } else if (ch === '\b') {
        this.column = Math.max(0, this.column - 1);
      } else {
        const text = ch === '\t' ? ' '.repeat(8 - (this.column % 8)) : ch;
        this.line = this.line.padEnd(this.column).slice(0, this.column) + text + this.line.slice(this.column + text.length);
        this.column += text.length;
      }
    }

    text() { return this.done + this.line; }

    scheduleRender() {
      if (this.pending) return;
      this.pending = true;
      requestAnimationFrame(() => {
        this.pending = false;
        const follow = this.element.scrollTop + this.element.clientHeight >= this.element.scrollHeight - 4;
        this.element.textContent = this.text();
        if (follow) this.element.scrollTop = this.element.scrollHeight;
      });
    }
  }

  PlainTerminal.keyText = keyText;
  return PlainTerminal;
})();
