'use strict';
// The review gate in the bridge lab: the chosen person's mode, changed the way the
// Environment panel changes it, and every kind of desktop request sent for that person,
// one after another, with its progress, its answer and whether a review waits in the
// client. Rows are kept in window.lab.gate for tests.
(() => {
  const $ = (id) => document.getElementById(id);
  const hex = (bytes) => [...bytes].map((b) => b.toString(16).padStart(2, '0')).join('');

  // What the gate does with each kind: "observe" never waits for a review, "read" waits
  // in manual mode, "change" waits in manual and auto mode.
  const KINDS = [
    ['terminal run', 'olva-term {"op":"run","name":"main","command":"echo gate-lab-$((6*7))"}', 'change'],
    ['terminal read', 'olva-term {"op":"read","name":"main"}', 'observe'],
    ['terminal list', 'olva-term {"op":"list"}', 'observe'],
    ['terminal stop', 'olva-term {"op":"stop","name":"main"}', 'observe'],
    ['terminal close', 'olva-term {"op":"close","name":"main"}', 'observe'],
    ['plain command', 'echo gate-lab-plain', 'change'],
    ['folder pwd', 'olva-file {"op":"pwd"}', 'read'],
    ['folder list', 'olva-file {"op":"list","path":"."}', 'read'],
    ['folder write', 'olva-file {"op":"write","path":"gate-lab.txt","text":"Written from the bridge lab.\\n"}', 'change'],
    ['folder read', 'olva-file {"op":"read","path":"gate-lab.txt"}', 'read'],
    ['folder remove', 'olva-file {"op":"remove","path":"gate-lab.txt"}', 'change'],
    ['browser', 'olva-browser https://example.com', 'change'],
    ['assistant run', 'olva-ai {"tool":"claude-code","prompt":"Summarise the README."}', 'change'],
    ['connection probe', 'echo OLVA_CONNECTION_' + hex(crypto.getRandomValues(new Uint8Array(16))), 'observe'],
  ];

  const gate = {mode: '', rows: KINDS.map(([name, command, when]) => ({name, command, when, id: null,
    status: 'not sent', answer: ''}))};
  const byId = new Map();
  const waiting = new Map();

  function lab() { return window.lab; }
  function worker() { return $('worker').value; }
  function newId() { return 'gate-' + hex(crypto.getRandomValues(new Uint8Array(8))); }

  function reviewedIn(mode, when) {
    if (mode === 'manual') return when !== 'observe';
    if (mode === 'auto') return when === 'change';
    return false;
  }

  function render() {
    $('gate-current-mode').textContent = gate.mode || 'unknown';
    const pending = gate.rows.some((row) => row.status === 'review pending');
    const indicator = $('gate-review');
    indicator.dataset.pending = pending ? 'yes' : 'no';
    indicator.textContent = pending ? 'Review pending: answer it in the client' : 'No review pending';
    const table = $('gate-rows');
    table.replaceChildren();
    gate.rows.forEach((row, index) => {
      const line = table.insertRow();
      line.dataset.kind = row.name;
      line.dataset.status = row.status;
      line.insertCell().textContent = row.name;
      const send = document.createElement('button');
      send.type = 'button';
      send.className = 'quiet';
      send.textContent = 'Send';
      send.addEventListener('click', () => sendRow(index));
      line.insertCell().appendChild(send);
      line.insertCell().textContent = row.status;
      const answer = document.createElement('pre');
      answer.textContent = row.answer;
      line.insertCell().appendChild(answer);
    });
  }

  // Resolves with the row once its one answer came.
  function sendRow(index) {
    const row = gate.rows[index];
    byId.delete(row.id);
    row.id = newId();
    row.answer = '';
    row.status = reviewedIn(gate.mode, row.when) ? 'review pending' : 'checking';
    byId.set(row.id, row);
    render();
    const answered = new Promise((resolve) => waiting.set(row.id, resolve));
    lab().call('requestTerminal', row.id, worker(), row.command, $('gate-reason').value);
    return answered;
  }

  async function sendEvery() {
    for (let index = 0; index < gate.rows.length; ++index) await sendRow(index);
  }

  function onProgress(detail) {
    const row = detail && byId.get(detail.id);
    if (!row || detail.phase !== 'running') return;
    row.status = 'running';
    render();
  }

  function onAnswer(detail) {
    const row = detail && byId.get(detail.id);
    if (!row) return;
    row.status = detail.error !== undefined ? 'failed' : 'done';
    row.answer = detail.error ?? detail.content ?? '';
    render();
    const resolve = waiting.get(detail.id);
    waiting.delete(detail.id);
    if (resolve) resolve(row);
  }

  function onEnvironment(detail) {
    if (detail && typeof detail.mode === 'string') gate.mode = detail.mode;
    $('gate-environment-error').textContent = (detail && detail.error) || '';
    render();
  }

  // Without a mode the message changes nothing and answers the current environment.
  function refreshMode() { lab().call('workspaceEnvironment', newId(), worker(), false); }
  function changeMode() { lab().call('workspaceEnvironment', newId(), worker(), false, $('gate-mode').value, false); }

  function start() {
    $('btn-gate-send-every').addEventListener('click', sendEvery);
    $('btn-gate-mode').addEventListener('click', changeMode);
    $('btn-gate-refresh').addEventListener('click', refreshMode);
    $('person').addEventListener('change', refreshMode);
    window.addEventListener('olva:terminal', (event) => onAnswer(event.detail));
    window.addEventListener('olva:terminal-progress', (event) => onProgress(event.detail));
    window.addEventListener('olva:environment', (event) => onEnvironment(event.detail));
    render();
  }

  // lab.js runs first (both deferred, in document order) and owns window.lab.
  window.lab.gate = gate;
  gate.sendEvery = sendEvery;
  gate.sendRow = sendRow;
  gate.refreshMode = refreshMode;
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
