'use strict';
// Shows what this document sees of window.olvaDesktop: every member with its type and,
// for plain values, the value. Shared by the lab, the frame pages and the foreign origin.
window.bridgeView = (() => {
  function describe(value) {
    if (typeof value === 'function') return 'function';
    try { return JSON.stringify(value); } catch (e) { return String(value); }
  }

  // [{name, type, value}] for the members and, one level down, for object members.
  function members(bridge = window.olvaDesktop) {
    if (!bridge) return [];
    const rows = [];
    for (const name of Object.keys(bridge)) {
      const value = bridge[name];
      rows.push({name, type: typeof value, value: describe(value)});
      if (value && typeof value === 'object' && !Array.isArray(value)) {
        for (const inner of Object.keys(value)) {
          const innerValue = value[inner];
          rows.push({name: name + '.' + inner, type: typeof innerValue, value: describe(innerValue)});
        }
      }
    }
    return rows;
  }

  function summary(bridge = window.olvaDesktop) {
    return {
      present: !!bridge,
      isApp: bridge ? bridge.isApp === true : false,
      hasCopilot: !!(bridge && bridge.copilot),
      hasShell: !!(bridge && typeof bridge.shell === 'function'),
      origin: location.origin,
      topLevel: window === window.top,
      members: bridge ? Object.keys(bridge) : [],
    };
  }

  function renderTable(table, bridge = window.olvaDesktop) {
    table.replaceChildren();
    for (const row of members(bridge)) {
      const tr = table.insertRow();
      tr.dataset.member = row.name;
      tr.insertCell().textContent = row.name;
      tr.insertCell().textContent = row.type;
      tr.insertCell().textContent = row.type === 'function' ? '' : row.value;
    }
  }

  // Renders into #members and #summary now and again whenever the bridge is (re)injected.
  function watch() {
    const render = () => {
      const table = document.getElementById('members');
      const text = document.getElementById('summary');
      if (table) renderTable(table);
      if (text) text.textContent = JSON.stringify(summary());
    };
    window.addEventListener('olva:app-ready', render);
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', render);
    else render();
    return render;
  }

  return {members, summary, renderTable, watch};
})();
