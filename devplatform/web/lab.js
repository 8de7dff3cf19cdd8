'use strict';
// The bridge lab: drives every member of window.olvaDesktop the way the web app does and
// logs each call and each "olva:" event as one JSON line (also kept in window.lab.entries).
(() => {
  const $ = (id) => document.getElementById(id);
  const EVENTS = [
    'olva:app-ready', 'olva:voice', 'olva:assistant-open', 'olva:environment-changed',
    'olva:companion-changed', 'olva:companion-action', 'olva:copilot-state', 'olva:person-companion',
    'olva:text-file', 'olva:system-specs', 'olva:shell', 'olva:environment', 'olva:terminal',
    'olva:terminal-progress', 'olva:read-aloud',
  ];
  const MAX_ENTRIES = 5000, MAX_SHOWN = 400, PEOPLE_PAGE = 4;
  const started = performance.now();
  const lab = window.lab = {entries: [], people: [], scope: '', lastVoiceId: null, folderId: null};

  // ---- log

  function record(entry) {
    entry = {t: Math.round(performance.now() - started), ...entry};
    lab.entries.push(entry);
    if (lab.entries.length > MAX_ENTRIES) lab.entries.shift();
    const log = $('log');
    if (!log) return;
    const line = document.createElement('div');
    line.className = 'entry';
    line.dataset.kind = entry.kind;
    line.textContent = JSON.stringify(entry);
    log.appendChild(line);
    while (log.childElementCount > MAX_SHOWN) log.firstElementChild.remove();
    log.scrollTop = log.scrollHeight;
  }

  // ---- bridge calls

  function newId() {
    return crypto.randomUUID ? crypto.randomUUID() : 'lab-' + Math.random().toString(16).slice(2);
  }

  // Calls a member such as "shell" or "copilot.setEnabled" with its owner as `this`.
  function call(path, ...args) {
    record({kind: 'call', member: path, args});
    const names = path.split('.');
    let owner = window.olvaDesktop;
    for (const name of names.slice(0, -1)) owner = owner ? owner[name] : undefined;
    const member = owner ? owner[names[names.length - 1]] : undefined;
    if (typeof member !== 'function') {
      record({kind: 'error', member: path, error: 'not available in this document'});
      return;
    }
    try {
      const result = member.apply(owner, args);
      if (result && typeof result.then === 'function')
        result.catch((e) => record({kind: 'error', member: path, error: String(e)}));
    } catch (e) {
      record({kind: 'error', member: path, error: String(e)});
    }
  }

  function renderBridge() {
    const bridge = window.olvaDesktop;
    const summary = bridgeView.summary();
    $('bridge-status').textContent = !summary.present ? 'not injected'
      : summary.hasShell ? 'injected, with the computer members' : 'injected, base members only';
    bridgeView.renderTable($('members'));
    renderCopilotState(bridge && bridge.copilot ? bridge.copilot.state : null);
  }

  function renderCopilotState(state) {
    $('copilot-state').textContent = state ? JSON.stringify(state, null, 1) : '(no Copilot state)';
  }

  // ---- account, scope and people

  function hex(buffer) {
    return [...new Uint8Array(buffer)].map((b) => b.toString(16).padStart(2, '0')).join('');
  }

  // The account scope as the bridge computes it: SHA-256 of [origin, account, workspace].
  async function computeScope() {
    const options = {cache: 'no-store', credentials: 'same-origin'};
    const [me, org] = await Promise.all([fetch('/api/auth/me', options), fetch('/api/org/active', options)]);
    if (!me.ok || !org.ok) throw new Error('not signed in');
    const profile = await me.json();
    const workspace = await org.json();
    const text = JSON.stringify([location.origin, String(profile.user.id), workspace.org_id]);
    const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
    return {profile, workspace, scope: hex(digest)};
  }

  async function refreshAccount() {
    try {
      const {profile, workspace, scope} = await computeScope();
      lab.scope = scope;
      $('account').textContent = `${profile.user.name} (user ${profile.user.id}), workspace ${workspace.org_id ?? 'personal'}`;
      $('scope').textContent = scope;
      record({kind: 'note', note: 'scope', scope});
    } catch (e) {
      lab.scope = '';
      $('account').textContent = 'not signed in';
      $('scope').textContent = '(sign in first)';
      record({kind: 'note', note: 'scope', error: String(e)});
    }
  }

  async function loadPeople() {
    const people = [];
    for (let offset = 0; ;) {
      const response = await fetch(`/api/agents?limit=${PEOPLE_PAGE}&offset=${offset}`, {cache: 'no-store'});
      if (!response.ok) break;
      const page = await response.json();
      people.push(...page.agents);
      offset += page.agents.length;
      if (page.agents.length === 0 || offset >= page.total) break;
    }
    lab.people = people;
    const select = $('person');
    select.replaceChildren(...people.map((p) => new Option(label(p), p.id)));
    choosePerson();
  }

  function label(person) { return `${person.name} (${person.id})`; }
  function person() { return lab.people.find((p) => p.id === $('person').value) || null; }
  function worker() { return $('worker').value; }

  function choosePerson() {
    const chosen = person();
    $('worker').value = chosen ? label(chosen) : '';
    resetTerminalView();
  }

  // ---- live terminal

  const terminal = new PlainTerminal($('terminal-view'));
  function terminalName() { return $('terminal-name').value.trim() || 'main'; }
  function shell(action, text) { call('shell', action, worker(), text ?? null, terminalName()); }

  function resetTerminalView() {
    terminal.reset('');
    $('terminal-status').textContent = 'closed';
    $('terminal-path').textContent = '';
    $('terminal-error').textContent = '';
  }

  function onShell(detail) {
    if (!detail || detail.worker !== worker()) return;
    if (detail.event === 'terminals') return renderTerminalList(detail.terminals || []);
    if ((detail.terminal ?? 'main') !== terminalName()) return;
    const status = $('terminal-status');
    switch (detail.event) {
    case 'opened':
      terminal.reset(detail.scrollback || '');
      status.textContent = detail.busy ? 'busy' : 'idle';
      $('terminal-path').textContent = detail.path || '';
      $('terminal-error').textContent = '';
      break;
    case 'output': terminal.write(detail.data || ''); break;
    case 'busy': status.textContent = detail.busy ? 'busy' : 'idle'; break;
    case 'path': $('terminal-path').textContent = detail.path || ''; status.textContent = 'idle'; break;
    case 'exit': status.textContent = `exited (${detail.code})`; break;
    case 'error': $('terminal-error').textContent = detail.message || 'error'; break;
    }
  }

  function renderTerminalList(views) {
    const table = $('terminal-list');
    table.replaceChildren();
    for (const view of views) {
      const row = table.insertRow();
      row.dataset.terminal = view.terminal;
      row.insertCell().textContent = view.terminal;
      row.insertCell().textContent = `${view.shell}, ${view.live ? 'live' : 'ended'}, ${view.busy ? 'busy' : 'idle'}`;
      row.insertCell().textContent = view.path || '';
      row.onclick = () => {
        $('terminal-name').value = view.terminal;
        terminal.reset(view.scrollback || '');
      };
    }
  }

  function onTerminalKey(event) {
    const text = PlainTerminal.keyText(event);
    if (text === null) return;
    event.preventDefault();
    shell('input', text);
  }

  function onTerminalPaste(event) {
    event.preventDefault();
    const text = event.clipboardData.getData('text').replace(/\r?\n/g, '\r');
    if (text) shell('input', text);
  }

  // ---- desktop requests

  const PRESETS = [
    ['run ls', 'olva-term {"op":"run","name":"main","command":"ls -la"}'],
    ['run sleep 10, wait 2', 'olva-term {"op":"run","name":"main","command":"sleep 10; echo done","wait":2}'],
    ['read', 'olva-term {"op":"read","name":"main"}'],
    ['stop', 'olva-term {"op":"stop","name":"main"}'],
    ['list', 'olva-term {"op":"list"}'],
    ['close', 'olva-term {"op":"close","name":"main"}'],
    ['plain command', 'pwd'],
    ['folder pwd', 'olva-file {"op":"pwd"}'],
    ['folder list', 'olva-file {"op":"list","path":"."}'],
    ['browser', 'olva-browser https://example.com'],
    ['assistant run', 'olva-ai {"tool":"claude-code","prompt":"Summarise the README."}'],
    ['assistant run (Codex CLI)', 'olva-ai {"tool":"codex","prompt":"List the files you changed."}'],
    ['browser with a user name (refused)', 'olva-browser https://ada@example.com'],
    ['connection probe', 'echo OLVA_CONNECTION_' + hex(crypto.getRandomValues(new Uint8Array(16)))],
  ];

  function terminalRequest(member) {
    const id = newId();
    if (member === 'requestVoiceTerminal') lab.lastVoiceId = id;
    call(member, id, worker(), $('terminal-command').value, $('terminal-reason').value);
  }

  // ---- folder operations

  // The request text for the chosen op, with only the keys that op reads.
  function folderCommand() {
    const op = $('folder-op').value;
    const request = {op};
    if (op !== 'pwd') request.path = $('folder-path').value;
    if (op === 'write') request.text = $('folder-text').value;
    if (op === 'copy' || op === 'move') request.to = $('folder-to').value;
    return 'olva-file ' + JSON.stringify(request);
  }

  function folderRequest() {
    lab.folderId = newId();
    const command = folderCommand();
    $('folder-command').textContent = command;
    $('folder-status').textContent = 'sent';
    $('folder-reply').textContent = '';
    $('folder-error').textContent = '';
    call('requestTerminal', lab.folderId, worker(), command, $('terminal-reason').value);
  }

  function onFolderReply(detail) {
    if (!detail || detail.id !== lab.folderId) return;
    if (detail.phase) {
      $('folder-status').textContent = detail.phase;
      return;
    }
    $('folder-status').textContent = detail.error !== undefined ? 'failed' : 'done';
    $('folder-reply').textContent = detail.content ?? '';
    $('folder-error').textContent = detail.error ?? '';
  }

  // ---- other panels

  function copilotValue() {
    const text = $('copilot-value').value;
    try { return JSON.parse(text); } catch (e) { return text; }
  }

  function personPacket(chosen) {
    return {
      worker: chosen ? chosen.id : '',
      lines: [{who: chosen ? chosen.name : 'Person', text: 'Hello from the bridge lab.'}, {who: 'You', text: 'Hi!'}],
      roster: lab.people.map((p) => ({id: p.id, name: p.name, appearance: p.appearance, greeting: p.greeting})),
      status: 'Ready', busy: false, calling: false, muted: false,
    };
  }

  function environment(choose, mode, clear, open, address) {
    call('workspaceEnvironment', newId(), worker(), choose, mode || undefined, clear, open || undefined, address || undefined);
  }

  function notification() {
    record({kind: 'call', member: 'Notification', args: [$('notify-title').value, {body: $('notify-body').value}]});
    try {
      new Notification($('notify-title').value, {body: $('notify-body').value});
    } catch (e) {
      record({kind: 'error', member: 'Notification', error: String(e)});
    }
  }

  function sendRaw() {
    let message;
    try { message = JSON.parse($('raw-message').value); } catch (e) {
      record({kind: 'error', member: 'send', error: 'not JSON: ' + e.message});
      return;
    }
    call('send', message);
  }

  // ---- wiring

  const ACTIONS = {
    'btn-scope': refreshAccount,
    'btn-people': loadPeople,
    'btn-companion-choose': () => {
      const chosen = person();
      call('personCompanion', newId(), lab.scope, chosen && {id: chosen.id, name: chosen.name, appearance: chosen.appearance});
    },
    'btn-companion-sync': () => call('personCompanion', newId(), lab.scope),
    'btn-person-panel': () => call('updatePersonPanel', lab.scope, personPacket(person())),
    'btn-system-specs': () => call('requestSystemSpecs', newId()),
    'btn-choose-text-file': () => call('chooseTextFile', newId()),
    'btn-computer-settings': () => {
      const chosen = person();
      call('openComputerSettings', chosen ? chosen.id : undefined, chosen ? chosen.name : undefined);
    },
    'btn-env-choose-folder': () => environment(true, '', false, '', ''),
    'btn-env-clear-folder': () => environment(false, '', true, '', ''),
    'btn-env-open-terminal': () => environment(false, '', false, 'terminal', ''),
    'btn-env-open-files': () => environment(false, '', false, 'files', ''),
    'btn-env-send': () => environment($('env-choose').checked, $('env-mode').value, $('env-clear').checked,
      $('env-open').value, $('env-address').value),
    'btn-shell-open': () => { $('terminal-view').focus(); shell('open', $('shell-size').value); },
    'btn-shell-resize': () => shell('resize', $('shell-size').value),
    'btn-shell-interrupt': () => shell('interrupt'),
    'btn-shell-close': () => shell('close'),
    'btn-shell-list': () => call('shell', 'list', worker(), null, null),
    'btn-shell-input': () => shell('input', $('shell-text').value + '\r'),
    'btn-terminal-request': () => terminalRequest('requestTerminal'),
    'btn-voice-terminal': () => terminalRequest('requestVoiceTerminal'),
    'btn-cancel-voice-terminal': () => call('cancelVoiceTerminal', lab.lastVoiceId),
    'btn-folder-request': folderRequest,
    'btn-folder-cancel': () => call('cancelVoiceTerminal', lab.folderId),
    'btn-copilot-on': () => call('copilot.setEnabled', true),
    'btn-copilot-off': () => call('copilot.setEnabled', false),
    'btn-copilot-overlay': () => call('copilot.toggleOverlay'),
    'btn-copilot-session': () => call('copilot.toggleSession'),
    'btn-copilot-refresh': () => call('copilot.refresh'),
    'btn-copilot-settings': () => call('copilot.openSettings', $('copilot-section').value),
    'btn-copilot-set': () => call('copilot.set', $('copilot-key').value, copilotValue()),
    'btn-permission-request': () => call('permissions.request', $('permission-name').value),
    'btn-permissions-refresh': () => call('permissions.refresh'),
    'btn-notify': () => call('notify', $('notify-title').value, $('notify-body').value, $('notify-url').value || undefined),
    'btn-notification': notification,
    'btn-send-raw': sendRaw,
    'btn-clear-log': () => { lab.entries.length = 0; $('log').replaceChildren(); },
  };

  const HANDLERS = {
    'olva:app-ready': renderBridge,
    'olva:copilot-state': renderCopilotState,
    'olva:shell': onShell,
    'olva:terminal': onFolderReply,
    'olva:terminal-progress': onFolderReply,
  };

  for (const name of EVENTS) {
    window.addEventListener(name, (event) => {
      const detail = event.detail ?? null;
      record({kind: 'event', event: name, detail});
      if (HANDLERS[name]) HANDLERS[name](detail);
    });
  }

  function start() {
    for (const [id, action] of Object.entries(ACTIONS)) $(id).addEventListener('click', action);
    $('person').addEventListener('change', choosePerson);
    $('terminal-name').addEventListener('change', resetTerminalView);
    $('terminal-view').addEventListener('keydown', onTerminalKey);
    $('terminal-view').addEventListener('paste', onTerminalPaste);
    const preset = $('terminal-preset');
    preset.replaceChildren(...PRESETS.map(([name, command]) => new Option(name, command)));
    preset.addEventListener('change', () => { $('terminal-command').value = preset.value; });
    $('terminal-command').value = PRESETS[0][1];
    renderBridge();
    refreshAccount();
    loadPeople();
  }

  lab.call = call;
  lab.record = record;
  lab.refreshAccount = refreshAccount;
  lab.loadPeople = loadPeople;
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
