// The people page that the companion's "choose a person" opens: pick a person for
// the desktop companion, chat with them through it, and let them ask for a folder write.
'use strict';

const page = {
  scope: null,
  people: [],
  current: null,
  chats: {},          // person id -> {lines, busy, calling, muted, status}
  actions: [],        // every olva:companion-action detail, for a person and for tests
  replies: [],        // every olva:person-companion detail
  answers: [],        // every olva:terminal detail
  sequence: 0,
};
window.__peoples = page;

const $ = (id) => document.getElementById(id);
const nextId = (prefix) => prefix + '-' + (++page.sequence);

function desktop() {
  return window.olvaDesktop && window.olvaDesktop.isApp ? window.olvaDesktop : null;
}

async function workspaceScope() {
  const options = {cache: 'no-store', credentials: 'same-origin'};
  const [me, org] = await Promise.all([fetch('/api/auth/me', options), fetch('/api/org/active', options)]);
  if (!me.ok || !org.ok) throw new Error('Sign in to choose a companion.');
  const account = (await me.json()).user.id;
  const active = (await org.json()).org_id;
  const text = JSON.stringify([location.origin, String(account), active]);
  const digest = await crypto.subtle.digest('SHA-256', new TextEncoder().encode(text));
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

function chatOf(id) {
  if (!page.chats[id]) page.chats[id] = {lines: [], busy: false, calling: false, muted: false, status: ''};
  return page.chats[id];
}

function personOf(id) {
  return page.people.find((p) => p.id === id) || null;
}

function choose(person) {
  const bridge = desktop();
  if (!bridge || page.scope === null) return;
  const selection = person ? {id: person.id, name: person.name, appearance: person.appearance}
                           : {id: '', name: '', appearance: 0};
  bridge.personCompanion(nextId('choose'), page.scope, selection);
}

function push() {
  const bridge = desktop();
  if (!bridge || !page.current || page.scope === null) return;
  const chat = chatOf(page.current);
  bridge.updatePersonPanel(page.scope, {
    worker: page.current,
    lines: chat.lines,
    roster: page.people,
    status: chat.status,
    busy: chat.busy,
    calling: chat.calling,
    muted: chat.muted,
  });
  renderChat();
}

function renderPeople() {
  const list = $('people');
  list.textContent = '';
  for (const person of page.people) {
    const row = document.createElement('div');
    row.className = 'row';
    const button = document.createElement('button');
    button.id = 'choose-' + person.id;
    button.textContent = 'Show ' + person.name;
    button.addEventListener('click', () => choose(person));
    const note = document.createElement('span');
    note.className = 'muted';
    note.textContent = person.greeting + ' · look ' + person.appearance;
    row.append(button, note);
    list.append(row);
  }
  $('state').textContent = page.people.length + ' people in this workspace.';
}

function renderChat() {
  const person = personOf(page.current);
  $('current').textContent = person ? person.name : 'nobody';
  const lines = $('lines');
  lines.textContent = '';
  for (const line of page.current ? chatOf(page.current).lines : []) {
    const p = document.createElement('p');
    p.textContent = line.who + ': ' + line.text;
    lines.append(p);
  }
}

function logAction(detail) {
  page.actions.push(detail);
  const p = document.createElement('p');
  p.className = 'muted';
  p.textContent = JSON.stringify(detail);
  $('actions').prepend(p);
}

function reply(personId, text) {
  const chat = chatOf(personId);
  chat.busy = true;
  push();
  setTimeout(() => {
    const person = personOf(personId);
    chat.lines.push({who: person ? person.name : personId, text: 'On it: ' + text});
    chat.busy = false;
    if (page.current === personId) push();
  }, 400);
}

function onAction(event) {
  const detail = event.detail || {};
  logAction(detail);
  if (detail.scope !== page.scope) return;
  const chat = chatOf(detail.worker);
  switch (detail.action) {
  case 'send':
    chat.lines.push({who: 'You', text: String(detail.text)});
    reply(detail.worker, String(detail.text));
    break;
  case 'stop': chat.busy = false; push(); break;
  case 'voice': chat.calling = !chat.calling; chat.muted = false; push(); break;
  case 'mute': chat.muted = !chat.muted; push(); break;
  case 'select': choose(personOf(detail.worker)); break;
  case 'open': case 'chat': push(); break;
  }
}

function writeFile() {
  const bridge = desktop();
  const person = personOf(page.current);
  if (!bridge || !person) return;
  const command = 'olva-file ' + JSON.stringify({op: 'write', path: 'companion.txt', text: 'hello from the companion\n'});
  bridge.requestTerminal(nextId('write'), person.name + ' (' + person.id + ')', command, 'to leave you a note');
}

async function start() {
  try {
    page.scope = await workspaceScope();
    const response = await fetch('/api/agents?limit=100', {cache: 'no-store', credentials: 'same-origin'});
    page.people = (await response.json()).agents || [];
    renderPeople();
  } catch (error) {
    $('error').textContent = error.message;
    return;
  }
  const bridge = desktop();
  if (!bridge) {
    $('state').textContent += ' Open this page in the Olva app to put someone on your desktop.';
    return;
  }
  // Tells the app which workspace this page shows: the remembered companion comes back.
  bridge.personCompanion(nextId('sync'), page.scope);
}

addEventListener('olva:person-companion', (event) => {
  page.replies.push(event.detail);
  if (!event.detail.ok) $('error').textContent = 'The companion could not be changed.';
});
addEventListener('olva:companion-changed', (event) => {
  page.current = event.detail.scope === page.scope ? event.detail.worker : null;
  push();
  renderChat();
});
addEventListener('olva:companion-action', onAction);
addEventListener('olva:terminal', (event) => {
  page.answers.push(event.detail);
  $('answer').textContent = event.detail.content || event.detail.error || '';
});
$('btn-none').addEventListener('click', () => choose(null));
$('btn-write').addEventListener('click', writeFile);
$('btn-busy').addEventListener('click', () => {
  if (!page.current) return;
  chatOf(page.current).busy = !chatOf(page.current).busy;
  push();
});
start();
